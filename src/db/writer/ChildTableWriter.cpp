#include "db/writer/ChildTableWriter.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/StrUtils.h"
#include "db/access/DBConnection.h"
#include "db/access/DBParam.h"
#include "db/access/DBQuery.h"
#include "db/access/DBTypes.h"
#include "db/destoptions/ChildTableOptions.h"
#include "db/destoptions/DBTableStruct.h"
#include "db/dictionary/DBDictionary.h"
#include "db/dictionary/DBHelper.h"
#include "db/dictionary/TableInfo.h"
#include "db/factory/DBObjectFactory.h"
#include "db/sql/SqlCreator.h"
#include "db/tablecreate/TableCreator.h"
#include "db/writer/WriteExecutor.h"
#include "session/RecordWriteError.h"
#include "source/json/JsonReader.h"

namespace lumbrix {

namespace {

TLogger& Global() {
  return TLog::GetLogger("Global");
}

int IndexOfText(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], name))
      return static_cast<int>(i);
  return -1;
}

// The executor's conversion message without its own heading line.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of("\r\n");
  if (end == std::string::npos)
    return text;
  const std::size_t start = text.find_last_of("\r\n", end);
  const std::size_t first = start == std::string::npos ? 0 : start + 1;
  return text.substr(first, end + 1 - first);
}

bool IsIntegerType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftLargeint;
}

}  // namespace

// One child table: its structure read from the database, the insert statement over it and,
// for Update and Upsert, the statement that deletes a record's old rows.
struct TChildTableWriter::TTable {
  std::string Name;
  int Level = 1;
  // Level-1 ancestor (itself at level 1): an absent array there keeps the whole subtree.
  std::size_t Top = 0;
  TDBTableStruct Struct;
  TSqlCreator Creator;
  TDBQuery Query;
  std::unique_ptr<TOneByOneExecutor> Executor;
  // Per written member field (after the root and the positions): its column in the shape.
  std::vector<std::size_t> Columns;
  std::unique_ptr<TDBQuery> Delete;
  TFieldType RootType = ftUnknown;
};

TChildTableWriter::TChildTableWriter(TChildTableOptions& options, TDBTableStruct& parent,
                                     TDBConnection& connection)
    : FOptions(options),
      FParent(parent),
      FConnection(connection),
      FCreator(TDBObjectFactory::CreateTableCreator(parent.DBType())),
      FNames(FCreator.get()) {}

TChildTableWriter::~TChildTableWriter() = default;

const std::string& TChildTableWriter::TableName(std::size_t table) const {
  return FTables[table]->Name;
}

// What a run would write: the tables learnt from the sample, their root key and their names.
void TChildTableWriter::Plan(TJsonReader& reader) {
  if (!FParent.ObjectFactory())
    throw ELumbrixError("Child tables need a destination database.");
  FReader = &reader;
  Learn(reader);
  ChooseRoot();
  NameTables();
}

void TChildTableWriter::Prepare(TJsonReader& reader) {
  Plan(reader);
  CheckTables();
  OpenTables();
}

// The tables come from the records the reader samples for its columns, read here once more
// (from the node cache for a parsed document): the run itself then reads each record once.
void TChildTableWriter::Learn(TJsonReader& reader) {
  if (reader.IsRowCountUnknown())
    throw ELumbrixError(
        "Child tables are learnt from the first records before the run, and standard input "
        "cannot be read twice; save the records to a file.");
  FChildren.Configure(FOptions.Levels, FOptions.ScalarTables, reader.Sublevel());
  FChildren.LearnSample(reader);
  // The session's stored tables are written (and cleared) even when the sample lacks them.
  for (const auto& [path, table] : FOptions.Tables)
    if (!FChildren.Declare(path))
      Global().Info("The child table " + table + " of " + path + " is below the levels chosen.");
}

