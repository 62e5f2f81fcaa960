/*
 * Holds a session's table destination: the schema, table and load settings, the child-table
 * options, the destination fields and the table structure read from the database. Refresh fills
 * the structure from the published destination factory before a run. CreateDataWriter then hands
 * either the SQL file writer or the database writer to FDataWriter. ReclaimDataWriter moves that
 * writer back into its own slot so the next call can reuse it. The database writer is rebuilt
 * whenever the factory's connection changes.
 */
#include "db/destoptions/TableDestOptions.h"

#include "base/Errors.h"
#include "base/Log.h"
#include "db/access/DBConnection.h"
#include "db/dictionary/DBDictionary.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/writer/ChildTablePreview.h"
#include "db/writer/DBWriter.h"
#include "db/writer/SqlWriter.h"

namespace lumbrix {

namespace {

// A load type's position in this array is the integer stored as "LoadType".
const char* const kLoadTypes[] = {"Append", "Replace", "Update", "Upsert"};

// Writes a name-value list as "name=value" lines separated by CRLF.
std::string JoinLines(const TNameValueList& list) {
  std::string text;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    if (i > 0)
      text += "\r\n";
    text += list.NameAt(i) + "=" + list.ValueAt(i);
  }
  return text;
}

// A '*' anywhere in the text wins. Otherwise ',' is used, then '#', and '*' is the default when
// none of them appears.
char FieldSeparatorOf(const std::string& text) {
  if (text.find('*') != std::string::npos)
    return '*';
  for (char c : {',', '#', '*'})
    if (text.find(c) != std::string::npos)
      return c;
  return '*';
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TDestSchemaOptions

void TDestSchemaOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  ini.WriteString(section, "DestSchema", Schema);
}

void TDestSchemaOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  Schema = ReadIniStringFallback(ini, section, "DestSchema", "Schema");
}

bool TDestSchemaOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  return o && o->Schema == Schema;
}

// ---------------------------------------------------------------------------------------
// TDestTableOptions

void TDestTableOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  // An empty LoadType is set to "Replace" here, and the option object keeps that value after
  // saving.
  ini.WriteString(section, "DestTable", Table);
  if (LoadType.empty())
    LoadType = "Replace";
  // A name not in kLoadTypes is stored as 0, which is "Append". The update key is written only for
  // Update (2) and Upsert (3).
  int index = 0;
  for (int i = 0; i < 4; ++i)
    if (SameText(LoadType, kLoadTypes[i]))
      index = i;
  ini.WriteInteger(section, "LoadType", index);
  if (index == 2 || index == 3)
    ini.WriteString(section, "UpdateKey", UpdateKey);
  ini.WriteString(section, "SaveToSqlFile", SqlFile);
  ini.WriteString(section, "SqlToSqlEncoding", SqlFileEncoding);
}

void TDestTableOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  Table = ReadIniStringFallback(ini, section, "DestTable", "Table");
  // An index outside 0 to 3 leaves LoadType as it was.
  const int index = ini.ReadInteger(section, "LoadType", 0);
  if (index >= 0 && index <= 3)
    LoadType = kLoadTypes[index];
  UpdateKey = ini.ReadString(section, "UpdateKey", "");
  SqlFile = ResolveSessionPath(ini, ini.ReadString(section, "SaveToSqlFile", ""));
  SqlFileEncoding = ini.ReadString(section, "SqlToSqlEncoding", "");
}

bool TDestTableOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  return o && o->Table == Table && o->LoadType == LoadType && o->UpdateKey == UpdateKey &&
         o->SqlFile == SqlFile && o->SqlFileEncoding == SqlFileEncoding;
}

// ---------------------------------------------------------------------------------------
// TTableDestOptions

TTableDestOptions::TTableDestOptions() {
  CreateDataWriters();
  // Without a published factory, or when the dictionary throws, the schema stays empty.
  if (GlobalDestDBObjectFactory) {
    try {
      FSchemaOptions.Schema = GlobalDestDBObjectFactory->GetDictionary().GetDefaultSchema();
    } catch (const std::exception& e) {
      // Not logged on yet: the schema is chosen later.
      TLog::GetLogger("Global").Debug(std::string("TTableDestOptions, default schema: ") +
                                      e.what());
    }
  }
  // The table options keep a copy of the schema, and LoadFromIni copies it again after loading.
  FTableOptions.Schema = FSchemaOptions.Schema;
  FTableStruct.SetObjectFactory(GlobalDestDBObjectFactory);
  // Both callbacks capture this, so the matcher must not outlive this object.
  FDateFormatMatcher = std::make_unique<TTableDateFormatMatcher>(
      [this] { return &FTableStruct.DateParser(); },
      [this](std::string_view name) { return FTableStruct.IsDateTimeField(name); });
}

