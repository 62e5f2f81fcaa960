#include "db/writer/ChildTableWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <unordered_set>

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
#include "db/writer/BatchStatement.h"
#include "db/writer/WriteExecutor.h"
#include "session/RecordWriteError.h"
#include "session/WriteOutcomeSink.h"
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

// Root values per statement that deletes old child rows.
const std::size_t kDeleteRoots = 64;

bool IsIntegerType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftLargeint;
}

// " in (:r0, ...)": the markers of the roots a statement takes at once.
std::string RootsMarkers() {
  std::string markers = " in (";
  for (std::size_t r = 0; r < kDeleteRoots; ++r)
    markers += (r == 0 ? ":r" : ",:r") + std::to_string(r);
  return markers + ")";
}

// Binds roots [at, at + count) to the markers of RootsMarkers; the last one repeated fills a
// short group, so that one prepared statement serves every group.
void BindRoots(TDBQuery& query, const std::vector<const std::string*>& roots, std::size_t at,
               std::size_t count, bool integer) {
  for (std::size_t r = 0; r < kDeleteRoots; ++r) {
    const std::string& root = *roots[at + std::min(r, count - 1)];
    TDBParam& param = query.Params(r);
    param.Clear();
    const std::optional<std::int64_t> number = integer ? TryStrToInt64(Trim(root)) : std::nullopt;
    if (number)
      param.SetAsLargeInt(*number);
    else
      param.SetAsString(root);
  }
}

}  // namespace