void TChildTableWriter::ChooseRoot() {
  const std::string loadType = LowerCase(FParent.LoadType());
  FReplacesSets = loadType == "update" || loadType == "upsert";
  FUpdatesOnly = loadType == "update";
  std::vector<std::string> fields = FParent.FieldNames();
  // An update key links the children also on Append and Replace, so that the same child
  // tables serve every load type of the session; only without one is an id made up.
  FRootKey = Trim(FParent.UpdateKey());
  FRootField = FRootKey.empty() ? -1 : IndexOfText(fields, FRootKey);
  FUsesRecordId = FRootField < 0;
  if (!FUsesRecordId) {
    FRootKey = fields[static_cast<std::size_t>(FRootField)];
  } else {
    FRootKey = std::string(TChildTableNames::kRecordIdField);
    const int column = IndexOfText(FParent.AllFieldNames(), FRootKey);
    if (column < 0)
      throw ELumbrixError(
          "The table " + FParent.TableName() + " needs the column " + FRootKey +
          " (a 64-bit integer) that links each record to its child rows when there is no "
          "update key:\r\n" +
          "alter table " +
          FCreator->DBHelper().GetQualifiedName(FParent.Schema(), FParent.TableName()) + " add " +
          FCreator->DBHelper().QuoteName(FRootKey) + " bigint");
    FRootKey = FParent.AllFieldNames()[static_cast<std::size_t>(column)];
    FRootField = IndexOfText(fields, FRootKey);
    if (FRootField < 0) {
      fields.push_back(FRootKey);
      FParent.SetFieldNames(fields);
      FRootField = static_cast<int>(fields.size() - 1);
    }
  }
  FRootColumn = FNames.RootColumn(FRootKey);
  FParentValues.assign(fields.size(), std::string());
}

void TChildTableWriter::NameTables() {
  FTables.clear();
  std::vector<std::string> taken{FParent.TableName()};
  for (const auto& [path, name] : FOptions.Tables)
    taken.push_back(name);
  for (std::size_t i = 0; i < FChildren.TableCount(); ++i) {
    const TChildShape& shape = FChildren.Shape(i);
    auto table = std::make_unique<TTable>();
    table->Name = FNames.Choose(FParent.TableName(), shape.Path, FOptions.Tables, taken);
    FOptions.Tables.insert_or_assign(shape.Path, table->Name);
    table->Level = shape.Level;
    std::size_t top = i;
    while (FChildren.Shape(top).Parent >= 0)
      top = static_cast<std::size_t>(FChildren.Shape(top).Parent);
    table->Top = top;
    FTables.push_back(std::move(table));
  }
}

std::string TChildTableWriter::ParentKeyDBType() const {
  if (FUsesRecordId)
    return "bigint";
  const std::string type = Trim(FParent.FieldDBTypes().Value(FRootKey));
  return type.empty() ? "bigint" : type;
}

void TChildTableWriter::BuildTableInfo(std::size_t table, TTableInfo& info) const {
  const TChildShape& shape = FChildren.Shape(table);
  info.FSchema = FParent.Schema();
  info.FTableName = FTables[table]->Name;
  std::vector<std::string> index{FRootColumn};
  info.FFieldNames.push_back(FRootColumn);
  info.FFieldTypes.SetValue(FRootColumn, ParentKeyDBType());
  for (int level = 1; level <= shape.Level; ++level) {
    const std::string column = TChildTableNames::IndexColumn(level);
    info.FFieldNames.push_back(column);
    info.FFieldTypes.SetValue(column, "integer");
    index.push_back(column);
  }
  for (std::size_t c = 0; c < shape.Columns.size(); ++c) {
    const std::string column = FNames.ColumnName(shape.Columns[c]);
    if (IndexOfText(info.FFieldNames, column) >= 0)
      continue;
    info.FFieldNames.push_back(column);
    const std::uint8_t kinds = shape.Kinds[c];
    if (kinds == TChildShape::kInteger)
      info.FFieldTypes.SetValue(column, "bigint");
    else if (kinds != 0 && (kinds & TChildShape::kText) == 0)
      info.FFieldTypes.SetValue(column, "double");
  }
  std::string columns;
  for (const std::string& column : index)
    columns += (columns.empty() ? "" : ",") + column;
  const std::string indexName = "IX";
  info.FIndexColumns.SetValue(indexName, columns);
  info.FIndexKinds.SetValue(indexName, "UNIQUE");
}