// FDataWriter is a base-class member, so it would otherwise be destroyed only after this class's
// FTableStruct.
TTableDestOptions::~TTableDestOptions() {
  // The writers refer to the structure, which goes after them.
  FDataWriter.reset();
  FDBWriter.reset();
  FSqlFileWriter.reset();
}

void TTableDestOptions::CreateDataWriters() {
  EnsureDBWriter();
  FSqlFileWriter = std::make_unique<TSqlWriter>();
}

void TTableDestOptions::EnsureDBWriter() {
  TDBConnection* connection =
      GlobalDestConvertObjectFactory ? GlobalDestConvertObjectFactory->Connection() : nullptr;
  // The existing writer is kept only while the connection is unchanged. A null connection leaves
  // FDBWriter empty, and CreateDataWriter then throws.
  if (FDBWriter && connection == FWriterConnection)
    return;
  FDBWriter.reset();
  FWriterConnection = connection;
  if (connection)
    FDBWriter = GlobalDestConvertObjectFactory->CreateWriter();
}

void TTableDestOptions::FreeDataWriter() {
  TDestOptions::FreeDataWriter();
  FDBWriter.reset();
  FSqlFileWriter.reset();
}

void TTableDestOptions::ReclaimDataWriter() {
  if (!FDataWriter)
    return;
  // The writer goes back to whichever slot matches its type, and a writer of any other type is
  // destroyed.
  if (dynamic_cast<TSqlWriter*>(FDataWriter.get()))
    FSqlFileWriter.reset(static_cast<TSqlWriter*>(FDataWriter.release()));
  else if (dynamic_cast<TDBWriter*>(FDataWriter.get()))
    FDBWriter.reset(static_cast<TDBWriter*>(FDataWriter.release()));
  else
    FDataWriter.reset();
}

void TTableDestOptions::CreateDataWriter() {
  ReclaimDataWriter();
  if (!FSqlFileWriter)
    FSqlFileWriter = std::make_unique<TSqlWriter>();
  // A named SQL file takes precedence over the database. After the move, FSqlFileWriter is empty
  // until ReclaimDataWriter returns it.
  if (!FTableOptions.SqlFile.empty()) {
    if (FChildTables.IsActive())
      throw ELumbrixError("Child tables are written into a database, not into an SQL file.");
    FSqlFileWriter->SetFileName(FTableOptions.SqlFile);
    FSqlFileWriter->SetEncoding(FTableOptions.SqlFileEncoding);
    FSqlFileWriter->SetTableStruct(&FTableStruct);
    FDataWriter = std::move(FSqlFileWriter);
    return;
  }
  // The database path makes sure the writer is current for today's connection, and attaches the
  // structure and the child-table options.
  EnsureDBWriter();
  if (!FDBWriter)
    throw ELumbrixError("TTableDestOptions.CreateDataWriter, no destination database.");
  FDBWriter->SetTableStruct(&FTableStruct);
  FDBWriter->SetChildTableOptions(&FChildTables);
  FDataWriter = std::move(FDBWriter);
}

void TTableDestOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  FSchemaOptions.SaveToIni(ini, section);
  FTableOptions.SaveToIni(ini, section);
  std::vector<std::string> fields;
  // Each field is saved as name*dbtype*format*extra, for example "ID*int**". The database type
  // comes from the structure.
  for (int i = 0; i < GetFieldCount(); ++i) {
    const std::string& name = GetFieldName(i);
    fields.push_back(name + "*" + FTableStruct.FieldDBTypes().Value(name) + "*" +
                     GetFieldFormat(i) + "*" + GetFieldExtra(i));
  }
  ini.WriteString(section, "DestFields", JoinIniList(fields));
  FChildTables.SaveToIni(ini, section);
}

void TTableDestOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  FSchemaOptions.LoadFromIni(ini, section);
  FTableOptions.LoadFromIni(ini, section);
  FTableOptions.Schema = FSchemaOptions.Schema;
  FChildTables.LoadFromIni(ini, section);
  // An empty or missing list leaves the current fields as they are.
  const std::string text = Trim(ReadIniStringFallback(ini, section, "DestFields", "Fields"));
  if (text.empty())
    return;
  const char separator = FieldSeparatorOf(text);
  ClearFields();
  for (const std::string& entry : SplitIniList(text)) {
    // Each entry needs at least three parts. With exactly three, the third is the extra value.
    // With four or more, the third and fourth are the format and extra, and the second part, the
    // database type, is never read.
    const std::vector<std::string> parts = SplitString(Trim(entry), separator);
    if (parts.size() < 3)
      throw ELumbrixError("TTableDestOptions.LoadFromFile, Parse Fields Error.");
    TDestItemInfo info{parts[0], "", "", false};
    if (parts.size() == 3) {
      info.Extra = parts[2];
    } else {
      info.Format = parts[2];
      info.Extra = parts[3];
    }
    AddField(info);
  }
}

bool TTableDestOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  return o && FSchemaOptions.SameAs(o->FSchemaOptions) && FTableOptions.SameAs(o->FTableOptions) &&
         FChildTables.SameAs(o->FChildTables) && TDestOptions::SameAs(other);
}

void TTableDestOptions::Refresh() {
  // The structure is always cleared, and a blank table name ends the refresh there.
  FTableStruct.Clear();
  if (Trim(FTableOptions.Table).empty())
    return;
  // Picks up a factory the application has replaced since the last refresh.
  if (FTableStruct.ObjectFactory() != GlobalDestDBObjectFactory)
    FTableStruct.SetObjectFactory(GlobalDestDBObjectFactory);
  if (!FTableStruct.ObjectFactory())
    throw ELumbrixError("TTableDestOptions.Refresh, no destination database.");
  FTableStruct.SetSchema(FSchemaOptions.Schema);
  FTableStruct.SetTableName(FTableOptions.Table);
  FTableStruct.SetLoadType(FTableOptions.LoadType);
  FTableStruct.SetUpdateKey(FTableOptions.UpdateKey);
  FTableStruct.FillStruct();
  // If destination fields were chosen, their names, date formats and null values replace the ones
  // read from the database.
  if (!FFieldNames.empty()) {
    FTableStruct.SetFieldNames(FFieldNames);
    FTableStruct.DateFormats() = FFieldFormats;
    FTableStruct.NullValues() = FFieldExtras;
  }
}

void TTableDestOptions::GetDescription(std::string& text) const {
  TDestOptions::GetDescription(text);
  if (FChildTables.IsActive()) {
    std::string children;
    FChildTables.GetDescription(children);
    text += "\r\n" + children;
  }
  // FieldDBTypes is reached through a non-const accessor, which is why the const_cast is there.
  text += "\r\nDest All Field Type:\r\n" + JoinLines(FTableStruct.GetFieldTypeNames()) +
          "\r\nDest All Field DB Type:\r\n" +
          JoinLines(const_cast<TDBTableStruct&>(FTableStruct).FieldDBTypes());
}

void TTableDestOptions::GetDestName(std::string& text) const {
  std::string caption;
  if (GlobalDestDBObjectFactory)
    caption = GlobalDestDBObjectFactory->GetLogon().GetConnectionCaption();
  const std::string schema = Trim(FSchemaOptions.Schema);
  // The schema is prefixed only when it is not blank, giving for example "DB: caption, Table:
  // dbo.Orders".
  text = "DB: " + caption + ", Table: " + (schema.empty() ? "" : FSchemaOptions.Schema + ".") +
         Trim(FTableOptions.Table);
}

void TTableDestOptions::GetItemName(std::string& text) const {
  text = Trim(FTableOptions.Table);
}

// Returns the source columns that hold the arrays going to child tables, and logs them, so they
// are not mapped into the parent table.
std::vector<std::string> TTableDestOptions::UnmappedSourceColumns(TSourceOptions& source) {
  // An SQL file takes no child tables: the writer refuses that with its own message.
  if (!FChildTables.IsActive() || !FTableOptions.SqlFile.empty())
    return {};
  std::vector<std::string> columns = TChildTablePreview::ArrayColumns(FChildTables, source);
  if (!columns.empty())
    TLog::GetLogger("cmdline").Info(
        "Not written into " + Trim(FTableOptions.Table) +
        " (their arrays go to child tables): " + JoinStrings(columns, ", "));
  return columns;
}

// Adds every column read from the database as a field with "auto detect".
void TTableDestOptions::AddAllFieldsWithAutoDetect() {
  for (const std::string& name : FTableStruct.AllFieldNames())
    AddFieldChecked({name, "auto detect", "", false});
}

}  // namespace lumbrix