// One child table: its structure read from the database, the executor that converts its
// values into the insert statement's parameters and, for Update and Upsert, the statement
// that deletes the old rows of many records at once.
struct TChildTableWriter::TTable {
  std::string Name;
  int Level = 1;
  // Level-1 ancestor (itself at level 1): an absent array there keeps the whole subtree.
  std::size_t Top = 0;
  TDBTableStruct Struct;
  TSqlCreator Creator;
  TDBQuery Query;
  std::unique_ptr<TOneByOneExecutor> Executor;
  // The insert statement again, for sending while Query takes the next values.
  TDBQuery Send;
  TBatchStatement Insert;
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

TChildTableWriter::~TChildTableWriter() {
  StopWorker();
}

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
  // Child rows are found by their keys alone: where the kind can, the keys are the table's
  // own order (one tree to write instead of a table and its index).
  if (!FCreator->StoredByKeySuffix().empty()) {
    for (const std::string& column : index)
      info.FPrimaryKey.SetValue(column, "-1");
    info.FStoredByKey = true;
    return;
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
                           " where " + helper.QuoteName(fields.front()) + RootsMarkers());
    }
  }
  if (FUpdatesOnly) {
    const TDBHelper& helper = FCreator->DBHelper();
    const std::string key = helper.QuoteName(FRootKey);
    FFindParents = std::make_unique<TDBQuery>(&FConnection);
    FFindParents->SetParamCheck(true);
    FFindParents->SetSQL("select " + key + " from " +
                         helper.GetQualifiedName(FParent.Schema(), FParent.TableName()) +
                         " where " + key + RootsMarkers());
    FParentKeyType = FParent.FieldType(FRootKey);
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

void TChildTableWriter::Start(TOneByOneExecutor& parent, TDBQuery& parentQuery,
                              const TSqlCreator& parentCreator) {
  FParentExecutor = &parent;
  FParentQuery = &parentQuery;
  TDBHelper& helper = FTables.empty() ? FParent.ObjectFactory()->GetDictionary().DBHelper()
                                      : FTables.front()->Creator.DBHelper();
  FCommitCount = std::max(helper.GetCommitCount(), 1);
  // A failed record is undone by rolling back, the records are kept in parameter arrays, and
  // their outcomes are told later.
  if (!helper.UsesTransactions() || !FConnection.SupportsParamArrays())
    throw ELumbrixError("Child tables need a database that rolls back and takes parameter arrays.");
  if (!FSink)
    throw ELumbrixError("Child tables are written only by a run that hears of each record.");
  const auto arraySize = TryStrToInt64(Trim(FConnection.SpecificOptions().Value("ArraySize")));
  const auto maxRows = static_cast<std::size_t>(
      arraySize && *arraySize > 0 ? std::min<std::int64_t>(*arraySize, FCommitCount)
                                  : FCommitCount);
  // An array size of one asks for one row per statement, for a driver whose arrays fail.
  FOneRowAtATime = maxRows == 1;
  const bool valuesRows = TBatchStatement::SendsValuesRows(FConnection);
  // The values are converted into the statements' own parameters and sent through copies of
  // the statements, so that the sending may go on beside the converting.
  FParentSend = std::make_unique<TDBQuery>(&FConnection);
  FParentSend->SetParamCheck(true);
  FParentSend->SetSQL(parentQuery.SQL());
  FParentStatement = std::make_unique<TBatchStatement>();
  FParentStatement->Open(*FParentSend, parentCreator, maxRows, valuesRows);
  for (auto& table : FTables) {
    table->Executor = std::make_unique<TOneByOneExecutor>();
    table->Executor->SetOwnsTransaction(false);
    table->Executor->SetSqlCreator(&table->Creator);
    table->Executor->SetFieldNames(&table->Struct.FieldNames());
    table->Executor->SetDataSet(&table->Query);
    table->Executor->Prepare();
    table->Send.SetConnection(&FConnection);
    table->Send.SetParamCheck(true);
    table->Send.SetSQL(table->Query.SQL());
    table->Insert.Open(table->Send, table->Creator, maxRows, valuesRows);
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
  if (FConnection.InTransaction())
    FConnection.Commit();
  FConnection.StartTransaction();
  FBatch = std::make_unique<TBatch>();
  FSent = std::make_unique<TBatch>();
  for (TBatch* batch : {FBatch.get(), FSent.get()}) {
    batch->Rows.resize(FTables.size());
    batch->Indexes.resize(FTables.size());
  }
  // A second thread sends a full batch while the next one is converted; only kept records
  // can wait for it, and LUMBRIX_THREADS=1 keeps everything on one thread.
  const char* threads = std::getenv("LUMBRIX_THREADS");
  FUsesWorker = !(threads && Trim(threads) == "1");
}

void TChildTableWriter::SetParentValue(int index, std::string_view value) {
  if (index == FRootField && !FUsesRecordId)
    FRootValue.assign(value);
}

void TChildTableWriter::WriteRecord(int recordIndex) {
  try {
    FChildren.Read(FReader->CurrentRecord());
  } catch (const EArrayChildError& e) {
    throw ERecordWriteError(e.what());
  }
  KeepRecord(recordIndex);
  if (FBatch->UnitCount < static_cast<std::size_t>(FCommitCount))
    return;
  if (FUsesWorker)
    HandOver();
  else
    Flush();
}

// Converts the record's values into the parameter arrays: the parent row (its values bound by
// the row loop) with its record id, and the rows of every child table. A value that does not
// convert leaves nothing of the record kept.
void TChildTableWriter::KeepRecord(int recordIndex) {
  TBatch& batch = *FBatch;
  if (FUsesRecordId) {
    const auto [end, error] = std::to_chars(FIdText, FIdText + sizeof FIdText, FNextId + 1);
    (void)error;
    FRootValue.assign(FIdText, end);
    FParentExecutor->SetValue(recordIndex, FRootField, FRootValue);
  }
  if (batch.UnitCount == batch.Units.size())
    batch.Units.emplace_back();
  TUnit& unit = batch.Units[batch.UnitCount++];
  unit.Root.assign(FRootValue);
  unit.Failed = false;
  unit.Found = true;
  unit.Clear.assign(FTables.size(), 0);
  unit.First.assign(FTables.size(), 0);
  unit.Count.assign(FTables.size(), 0);
  for (std::size_t t = 0; t < FTables.size(); ++t) {
    if (FReplacesSets)
      unit.Clear[t] = FChildren.Present(FTables[t]->Top) || FOptions.ClearAbsent;
    unit.First[t] = batch.Rows[t].RowCount();
  }
  try {
    for (std::size_t t = 0; t < FTables.size(); ++t)
      for (std::size_t r = 0; r < FChildren.RowCount(t); ++r)
        KeepChildRow(batch, t, r, recordIndex);
  } catch (...) {
    ForgetLastUnit();
    throw;
  }
  for (std::size_t t = 0; t < FTables.size(); ++t)
    unit.Count[t] = batch.Rows[t].RowCount() - unit.First[t];
  batch.ParentRows.AppendRow(FParentQuery->ParamList());
  if (FUsesRecordId)
    ++FNextId;
}

void TChildTableWriter::KeepChildRow(TBatch& batch, std::size_t t, std::size_t row,
                                     int recordIndex) {
  TTable& table = *FTables[t];
  TOneByOneExecutor& executor = *table.Executor;
  std::size_t field = 0;
  try {
    executor.SetValue(recordIndex, 0, FRootValue);
    for (int level = 1; level <= table.Level; ++level) {
      field = static_cast<std::size_t>(level);
      const std::int64_t index = FChildren.Index(t, row, level);
      const auto [end, error] = std::to_chars(FIdText, FIdText + sizeof FIdText, index);
      (void)error;
      executor.SetValue(recordIndex, level, std::string_view(FIdText, end - FIdText));
    }
    field = 1 + static_cast<std::size_t>(table.Level);
    for (const std::size_t column : table.Columns) {
      executor.SetValue(recordIndex, static_cast<int>(field), FChildren.Value(t, row, column));
      ++field;
    }
  } catch (const std::exception& e) {
    ChildValueError(t, row, field, e);
  }
  batch.Rows[t].AppendRow(table.Query.ParamList());
  for (int level = 1; level <= table.Level; ++level)
    batch.Indexes[t].push_back(FChildren.Index(t, row, level));
}

// Only for the last unit of the batch being filled, before its parent row is kept.
void TChildTableWriter::ForgetLastUnit() {
  TBatch& batch = *FBatch;
  const TUnit& unit = batch.Units[--batch.UnitCount];
  for (std::size_t t = 0; t < FTables.size(); ++t) {
    batch.Rows[t].Truncate(unit.First[t]);
    batch.Indexes[t].resize(unit.First[t] * static_cast<std::size_t>(FTables[t]->Level));
  }
}

void TChildTableWriter::ChildValueError(std::size_t table, std::size_t row, std::size_t field,
                                        const std::exception& error) const {
  const TTable& child = *FTables[table];
  const std::size_t keys = 1 + static_cast<std::size_t>(child.Level);
  std::string path;
  if (field >= keys)
    path = FChildren.ValuePath(table, row,
                               FChildren.Shape(table).Columns[child.Columns[field - keys]]);
  else
    path = FChildren.ValuePath(table, row);
  throw ERecordWriteError("Child row error at " + path + ", table " + child.Name + ", column " +
                          child.Struct.FieldNames()[field] + ": " + LastLine(error.what()));
}

// The parents, the old child rows deepest table first, then the new child rows, of the
// units [first, end) that have not failed. oneRowAtATime: each row in a statement of its own,
// so that a failing child row is known and raised as the record's error.
void TChildTableWriter::SendUnits(TBatch& batch, std::size_t first, std::size_t end,
                                  bool oneRowAtATime) {
  SendParents(batch, first, end);
  MarkSuperseded(batch, first, end);
  if (FReplacesSets)
    for (std::size_t t = FTables.size(); t-- > 0;)
      SendDeletes(batch, t, first, end);
  for (std::size_t t = 0; t < FTables.size(); ++t)
    SendChildRows(batch, t, first, end, oneRowAtATime || FOneRowAtATime);
}

void TChildTableWriter::SendParents(TBatch& batch, std::size_t first, std::size_t end) {
  try {
    if (FUpdatesOnly && (end - first == 1 || FConnection.RunsInProcess())) {
      // Update changes rows that are there; child rows of a parent that is not would be
      // orphans. Only a single row's count is told alike by every driver; where statements
      // cost no trip to a server, reading it row by row is cheaper than asking the table.
      for (std::size_t u = first; u < end; ++u) {
        if (batch.Units[u].Failed)
          continue;
        FParentSend->ExecuteArray(batch.ParentRows, u, 1);
        batch.Units[u].Found = FParentSend->RowsAffected() != 0;
      }
      return;
    }
    for (std::size_t u = first; u < end;) {
      if (batch.Units[u].Failed) {
        ++u;
        continue;
      }
      std::size_t next = u + 1;
      while (next < end && !batch.Units[next].Failed)
        ++next;
      if (FOneRowAtATime)
        for (std::size_t row = u; row < next; ++row)
          FParentSend->ExecuteArray(batch.ParentRows, row, 1);
      else
        FParentStatement->Send(batch.ParentRows, u, next - u);
      u = next;
    }
  } catch (const EDBError& e) {
    RaiseWithStatement(FParentSend->SQL(), e);
  }
  if (FUpdatesOnly)
    FindParents(batch, first, end);
}

// Update, many records at once: which of their parent rows are there is asked of the table
// after the rows were updated, so that the rows found are held by this transaction. A root
// that the answer does not show as it stands (7 for "007", a padded CHAR) is asked alone,
// for the database to compare it as the update did.
void TChildTableWriter::FindParents(TBatch& batch, std::size_t first, std::size_t end) {
  std::vector<const std::string*>& roots = batch.Roots;
  std::vector<TUnit*> units;
  roots.clear();
  for (std::size_t u = first; u < end; ++u)
    if (!batch.Units[u].Failed) {
      roots.push_back(&batch.Units[u].Root);
      units.push_back(&batch.Units[u]);
    }
  const bool integer = IsIntegerType(FParentKeyType);
  auto same = [integer](std::string_view text) {
    const std::optional<std::int64_t> number = integer ? TryStrToInt64(Trim(text)) : std::nullopt;
    return number ? std::to_string(*number) : std::string(text);
  };
  std::unordered_set<std::string> found;
  TDBQuery& query = *FFindParents;
  auto ask = [&](std::size_t at, std::size_t count) {
    BindRoots(query, roots, at, count, integer);
    query.Open();
    for (; !query.Eof(); query.Next())
      found.insert(same(query.Fields(0).AsString()));
    query.Close();
  };
  try {
    for (std::size_t at = 0; at < roots.size(); at += kDeleteRoots) {
      const std::size_t count = std::min(kDeleteRoots, roots.size() - at);
      found.clear();
      ask(at, count);
      for (std::size_t r = at; r < at + count; ++r) {
        units[r]->Found = found.count(same(*roots[r])) != 0;
        if (units[r]->Found)
          continue;
        found.clear();
        ask(r, 1);
        units[r]->Found = !found.empty();
      }
    }
  } catch (const EDBError& e) {
    RaiseWithStatement(query.SQL(), e);
  }
}

void TChildTableWriter::SendDeletes(TBatch& batch, std::size_t t, std::size_t first,
                                    std::size_t end) {
  TTable& table = *FTables[t];
  std::vector<const std::string*>& roots = batch.Roots;
  roots.clear();
  for (std::size_t u = first; u < end; ++u) {
    const TUnit& unit = batch.Units[u];
    if (!unit.Failed && unit.Found && unit.Clear[t])
      roots.push_back(&unit.Root);
  }
  const bool integer = IsIntegerType(table.RootType);
  for (std::size_t at = 0; at < roots.size(); at += kDeleteRoots) {
    BindRoots(*table.Delete, roots, at, std::min(kDeleteRoots, roots.size() - at), integer);
    try {
      table.Delete->Execute();
    } catch (const EDBError& e) {
      RaiseWithStatement(table.Delete->SQL(), e);
    }
  }
}

void TChildTableWriter::SendChildRows(TBatch& batch, std::size_t t, std::size_t first,
                                      std::size_t end, bool oneRowAtATime) {
  TTable& table = *FTables[t];
  // A unit's rows follow the rows of the unit before it: the rows of units taken one after
  // the other go in one range.
  std::size_t from = 0;
  std::size_t count = 0;
  auto send = [&] {
    if (count == 0)
      return;
    if (oneRowAtATime)
      for (std::size_t row = from; row < from + count; ++row)
        SendChildRow(batch, t, row);
    else
      table.Insert.Send(batch.Rows[t], from, count);
    count = 0;
  };
  for (std::size_t u = first; u < end; ++u) {
    const TUnit& unit = batch.Units[u];
    if (!Takes(batch, u, t) || unit.Count[t] == 0) {
      if (unit.Count[t] > 0)
        send();
      continue;
    }
    if (count == 0)
      from = unit.First[t];
    count += unit.Count[t];
  }
  send();
}

void TChildTableWriter::SendChildRow(TBatch& batch, std::size_t t, std::size_t row) {
  TTable& table = *FTables[t];
  try {
    table.Send.ExecuteArray(batch.Rows[t], row, 1);
  } catch (const EDBError& e) {
    if (IsFatal(e))
      throw;
    const std::int64_t* indexes =
        batch.Indexes[t].data() + row * static_cast<std::size_t>(table.Level);
    throw ERecordWriteError("Child row error at " + FChildren.PathAt(t, indexes) + ", table " +
                            table.Name + ": " + LastLine(e.what()));
  }
}

bool TChildTableWriter::Takes(const TBatch& batch, std::size_t unit, std::size_t table) const {
  const TUnit& u = batch.Units[unit];
  if (u.Failed || !u.Found)
    return false;
  return batch.Takes.empty() || batch.Takes[unit * FTables.size() + table] != 0;
}

// Sent together, the deletes of a batch run before its inserts: when a root comes twice, the
// rows of its earlier record would stay beside the later one's. They are left out of the
// batch, as a later record that replaces a table's rows would delete them one at a time.
void TChildTableWriter::MarkSuperseded(TBatch& batch, std::size_t first, std::size_t end) {
  batch.Takes.clear();
  if (!FReplacesSets || end - first < 2)
    return;
  std::unordered_set<std::string_view> roots;
  bool twice = false;
  for (std::size_t u = first; u < end && !twice; ++u)
    if (!batch.Units[u].Failed && batch.Units[u].Found)
      twice = !roots.insert(batch.Units[u].Root).second;
  if (!twice)
    return;
  const std::size_t tables = FTables.size();
  batch.Takes.assign(batch.UnitCount * tables, 1);
  for (std::size_t t = 0; t < tables; ++t) {
    std::unordered_set<std::string_view> replacedLater;
    for (std::size_t u = end; u-- > first;) {
      const TUnit& unit = batch.Units[u];
      if (unit.Failed || !unit.Found)
        continue;
      if (replacedLater.count(unit.Root) != 0)
        batch.Takes[u * tables + t] = 0;
      if (unit.Clear[t])
        replacedLater.insert(unit.Root);
    }
  }
}

void TChildTableWriter::RaiseWithStatement(const std::string& statement, const EDBError& e) const {
  EDBError error(statement + "\r\n" + e.what(), e.SqlState(), e.NativeError());
  if (e.TransactionEnded())
    error.SetTransactionEnded();
  throw error;
}

// Settles the records of a batch: all of them in one go, and when that fails, one at a time
// up to the failing record, reported to the sink, then the rest in one go again. failed: the
// batch was sent in one go already and failed; the transaction holds nothing of it.
void TChildTableWriter::SendKept(TBatch& batch, std::size_t& dropped, bool failed) {
  std::size_t from = failed ? SendOneAtATime(batch, 0, dropped) : 0;
  while (from < batch.UnitCount && !TrySendFrom(batch, from))
    from = SendOneAtATime(batch, from, dropped);
}

// False when a unit from `first` on failed: the transaction then holds the units before
// `first` again, and nothing after.
bool TChildTableWriter::TrySendFrom(TBatch& batch, std::size_t first) {
  try {
    SendUnits(batch, first, batch.UnitCount, false);
    return true;
  } catch (const std::exception& e) {
    if (IsFatal(e))
      RaiseEnded(e);
  }
  Restart(batch, first);
  return false;
}

// Returns where to go on in one go: after the failing unit, or the end when every unit is
// sent or the sink asks to stop (the units after the failing one are then dropped unsent).
std::size_t TChildTableWriter::SendOneAtATime(TBatch& batch, std::size_t first,
                                              std::size_t& dropped) {
  for (std::size_t u = first; u < batch.UnitCount; ++u) {
    if (batch.Units[u].Failed)
      continue;
    try {
      SendUnits(batch, u, u + 1, true);
      continue;
    } catch (const std::exception& e) {
      if (IsFatal(e))
        RaiseEnded(e);
      batch.Units[u].Failed = true;
      ++batch.FailedCount;
      Restart(batch, u);
      if (!FSink->RecordFailed(u, e)) {
        dropped = batch.UnitCount - u - 1;
        for (std::size_t rest = u + 1; rest < batch.UnitCount; ++rest)
          batch.Units[rest].Failed = true;
        batch.FailedCount += dropped;
        return batch.UnitCount;
      }
    }
    return u + 1;
  }
  return batch.UnitCount;
}

// After a failure: rolls the transaction back and sends the units before `replayEnd` again.
// One of them failing now is no fault of its own: the work ends.
void TChildTableWriter::Restart(TBatch& batch, std::size_t replayEnd) {
  try {
    FConnection.Rollback();
    FConnection.StartTransaction();
    SendUnits(batch, 0, replayEnd, false);
  } catch (const std::exception& e) {
    EDBError error(std::string("The records before a failed record could not be written again: ") +
                   e.what());
    error.SetTransactionEnded();
    throw error;
  }
}

void TChildTableWriter::RaiseEnded(const std::exception& error) const {
  const auto* db = dynamic_cast<const EDBError*>(&error);
  EDBError fatal(error.what(), db ? db->SqlState() : std::string(), db ? db->NativeError() : 0);
  fatal.SetTransactionEnded();
  throw fatal;
}

bool TChildTableWriter::IsFatal(const std::exception& error) const {
  const auto* db = dynamic_cast<const EDBError*>(&error);
  if (!db)
    return false;
  return db->IsConnectionLost() || db->IsTransactionRolledBack() || FConnection.IsConnectionDead();
}

// ---------------------------------------------------------------------------------------
// The sending thread

// The full batch goes to the sending thread once the one before it is settled; the next
// records are kept in the other batch meanwhile.
void TChildTableWriter::HandOver() {
  if (!SettleSent())
    return;
  if (!FWorker.joinable())
    FWorker = std::thread([this] { WorkerLoop(); });
  std::lock_guard lock(FMutex);
  std::swap(FBatch, FSent);
  FSent->InFlight = true;
  FSent->Outcome = TBatch::TOutcome::Sending;
  FWake.notify_all();
}

void TChildTableWriter::WorkerLoop() {
  std::unique_lock lock(FMutex);
  for (;;) {
    FWake.wait(lock, [this] { return FStopWorker || FSent->Outcome == TBatch::TOutcome::Sending; });
    if (FStopWorker)
      return;
    lock.unlock();
    TBatch::TOutcome outcome = TBatch::TOutcome::Written;
    std::exception_ptr fatal;
    try {
      SendUnits(*FSent, 0, FSent->UnitCount, false);
    } catch (const std::exception& e) {
      outcome = TBatch::TOutcome::Failed;
      try {
        if (IsFatal(e))
          throw;
        FConnection.Rollback();
        FConnection.StartTransaction();
      } catch (...) {
        fatal = std::current_exception();
      }
    }
    if (outcome == TBatch::TOutcome::Written) {
      try {
        // A refused commit ends the work, as on the calling thread (see Commit).
        Commit(true);
      } catch (...) {
        outcome = TBatch::TOutcome::Failed;
        fatal = std::current_exception();
      }
    }
    lock.lock();
    FSent->Outcome = outcome;
    FSent->Fatal = fatal;
    FSettled.notify_all();
  }
}

// Returns the sent batch's outcome, and leaves the batch idle: the sending thread waits for
// the next one.
TChildTableWriter::TBatch::TOutcome TChildTableWriter::WaitForSent(std::exception_ptr& fatal) {
  std::unique_lock lock(FMutex);
  FSettled.wait(lock, [this] { return FSent->Outcome != TBatch::TOutcome::Sending; });
  const TBatch::TOutcome outcome = FSent->Outcome;
  fatal = FSent->Fatal;
  FSent->Outcome = TBatch::TOutcome::Idle;
  FSent->Fatal = nullptr;
  return outcome;
}

// Tells the sink how the batch sent on the other thread fared: the records that were written
// and, when it failed, the one at fault, found by sending the batch again one record at a
// time here. False when the sink asked to stop: the records after, those of the batch being
// filled included, are dropped unsent.
bool TChildTableWriter::SettleSent() {
  if (!FSent->InFlight)
    return true;
  std::exception_ptr fatal;
  const TBatch::TOutcome outcome = WaitForSent(fatal);
  if (outcome == TBatch::TOutcome::Idle) {
    // Settled as lost already, with the failure that ended the transaction.
    FSent->InFlight = false;
    FSent->Reset();
    return true;
  }
  if (fatal) {
    // The records of both batches are lost with the transaction (see Uncommitted).
    try {
      std::rethrow_exception(fatal);
    } catch (const std::exception& e) {
      RaiseEnded(e);
    }
  }
  std::size_t dropped = 0;
  if (outcome == TBatch::TOutcome::Failed) {
    SendKept(*FSent, dropped, true);
    Commit(true);
  }
  const std::size_t count = FSent->UnitCount;
  FSent->InFlight = false;
  FSent->Reset();
  if (dropped == 0) {
    FSink->FirstRecordsSettled(count);
    return true;
  }
  FSink->RecordsSettled(dropped + FBatch->UnitCount);
  FBatch->Reset();
  return false;
}

void TChildTableWriter::StopWorker() {
  if (!FWorker.joinable())
    return;
  {
    std::lock_guard lock(FMutex);
    FStopWorker = true;
    FWake.notify_all();
  }
  FWorker.join();
  FStopWorker = false;
}

// ---------------------------------------------------------------------------------------

void TChildTableWriter::Flush() {
  if (!FBatch || !SettleSent() || FBatch->UnitCount == 0)
    return;
  std::size_t dropped = 0;
  SendKept(*FBatch, dropped, false);
  Commit(true);
  FBatch->Reset();
  FSink->RecordsSettled(dropped);
}

void TChildTableWriter::Commit(bool startNext) {
  if (FConnection.InTransaction()) {
    try {
      FConnection.Commit();
    } catch (const std::exception& e) {
      // A refused commit ends the transaction: its records are gone, not one of them bad.
      RaiseEnded(e);
    }
    if (startNext)
      FConnection.StartTransaction();
  }
}

int TChildTableWriter::Uncommitted() const {
  std::size_t count = FBatch ? FBatch->UnitCount - FBatch->FailedCount : 0;
  if (FSent && FSent->InFlight)
    count += FSent->UnitCount - FSent->FailedCount;
  return static_cast<int>(count);
}

void TChildTableWriter::TBatch::Reset() {
  UnitCount = 0;
  FailedCount = 0;
  ParentRows.Clear();
  Takes.clear();
  for (TDBParamArray& rows : Rows)
    rows.Clear();
  for (std::vector<std::int64_t>& indexes : Indexes)
    indexes.clear();
}

void TChildTableWriter::Finish() {
  Flush();
  StopWorker();
  Commit(false);
  if (FBatch)
    FBatch->Reset();
  for (auto& table : FTables) {
    table->Insert.Close();
    if (table->Executor)
      table->Executor->Finish();
    if (table->Delete && table->Delete->Prepared())
      table->Delete->Unprepare();
  }
  if (FParentStatement)
    FParentStatement->Close();
  if (FFindParents && FFindParents->Prepared())
    FFindParents->Unprepare();
  for (const auto& [member, rows] : FChildren.Untaken())
    Global().Info("The member " + member + " was in " + std::to_string(rows) +
                  " child rows but in no sampled record: its values are not written.");
}

void TChildTableWriter::RollbackUncommitted() {
  if (FSent && FSent->InFlight) {
    std::exception_ptr ignored;
    WaitForSent(ignored);
    FSent->InFlight = false;
    FSent->Reset();
  }
  if (FBatch)
    FBatch->Reset();
  try {
    FConnection.Rollback();
    FConnection.StartTransaction();
  } catch (const std::exception& e) {
    Global().Debug(std::string("TChildTableWriter.RollbackUncommitted: ") + e.what());
  }
}

}  // namespace lumbrix