std::string TChildTableWriter::ProposedSql(std::size_t table) const {
  TTableInfo info;
  BuildTableInfo(table, info);
  FCreator->SetTableInfo(&info);
  FCreator->BuildSql();
  std::string text = FCreator->CreateSql() + ";";
  for (const std::string& statement : FCreator->IndexSqls())
    text += "\r\n" + statement + ";";
  FCreator->SetTableInfo(nullptr);
  return text;
}

std::vector<std::string> TChildTableWriter::CreateStatements(std::size_t table) const {
  TTableInfo info;
  BuildTableInfo(table, info);
  FCreator->SetTableInfo(&info);
  FCreator->BuildSql();
  std::vector<std::string> statements{FCreator->CreateSql()};
  for (const std::string& statement : FCreator->IndexSqls())
    statements.push_back(statement);
  FCreator->SetTableInfo(nullptr);
  return statements;
}

std::vector<TChildTableWriter::TMissingTable> TChildTableWriter::MissingTables(
    TJsonReader& reader) {
  Plan(reader);
  const std::vector<std::string> existing =
      FParent.ObjectFactory()->GetDictionary().GetTables(FParent.Schema());
  std::vector<TMissingTable> missing;
  for (std::size_t i = 0; i < FTables.size(); ++i)
    if (IndexOfText(existing, FTables[i]->Name) < 0)
      missing.push_back({FTables[i]->Name, CreateStatements(i)});
  return missing;
}

void TChildTableWriter::CheckTables() {
  TDBDictionary& dictionary = FParent.ObjectFactory()->GetDictionary();
  const std::vector<std::string> existing = dictionary.GetTables(FParent.Schema());
  std::string missing;
  for (std::size_t i = 0; i < FTables.size(); ++i) {
    if (IndexOfText(existing, FTables[i]->Name) >= 0)
      continue;
    if (!FOptions.CreateTables) {
      // One line: the command line shows a failure's first line only.
      missing += " " + ReplaceAll(ReplaceAll(ProposedSql(i), "\r\n", " "), "  ", " ");
      continue;
    }
    Global().Info("Creating child table " + FTables[i]->Name);
    const std::vector<std::string> statements = CreateStatements(i);
    TDBQuery query(&FConnection);
    query.SetParamCheck(false);
    for (const std::string& statement : statements) {
      query.SetSQL(statement);
      query.Execute();
    }
    if (FConnection.InTransaction())
      FConnection.Commit();
  }
  if (!missing.empty())
    throw ELumbrixError(
        "The child tables below do not exist. Create them, or let the session create them "
        "(CreateTables=1 in its [ChildTables] section):" +
        missing);
}

void TChildTableWriter::OpenTables() {
  for (std::size_t i = 0; i < FTables.size(); ++i) {
    TTable& table = *FTables[i];
    const TChildShape& shape = FChildren.Shape(i);
    table.Struct.SetObjectFactory(FParent.ObjectFactory());
    table.Struct.SetSchema(FParent.Schema());
    table.Struct.SetTableName(table.Name);
    table.Struct.SetLoadType("Append");
    table.Struct.FillStruct();
    const std::vector<std::string>& all = table.Struct.AllFieldNames();
    // A member the sample did not show still finds its column.
    for (const std::string& column : all) {
      bool key = SameText(column, FRootColumn);
      for (int level = 1; level <= shape.Level; ++level)
        key = key || SameText(column, TChildTableNames::IndexColumn(level));
      if (!key)
        FChildren.DeclareColumn(i, column);
    }
    std::vector<std::string> fields;
    auto take = [&](const std::string& column) {
      const int at = IndexOfText(all, column);
      if (at < 0)
        throw ELumbrixError("The child table " + table.Name + " has no column " + column + ".");
      fields.push_back(all[static_cast<std::size_t>(at)]);
    };
    take(FRootColumn);
    for (int level = 1; level <= shape.Level; ++level)
      take(TChildTableNames::IndexColumn(level));
    for (std::size_t c = 0; c < shape.Columns.size(); ++c) {
      const int at = IndexOfText(all, FNames.ColumnName(shape.Columns[c]));
      if (at >= 0 && IndexOfText(fields, all[static_cast<std::size_t>(at)]) >= 0)
        continue;  // declared from the table, and met in the records as well
      if (at < 0 || IndexOfText(fields, all[static_cast<std::size_t>(at)]) >= 0) {
        Global().Info("The child table " + table.Name + " has no column for the member " +
                      shape.Path + "." + shape.Columns[c] + ": its values are not written.");
        continue;
      }
      fields.push_back(all[static_cast<std::size_t>(at)]);
      table.Columns.push_back(c);
    }
    table.Struct.SetFieldNames(fields);
    table.RootType = table.Struct.FieldType(fields.front());
    table.Creator.SetTableStruct(&table.Struct);
    table.Query.SetConnection(&FConnection);
    table.Query.SetParamCheck(true);
    if (FReplacesSets) {
      table.Delete = std::make_unique<TDBQuery>(&FConnection);
      table.Delete->SetParamCheck(true);
      const TDBHelper& helper = table.Creator.DBHelper();
      table.Delete->SetSQL("delete from " + helper.GetQualifiedName(FParent.Schema(), table.Name) +
                           " where " + helper.QuoteName(fields.front()) + " = :root");
    }
  }
}

