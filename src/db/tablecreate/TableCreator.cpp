/*
 * Builds a create-table statement and its index statements from a TTableInfo, and runs them
 * through the SQL executor. The base class holds the common steps, while the DB2 and SQLite
 * subclasses supply the DB helper, type lists, name case and default clauses. Each subclass calls
 * Init from its own constructor, because virtual calls made from the base constructor would not
 * reach it. CreateTable runs BuildSql in a fixed order: not-null flags, unique field names, the
 * create statement, then the indexes. It then runs the create statement and, only if that
 * succeeds, the index statements. Name normalization and validation serve the dialog; GetAllSql
 * returns the statements as text.
 */
#include "db/tablecreate/TableCreator.h"

#include <algorithm>
#include <random>

#include "base/Errors.h"
#include "base/StrUtils.h"
#include "base/Utf8.h"
#include "db/dictionary/DBHelper.h"
#include "db/dictionary/TableInfo.h"
#include "db/factory/SqlExecutor.h"
#include "db/tablecreate/FieldTypeNameMap.h"

namespace lumbrix {

namespace {

const std::string kCrLf = "\r\n";

// Compares case-insensitively, so "BLOB" matches "blob".
bool ContainsText(const std::vector<std::string>& list, std::string_view name) {
  return std::any_of(list.begin(), list.end(),
                     [name](const std::string& item) { return SameText(item, name); });
}

// A flag counts as set only when its value is exactly "-1"; any other value, such as "1" or
// "true", counts as unset.
bool IsFlagSet(const TNameValueList& list, const std::string& name) {
  return list.Value(name) == "-1";
}

// "a, b,,c " gives {"a", "b", "c"}: parts are trimmed and blank ones dropped.
std::vector<std::string> SplitColumns(const std::string& columns) {
  std::vector<std::string> names;
  for (const std::string& part : SplitString(columns, ','))
    if (!Trim(part).empty())
      names.push_back(Trim(part));
  return names;
}

// Allows an optional sign, digits and at most one point, with at least one digit. "-3.5" and "7."
// pass, while ".", "+", "1e3" and "1.2.3" fail.
bool IsNumberText(std::string_view text) {
  if (text.empty())
    return false;
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      digits = true;
    else if (text[i] == '.' && !point)
      point = true;
    else
      return false;
  }
  return digits;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TTableCreator

TTableCreator::TTableCreator()
    : FQuoteChars{"\"", "[", "]"},
      FRemovedChars{"(", ")", "'", "#", "$"},
      FReplacedChars{" ", "\t", "|", "/", ".", ",", ";", ":", "-", "+", "<br/>", "<br>"},
      FWideReplacedChars{"\xEF\xBC\x88", "\xEF\xBC\x89"} {}

TTableCreator::~TTableCreator() = default;

// The helper is made first because the type modes ask it for the CLOB type name. The modes keep
// the kind's own default even when the user setting then replaces FDefaultFieldType: with the
// setting "text" on DB2, the default becomes "text" but the modes still start with "varchar(255)".
void TTableCreator::Init() {
  FDBHelper = CreateDBHelper();
  FillTypeNames();
  FillNonKeyTypes();
  FFieldTypeModes = {LowerCase(FDefaultFieldType), LowerCase(FDBHelper->GetClobTypeName())};
  if (!TDBImportSettings::GetDefaultFieldType().empty())
    FDefaultFieldType = TDBImportSettings::GetDefaultFieldType();
}

std::string TTableCreator::GetQualifiedTableName() const {
  // Needs the table info set; schema and name are quoted and joined by the kind's helper.
  return FDBHelper->GetQualifiedName(FTableInfo->FSchema, FTableInfo->FTableName);
}

// On DB2, " Order (old).x " is trimmed, loses its parentheses to give "Order old.x", has the space
// and dot replaced to give "Order_old_x", and comes out as "ORDER_OLD_X". The name is cut to the
// maximum in UTF-8 characters before the case change.
std::string TTableCreator::NormalizeName(const std::string& name, int maxLength) const {
  std::string result = Trim(name);
  for (const std::string& c : FQuoteChars)
    result = ReplaceAll(result, c, "");
  for (const std::string& c : FRemovedChars)
    result = ReplaceAll(result, c, "");
  for (const std::string& c : FReplacedChars)
    result = ReplaceAll(result, c, "_");
  for (const std::string& c : FWideReplacedChars)
    result = ReplaceAll(result, c, "_");
  if (Utf8Length(result) > static_cast<std::size_t>(maxLength))
    result = Utf8Head(result, static_cast<std::size_t>(maxLength));
  return NormalizeNameCase(result);
}

std::string TTableCreator::NormalizeTableName(const std::string& name) const {
  return NormalizeName(name, GetMaxTableNameLength());
}

std::string TTableCreator::NormalizeFieldName(const std::string& name) const {
  return NormalizeName(name, GetMaxFieldNameLength());
}

// Returns empty when the name passes, otherwise one message. Length is checked first, so a name
// that is too long reports only its length. Each offending character is listed once, followed by a
// space, in list order; quote characters are not checked here.
std::string TTableCreator::ValidateName(const std::string& label, const std::string& name,
                                        int maxLength) const {
  if (Utf8Length(name) > static_cast<std::size_t>(maxLength))
    return label + " length can not > " + std::to_string(maxLength) + ".";
  std::string list;
  for (const auto* chars : {&FRemovedChars, &FReplacedChars})
    for (const std::string& c : *chars)
      if (name.find(c) != std::string::npos)
        list += c + " ";
  if (list.empty())
    return {};
  return label + " can not contain char \" " + list + " \".";
}

std::string TTableCreator::ValidateTableName(const std::string& name) const {
  return ValidateName("Table Name", name, GetMaxTableNameLength());
}

std::string TTableCreator::ValidateFieldName(const std::string& name) const {
  return ValidateName("Field Name", name, GetMaxFieldNameLength());
}

std::string TTableCreator::ValidateIndexName(const std::string& name) const {
  return ValidateName("Index Name", name, GetMaxFieldNameLength());
}

bool TTableCreator::IsNonKeyType(const std::string& type) const {
  // Only a trimmed, whole-text match counts, so " CLOB " is a non-key type on DB2, but "blob(1M)"
  // is not.
  return ContainsText(FNonKeyTypes, Trim(type));
}

std::string TTableCreator::ValidatePrimaryKeyType(const std::string& type) const {
  // Empty means the type may be a key.
  return IsNonKeyType(type) ? "can not set primary key to data type " + type : std::string();
}

void TTableCreator::PrepareNotNullFlags() {
  // The flags already set (a "Not Null" tick of the dialog, a column read from a table) stay;
  // keys and single-column unique indexes add theirs.
  TTableInfo& info = *FTableInfo;
  for (std::size_t i = 0; i < info.FPrimaryKey.Count(); ++i)
    if (info.FPrimaryKey.ValueAt(i) == "-1")
      info.FNotNull.SetValue(info.FPrimaryKey.NameAt(i), "-1");
  // The index kind is looked up by the index's name; a unique index over several columns, shown by
  // a comma in its column text, adds no flags.
  for (std::size_t i = 0; i < info.FIndexColumns.Count(); ++i) {
    const std::string& columns = info.FIndexColumns.ValueAt(i);
    if (SameText(info.FIndexKinds.Value(info.FIndexColumns.NameAt(i)), "UNIQUE") &&
        columns.find(',') == std::string::npos)
      info.FNotNull.SetValue(Trim(columns), "-1");
  }
}

// Names are first cut to the field name limit, so two long names that share their start can clash.
// Comparison ignores case: with "NAME" taken, "name" becomes "name_2". A name already at the limit
// loses two characters before the suffix, so with a limit of 30 it stays 30 characters long with
// "_2".
std::string TTableCreator::UniqueFieldName(const std::string& original,
                                           const std::vector<std::string>& taken) const {
  const auto max = static_cast<std::size_t>(GetMaxFieldNameLength());
  std::string name = Utf8Head(original, max);
  if (!ContainsText(taken, name))
    return name;
  if (Utf8Length(name) == max)
    name = Utf8Head(name, max - 2);
  for (int n = 2;; ++n) {
    const std::string candidate = name + "_" + std::to_string(n);
    if (!ContainsText(taken, candidate))
      return candidate;
  }
}

// Each name is made unique against those already placed, so the first of a clashing pair keeps its
// name.
void TTableCreator::BuildFieldNames() {
  FFieldNames.clear();
  for (const std::string& original : FTableInfo->FFieldNames)
    FFieldNames.push_back(UniqueFieldName(original, FFieldNames));
}

// For each column, it appends the quoted name, the kind's type, the default, "not null" and the
// identity clause, and collects key columns for a trailing constraint.
void TTableCreator::BuildCreateSql() {
  const TTableInfo& info = *FTableInfo;
  std::string sql = "create table " + GetQualifiedTableName() + " (" + kCrLf;
  std::string keys;
  // Whether a column carries the key in its own clause (SQLite's row id); told by the flags,
  // never by searching the text, which holds names that may read "PRIMARY KEY" too.
  bool inlineKey = false;
  bool identityInKeys = false;
  for (const std::string& name : FFieldNames) {
    FFieldInfo.FieldName = name;
    FFieldInfo.FieldType = info.FFieldTypes.Value(name);
    // Columns with an empty type, such as those proposed for a kind with no type table, fall back
    // to the default type, which may be the user setting.
    if (Trim(FFieldInfo.FieldType).empty())
      FFieldInfo.FieldType = FDefaultFieldType;
    FFieldInfo.NotNull = IsFlagSet(info.FNotNull, name);
    FFieldInfo.PrimaryKey = IsFlagSet(info.FPrimaryKey, name);
    FFieldInfo.AutoIncrement = IsFlagSet(info.FIdentity, name);
    FFieldInfo.DefaultValue = Trim(info.FDefaultValues.Value(name));
    const std::string quoted = FDBHelper->QuoteName(name);
    std::string type = FFieldInfo.FieldType;
    // The identity type replaces the declared one only where the kind supports auto increment; the
    // identity clause is appended either way.
    if (FFieldInfo.AutoIncrement && SupportsAutoIncrement())
      type = MapIdentityType(type);
    sql += quoted + " " + MapFieldType(type);
    if (!FFieldInfo.DefaultValue.empty())
      sql += GetDefaultClause(FFieldInfo.FieldType, FFieldInfo.DefaultValue);
    if (FFieldInfo.NotNull)
      sql += " not null ";
    if (FFieldInfo.AutoIncrement) {
      sql += GetIdentityClause();
      inlineKey = inlineKey || IdentityIsKey();
      identityInKeys = identityInKeys || FFieldInfo.PrimaryKey;
    }
    if (FFieldInfo.PrimaryKey)
      keys += quoted + ",";
    sql += "," + kCrLf;
  }
  // With the identity column as the table's key (SQLite's row id), key columns beside it are
  // unique already when the identity is among them; otherwise they keep their uniqueness in
  // a constraint of their own.
  if (!keys.empty() && (!inlineKey || !identityInKeys)) {
    // Drops the trailing comma of the key list. A table "My-Table x" gives the constraint name
    // "pk_My_Tablex", cut to the field name limit.
    keys.pop_back();
    std::string name = ReplaceAll(ReplaceAll(info.FTableName, " ", ""), "-", "_");
    name = Utf8Head("pk_" + name, static_cast<std::size_t>(GetMaxFieldNameLength()));
    // Quoted like every name: the table name it is made from may hold any character.
    sql += "CONSTRAINT " + FDBHelper->QuoteName(name) + (inlineKey ? " UNIQUE(" : " PRIMARY KEY(") +
           keys + ")";
  } else {
    // Trimming removes the trailing CRLF, so the last column's comma can be dropped; with no
    // columns, only "create table X (" remains before the closing bracket.
    sql = Trim(sql);
    if (!sql.empty() && sql.back() == ',')
      sql.pop_back();
  }
  FCreateSql = sql + kCrLf + ")" + GetTableSuffix();
  // Only a key of the columns' own can order the table.
  if (info.FStoredByKey && !keys.empty() && !inlineKey)
    FCreateSql += StoredByKeySuffix();
}

// Skips any index that touches a primary key column. Unless the kind keeps index names per table,
// the table name is appended: index "IX" on table "T" becomes "IX_T". Spaces are removed, the name
// is cut to the limit, and dots become underscores.
void TTableCreator::BuildIndexSqls() {
  const TTableInfo& info = *FTableInfo;
  FIndexSqls.clear();
  std::vector<std::string> used;
  // Clashing names get a number from a fixed sequence, so the same description always
  // gives the same statements.
  std::minstd_rand random(1);
  const auto max = static_cast<std::size_t>(GetMaxFieldNameLength());
  for (std::size_t i = 0; i < info.FIndexColumns.Count(); ++i) {
    const std::vector<std::string> columns = SplitColumns(info.FIndexColumns.ValueAt(i));
    if (std::any_of(columns.begin(), columns.end(), [&info](const std::string& column) {
          return IsFlagSet(info.FPrimaryKey, column);
        }))
      continue;
    const std::string& indexName = info.FIndexColumns.NameAt(i);
    std::string name = indexName;
    if (!IndexNamesArePerTable() && !EndsText(info.FTableName, name))
      name += "_" + info.FTableName;
    name = ReplaceAll(Utf8Head(ReplaceAll(name, " ", ""), max), ".", "_");
    // On a clash, the last three characters give way to "_" and a number. If "IDX_ORDERS" is
    // taken, the next try is "IDX_ORD_" followed by a number; each further try cuts three more
    // characters from the current name.
    for (int attempt = 0; Utf8Length(name) > 3 && ContainsText(used, name); ++attempt) {
      const std::string head = Utf8Head(name, Utf8Length(name) - 3);
      // The first 1000 tries draw 0 to 99 from the seeded generator, and later tries use the try
      // count itself.
      const int number = attempt < 1000 ? static_cast<int>(random() % 100) : attempt;
      name = head + "_" + std::to_string(number);
    }
    used.push_back(name);
    std::string quoted;
    for (const std::string& column : columns)
      quoted += (quoted.empty() ? "" : ",") + FDBHelper->QuoteName(column);
    const bool unique = SameText(info.FIndexKinds.Value(indexName), "UNIQUE");
    FIndexSqls.push_back("create " + std::string(unique ? "unique " : "") + "index " +
                         FDBHelper->QuoteName(name) + " on " + GetQualifiedTableName() + " (" +
                         quoted + ")");
  }
}

void TTableCreator::BuildSql() {
  // Flags must be complete before BuildCreateSql reads them, and field names must exist before it
  // loops over them.
  PrepareNotNullFlags();
  BuildFieldNames();
  BuildCreateSql();
  BuildIndexSqls();
}

bool TTableCreator::CreateTable() {
  BuildSql();
  DoBeforeCreate();
  // Only the create statement's result decides the answer; the index statements' results are not
  // checked. DoAfterCreate runs even when creation fails.
  const bool created = FSqlExecutor->Execute(FCreateSql);
  if (created)
    for (const std::string& statement : FIndexSqls)
      FSqlExecutor->Execute(statement);
  DoAfterCreate();
  return created;
}

std::string TTableCreator::GetAllSql() const {
  // Rebuilds nothing: it shows what the last BuildSql produced, one statement per CRLF-separated
  // line.
  std::string text = FCreateSql;
  for (const std::string& statement : FIndexSqls)
    text += kCrLf + statement;
  return text;
}

// ---------------------------------------------------------------------------------------
// TDB2TableCreator

TDB2TableCreator::TDB2TableCreator() {
  // Called here rather than in the base constructor, so the DB2 overrides are the ones used.
  Init();
}

std::unique_ptr<TDBHelper> TDB2TableCreator::CreateDBHelper() const {
  return std::make_unique<TDB2DBHelper>();
}

void TDB2TableCreator::FillTypeNames() {
  FTypeNames = {"smallint", "integer",   "bigint",       "decimal(18, 2)", "real",
                "double",   "char(254)", "varchar(255)", "graphic(127)",   "vargraphic(1024)",
                "date",     "time",      "timestamp",    "blob",           "clob",
                "nclob",    "dbclob",    "long varchar", "long vargraphic"};
  // Set here so that Init can record it as a type mode before any user setting replaces it.
  FDefaultFieldType = "varchar(255)";
}

void TDB2TableCreator::FillNonKeyTypes() {
  // Types that ValidatePrimaryKeyType refuses as keys on DB2.
  FNonKeyTypes = {"blob", "clob", "dbclob", "long varchar", "long vargraphic"};
}

std::string TDB2TableCreator::NormalizeNameCase(const std::string& name) const {
  return UpperCase(name);
}

std::string TDB2TableCreator::GetDefaultClause(const std::string& type,
                                               const std::string& value) const {
  // The type must match exactly: "timestamp" always gets CURRENT_TIMESTAMP, whatever the value,
  // while other types except "smallint" get the value quoted and escaped. For a smallint, "TRUE"
  // gives DEFAULT 1, "5" gives DEFAULT 5, and "abc" throws; for an integer, "5" gives DEFAULT '5'.
  if (type == "timestamp")
    return " DEFAULT CURRENT_TIMESTAMP ";
  if (type != "smallint")
    return " DEFAULT '" + DBHelper().EscapeString(value) + "' ";
  if (SameText(value, "false"))
    return " DEFAULT 0 ";
  if (SameText(value, "true"))
    return " DEFAULT 1 ";
  // Written bare: anything but a number would be SQL text of its own.
  if (!IsNumberText(value))
    throw ELumbrixError("The default value " + value + " of a smallint field is not a number.");
  return " DEFAULT " + value + " ";
}

// ---------------------------------------------------------------------------------------
// TSqliteTableCreator

TSqliteTableCreator::TSqliteTableCreator() {
  Init();
}

std::unique_ptr<TDBHelper> TSqliteTableCreator::CreateDBHelper() const {
  return std::make_unique<TSqliteDBHelper>();
}

void TSqliteTableCreator::FillTypeNames() {
  FTypeNames = {"integer", "bigint",         "boolean",   "real",         "double",
                "numeric", "decimal(18, 2)", "char(254)", "varchar(255)", "text",
                "blob",    "date",           "time",      "datetime",     "timestamp"};
  FDefaultFieldType = "varchar(255)";
}

std::string TSqliteTableCreator::GetDefaultClause(const std::string& type,
                                                  const std::string& value) const {
  // Type names are matched by lowercase substring, so "bigint", "boolean" and "decimal(18, 2)"
  // count as numeric. Examples: "boolean" with "true" gives DEFAULT 1, "integer" with "abc" gives
  // DEFAULT 'abc', "varchar(255)" with "5" gives DEFAULT '5', and "datetime" always gives
  // CURRENT_TIMESTAMP.
  const std::string lower = LowerCase(type);
  if (lower == "timestamp" || lower == "datetime")
    return " DEFAULT CURRENT_TIMESTAMP ";
  const bool numeric =
      lower.find("int") != std::string::npos || lower.find("bool") != std::string::npos ||
      lower.find("real") != std::string::npos || lower.find("doub") != std::string::npos ||
      lower.find("floa") != std::string::npos || lower.find("numeric") != std::string::npos ||
      lower.find("decimal") != std::string::npos;
  if (numeric && SameText(value, "false"))
    return " DEFAULT 0 ";
  if (numeric && SameText(value, "true"))
    return " DEFAULT 1 ";
  if (numeric && IsNumberText(value))
    return " DEFAULT " + value + " ";
  return " DEFAULT '" + DBHelper().EscapeString(value) + "' ";
}

}  // namespace lumbrix