void TChildTableWriter::ClearTables() {
  for (std::size_t i = FTables.size(); i-- > 0;) {
    if (FConnection.InTransaction())
      FConnection.Commit();
    TDBQuery query(&FConnection);
    query.SetParamCheck(false);
    query.SetSQL("delete from " + FTables[i]->Creator.DBHelper().GetQualifiedName(
                                      FParent.Schema(), FTables[i]->Name));
    query.Execute();
  }
}

void TChildTableWriter::Start(TOneByOneExecutor& parent, TDBQuery& parentQuery) {
  FParentExecutor = &parent;
  FParentQuery = &parentQuery;
  TDBHelper& helper = FTables.empty() ? FParent.ObjectFactory()->GetDictionary().DBHelper()
                                      : FTables.front()->Creator.DBHelper();
  FCommitCount = std::max(helper.GetCommitCount(), 1);
  FUsesTransactions = helper.UsesTransactions();
  for (auto& table : FTables) {
    table->Executor = std::make_unique<TOneByOneExecutor>();
    table->Executor->SetOwnsTransaction(false);
    table->Executor->SetSqlCreator(&table->Creator);
    table->Executor->SetFieldNames(&table->Struct.FieldNames());
    table->Executor->SetDataSet(&table->Query);
    table->Executor->Prepare();
    if (table->Delete)
      table->Delete->Prepare();
  }
  if (FUsesRecordId) {
    // One question per run: ids are given here, never read back row by row.
    TDBQuery query(&FConnection);
    query.SetParamCheck(false);
    const TDBHelper& quote = FParent.ObjectFactory()->GetDictionary().DBHelper();
    query.SetSQL("select max(" + quote.QuoteName(FRootKey) + ") from " +
                 quote.GetQualifiedName(FParent.Schema(), FParent.TableName()));
    query.Open();
    FNextId = 0;
    if (!query.Eof() && query.FieldCount() > 0)
      FNextId = TryStrToInt64(Trim(query.Fields(0).AsString())).value_or(0);
    query.Close();
  }
  if (FUsesTransactions) {
    if (FConnection.InTransaction())
      FConnection.Commit();
    FConnection.StartTransaction();
  }
  ResetUnits();
}

void TChildTableWriter::SetParentValue(int index, std::string_view value) {
  FParentValues[static_cast<std::size_t>(index)].assign(value);
}

std::string& TChildTableWriter::NextCell() {
  if (FCellCount == FCells.size())
    FCells.emplace_back();
  return FCells[FCellCount++];
}

TChildTableWriter::TUnit& TChildTableWriter::BuildUnit() {
  if (FUnitCount == FUnits.size())
    FUnits.emplace_back();
  TUnit& unit = FUnits[FUnitCount++];
  unit.Parent.resize(FParentValues.size());
  for (std::size_t i = 0; i < FParentValues.size(); ++i)
    unit.Parent[i].assign(FParentValues[i]);
  if (FUsesRecordId) {
    const auto [end, error] = std::to_chars(FIdText, FIdText + sizeof FIdText, ++FNextId);
    (void)error;
    unit.Root.assign(FIdText, end);
  } else {
    unit.Root.assign(FParentValues[static_cast<std::size_t>(FRootField)]);
  }
  unit.Clear.assign(FTables.size(), 0);
  if (FReplacesSets)
    for (std::size_t t = 0; t < FTables.size(); ++t)
      unit.Clear[t] = FChildren.Present(FTables[t]->Top) || FOptions.ClearAbsent;
  unit.FirstRow = FRowCount;
  for (std::size_t t = 0; t < FTables.size(); ++t) {
    const TTable& table = *FTables[t];
    for (std::size_t r = 0; r < FChildren.RowCount(t); ++r) {
      if (FRowCount == FRows.size())
        FRows.emplace_back();
      TRowRef& row = FRows[FRowCount++];
      row.Table = t;
      row.SourceRow = r;
      row.FirstCell = FCellCount;
      for (int level = 1; level <= table.Level; ++level) {
        const auto [end, error] =
            std::to_chars(FIdText, FIdText + sizeof FIdText, FChildren.Index(t, r, level));
        (void)error;
        NextCell().assign(FIdText, end);
      }
      for (const std::size_t column : table.Columns)
        NextCell().assign(FChildren.Value(t, r, column));
    }
  }
  unit.RowCount = FRowCount - unit.FirstRow;
  return unit;
}

void TChildTableWriter::WriteRecord(int recordIndex) {
  try {
    FChildren.Read(FReader->CurrentRecord());
  } catch (const EArrayChildError& e) {
    throw ERecordWriteError(e.what());
  }
  const std::size_t firstRow = FRowCount;
  const std::size_t firstCell = FCellCount;
  const TUnit& unit = BuildUnit();
  std::size_t done = 0;
  try {
    ExecuteUnit(unit, true, recordIndex, done);
  } catch (const std::exception& e) {
    // The record is given up: its rows leave the store before anything is written again.
    --FUnitCount;
    FRowCount = firstRow;
    FCellCount = firstCell;
    if (IsFatal(e))
      throw;
    if (done == 0)
      throw;  // the parent row itself failed: nothing of the record was written
    RollbackAndReplay(recordIndex);
    if (dynamic_cast<const ERecordWriteError*>(&e))
      throw;
    throw ERecordWriteError(e.what());
  }
  if (FUnitCount >= static_cast<std::size_t>(FCommitCount))
    Commit(true);
}

// done: statements of the unit executed so far, for the caller to know whether anything
// must be undone.
void TChildTableWriter::ExecuteUnit(const TUnit& unit, bool first, int recordIndex,
                                    std::size_t& done) {
  if (!first)
    for (std::size_t i = 0; i < unit.Parent.size(); ++i)
      FParentExecutor->SetValue(recordIndex, static_cast<int>(i), unit.Parent[i]);
  if (FUsesRecordId)
    FParentExecutor->SetValue(recordIndex, FRootField, unit.Root);
  FParentExecutor->Execute(recordIndex);
  ++done;
  // Update changes rows that are there; child rows of a parent that is not would be orphans.
  if (FUpdatesOnly && FParentQuery->RowsAffected() == 0)
    return;
  // Deepest first, as a database with foreign keys between the tables would need.
  for (std::size_t t = FTables.size(); t-- > 0;) {
    if (!unit.Clear[t])
      continue;
    TTable& table = *FTables[t];
    TDBParam& root = table.Delete->Params(0);
    root.Clear();
    const std::optional<std::int64_t> number =
        IsIntegerType(table.RootType) ? TryStrToInt64(Trim(unit.Root)) : std::nullopt;
    if (number)
      root.SetAsLargeInt(*number);
    else
      root.SetAsString(unit.Root);
    try {
      table.Delete->Execute();
    } catch (const EDBError& e) {
      EDBError error(table.Delete->SQL() + "\r\n" + e.what(), e.SqlState(), e.NativeError());
      if (e.TransactionEnded())
        error.SetTransactionEnded();
      throw error;
    }
    ++done;
  }
  for (std::size_t r = unit.FirstRow; r < unit.FirstRow + unit.RowCount; ++r) {
    WriteRow(unit, FRows[r], first, recordIndex);
    ++done;
  }
}

void TChildTableWriter::WriteRow(const TUnit& unit, const TRowRef& row, bool first,
                                 int recordIndex) {
  TTable& table = *FTables[row.Table];
  TOneByOneExecutor& executor = *table.Executor;
  const std::size_t fields = table.Struct.FieldNames().size();
  executor.SetValue(recordIndex, 0, unit.Root);
  for (std::size_t f = 1; f < fields; ++f) {
    try {
      executor.SetValue(recordIndex, static_cast<int>(f), FCells[row.FirstCell + f - 1]);
    } catch (const std::exception& e) {
      if (!first)
        throw;
      ChildValueError(row, f, e);
    }
  }
  try {
    executor.Execute(recordIndex);
  } catch (const EDBError& e) {
    if (!first || IsFatal(e))
      throw;
    throw ERecordWriteError("Child row error at " + FChildren.ValuePath(row.Table, row.SourceRow) +
                            ", table " + table.Name + ": " + LastLine(e.what()));
  }
}

void TChildTableWriter::ChildValueError(const TRowRef& row, std::size_t field,
                                        const std::exception& error) const {
  const TTable& table = *FTables[row.Table];
  const std::size_t keys = 1 + static_cast<std::size_t>(table.Level);
  std::string path;
  if (field >= keys)
    path = FChildren.ValuePath(row.Table, row.SourceRow,
                               FChildren.Shape(row.Table).Columns[table.Columns[field - keys]]);
  else
    path = FChildren.ValuePath(row.Table, row.SourceRow);
  throw ERecordWriteError("Child row error at " + path + ", table " + table.Name + ", column " +
                          table.Struct.FieldNames()[field] + ": " + LastLine(error.what()));
}

bool TChildTableWriter::IsFatal(const std::exception& error) const {
  const auto* db = dynamic_cast<const EDBError*>(&error);
  if (!db)
    return false;
  return db->IsConnectionLost() || db->IsTransactionRolledBack() || FConnection.IsConnectionDead();
}

// The records before the failing one were written in the same transaction; they are written
// again after the rollback. One of them failing now is no fault of its own: the work ends.
void TChildTableWriter::RollbackAndReplay(int recordIndex) {
  if (!FUsesTransactions) {
    Global().Error("The database does not roll back: rows of a failed record may be left.");
    return;
  }
  FConnection.Rollback();
  FConnection.StartTransaction();
  try {
    for (std::size_t u = 0; u < FUnitCount; ++u) {
      std::size_t done = 0;
      ExecuteUnit(FUnits[u], false, recordIndex, done);
    }
  } catch (const std::exception& e) {
    EDBError error(std::string("The records before a failed record could not be written again: ") +
                   e.what());
    error.SetTransactionEnded();
    throw error;
  }
}

void TChildTableWriter::Commit(bool startNext) {
  if (FUsesTransactions && FConnection.InTransaction()) {
    try {
      FConnection.Commit();
    } catch (const std::exception& e) {
      // A refused commit ends the transaction: its records are gone, not one of them bad.
      EDBError error(e.what());
      error.SetTransactionEnded();
      throw error;
    }
    if (startNext)
      FConnection.StartTransaction();
  }
  ResetUnits();
}

void TChildTableWriter::ResetUnits() {
  FUnitCount = 0;
  FRowCount = 0;
  FCellCount = 0;
}

void TChildTableWriter::Finish() {
  Commit(false);
  for (auto& table : FTables) {
    if (table->Executor)
      table->Executor->Finish();
    if (table->Delete && table->Delete->Prepared())
      table->Delete->Unprepare();
  }
  for (const auto& [member, rows] : FChildren.Untaken())
    Global().Info("The member " + member + " was in " + std::to_string(rows) +
                  " child rows but in no sampled record: its values are not written.");
}

void TChildTableWriter::RollbackUncommitted() {
  ResetUnits();
  if (!FUsesTransactions)
    return;
  try {
    FConnection.Rollback();
    FConnection.StartTransaction();
  } catch (const std::exception& e) {
    Global().Debug(std::string("TChildTableWriter.RollbackUncommitted: ") + e.what());
  }
}

}  // namespace lumbrix
