#include "db/writer/DBWriter.h"

#include <cstdlib>

#include "base/Errors.h"
#include "base/Log.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/access/DBTypes.h"
#include "db/destoptions/ChildTableOptions.h"
#include "db/destoptions/DBTableStruct.h"
#include "db/sql/SqlCreator.h"
#include "db/writer/ArrayExecutor.h"
#include "db/writer/ChildTableWriter.h"
#include "db/writer/PipelineExecutor.h"
#include "db/writer/WriteExecutor.h"
#include "source/json/JsonReader.h"
#include "source/reader/TableStruct.h"

namespace lumbrix {

namespace {

const char* const kConnectionLostText = "The connection to the database is lost.";

}  // namespace

// ---------------------------------------------------------------------------------------
// TDBWriter

TDBWriter::TDBWriter() : FSqlCreator(std::make_unique<TSqlCreator>()) {}

TDBWriter::~TDBWriter() = default;

void TDBWriter::SetTableStruct(TTableStruct* table) {
  FTableStruct = table;
  FSqlCreator->SetTableStruct(table);
}

const std::vector<std::string>& TDBWriter::GetFieldNames() {
  static const std::vector<std::string> kNone;
  return FTableStruct ? FTableStruct->FieldNames() : kNone;
}

bool TDBWriter::NeedsSourceSample() {
  return FTableStruct && FTableStruct->NeedReadSourceSample();
}

void TDBWriter::ReadSourceSample(const TSampleRows& samples) {
  FTableStruct->ReadSourceSample(samples);
}

std::string TDBWriter::GetLoadType() const {
  return FTableStruct ? FTableStruct->LoadType() : std::string();
}

// ---------------------------------------------------------------------------------------
// TUniDBWriter

class TUniDBWriter::TOutcomeCounter : public TWriteOutcomeSink {
 public:
  TOutcomeCounter(TUniDBWriter& writer) : FWriter(writer) {}
  bool RecordFailed(std::size_t pending, const std::exception& error) override {
    --FWriter.FRecordIndex;
    return !FWriter.FOutcomeSink || FWriter.FOutcomeSink->RecordFailed(pending, error);
  }
  void RecordsSettled(std::size_t dropped) override {
    FWriter.FRecordIndex -= static_cast<int>(dropped);
    if (FWriter.FOutcomeSink)
      FWriter.FOutcomeSink->RecordsSettled(dropped);
  }
  void FirstRecordsSettled(std::size_t count) override {
    if (FWriter.FOutcomeSink)
      FWriter.FOutcomeSink->FirstRecordsSettled(count);
  }

 private:
  TUniDBWriter& FWriter;
};

TUniDBWriter::TUniDBWriter()
    : FQuery(std::make_unique<TDBQuery>()),
      FOutcomeCounter(std::make_unique<TOutcomeCounter>(*this)) {}

TUniDBWriter::~TUniDBWriter() {
  // The executor refers to the query; the child writer to the executor.
  FChildWriter.reset();
  FExecutor.reset();
}

std::unique_ptr<TChildTableWriter> TUniDBWriter::MakeChildWriter() {
  auto* json = dynamic_cast<TJsonReader*>(FSourceReader);
  if (!json)
    throw ELumbrixError("Child tables are read from the arrays of JSON records only.");
  auto* table = dynamic_cast<TDBTableStruct*>(FTableStruct);
  if (!table || !FQuery->Connection())
    throw ELumbrixError("Child tables need a destination database.");
  auto writer = std::make_unique<TChildTableWriter>(*FChildOptions, *table, *FQuery->Connection());
  writer->Prepare(*json);
  return writer;
}

void TUniDBWriter::SetConnection(TDBConnection* connection) {
  FQuery->SetConnection(connection);
}

void TUniDBWriter::SetSourceReader(TDataReader* reader) {
  TDBWriter::SetSourceReader(reader);
  if (auto* json = dynamic_cast<TJsonReader*>(reader); json && FChildWriter)
    FChildWriter->SetReader(*json);
}

std::string TUniDBWriter::GetTruncateStatement() const {
  return FSqlCreator->GetTruncateSql();
}

void TUniDBWriter::ExecuteText(const std::string& statement) {
  FQuery->SetParamCheck(false);
  FQuery->SetSQL(statement);
  FQuery->Execute();
}

void TUniDBWriter::ClearTable() {
  // TRUNCATE must open its unit of work; what an earlier work left open is committed here.
  TDBConnection* connection = FQuery->Connection();
  if (connection && connection->InTransaction())
    connection->Commit();
  const std::string truncate = GetTruncateStatement();
  if (!truncate.empty()) {
    try {
      ExecuteText(truncate);
      return;
    } catch (const std::exception&) {
      // The table refuses TRUNCATE (rights, a kind without it): DELETE empties it as well.
    }
  }
  try {
    ExecuteText(FSqlCreator->GetDeleteSql());
  } catch (const std::exception& e) {
    std::string text;
    for (const std::string& line : SplitString(FQuery->SQL(), '\n'))
      text += line + "\n";
    throw ELumbrixError(text + "\r\n" + e.what());
  }
}

void TUniDBWriter::BeforeWork() {
  FRecordIndex = 0;
  FWorkSkipped = false;
  if (GetFieldNames().empty())
    throw ELumbrixError("FieldNames is not init.");
  // A key that is not written would leave the key condition without a value: refused before
  // anything, the table included, is touched.
  FSqlCreator->CheckUpdateKey();
  FChildWriter.reset();
  // Missing child tables stop the work here, before the parent is touched.
  if (FChildOptions && FChildOptions->IsActive())
    FChildWriter = MakeChildWriter();
  DoBeforeWork();
  if (FWorkSkipped)
    return;
  if (LowerCase(GetLoadType()) == "replace") {
    if (FChildWriter)
      FChildWriter->ClearTables();
    ClearTable();
  }
  FQuery->SetParamCheck(true);
  DoBeforeCreateExecutor();
  ChooseExecutorKind();
  if (FChildWriter)
    FExecutorKind = "one_by_one";
  FExecutor.reset();
  if (FExecutorKind == "one_by_one") {
    auto executor = std::make_unique<TOneByOneExecutor>();
    executor->SetOwnsTransaction(!FChildWriter);
    FExecutor = std::move(executor);
  } else if (FExecutorKind == "array") {
    FExecutor = std::make_unique<TArrayExecutor>();
    // Without a sink nobody would hear of a kept record's failure: one by one then.
    if (FOutcomeSink)
      FExecutor->SetOutcomeSink(FOutcomeCounter.get());
  } else if (FExecutorKind == "pipeline") {
    FExecutor = std::make_unique<TPipelineExecutor>();
    if (FOutcomeSink)
      FExecutor->SetOutcomeSink(FOutcomeCounter.get());
  } else
    throw ELumbrixError("Unknown write executor kind: " + FExecutorKind);
  FExecutor->SetSqlCreator(FSqlCreator.get());
  FExecutor->SetFieldNames(&GetFieldNames());
  FExecutor->SetDataSet(FQuery.get());
  FExecutor->Prepare();
  if (FChildWriter) {
    if (FOutcomeSink)
      FChildWriter->SetOutcomeSink(FOutcomeCounter.get());
    FChildWriter->Start(static_cast<TOneByOneExecutor&>(*FExecutor), *FQuery, *FSqlCreator);
  }
}

void TUniDBWriter::SetValue(int index, std::string_view value) {
  FExecutor->SetValue(FRecordIndex, index, value);
  if (FChildWriter)
    FChildWriter->SetParentValue(index, value);
}

bool TUniDBWriter::DefersWrites() const {
  if (FChildWriter)
    return FChildWriter->DefersWrites();
  return FExecutor && FExecutor->DefersWrites();
}

void TUniDBWriter::FlushWrites() {
  if (!FExecutor)
    return;
  try {
    if (FChildWriter)
      FChildWriter->Flush();
    else
      FExecutor->Flush();
  } catch (const EDBError& e) {
    RaiseWriteError(e);
  }
}

// Called from a handler of `e`: rethrows it, or a copy saying the connection is lost.
void TUniDBWriter::RaiseWriteError(const EDBError& e) const {
  if (e.IsConnectionLost() || !IsConnectionLostError(e))
    throw;
  // Said plainly when the driver's own words do not (see IsFatalWriteError).
  throw EDBError(std::string(e.what()) + "\r\n" + kConnectionLostText, e.SqlState(),
                 e.NativeError());
}

void TUniDBWriter::Write() {
  // Counted first: an array executor that sends the record at once reports its failure
  // through the sink, which takes it off again.
  ++FRecordIndex;
  try {
    if (FChildWriter)
      FChildWriter->WriteRecord(FRecordIndex - 1);
    else
      FExecutor->Execute(FRecordIndex - 1);
  } catch (const EDBError& e) {
    --FRecordIndex;
    RaiseWriteError(e);
  } catch (...) {
    --FRecordIndex;
    throw;
  }
}

bool TUniDBWriter::IsFatalWriteError(const std::exception& error) const {
  const auto* db = dynamic_cast<const EDBError*>(&error);
  if (!db)
    return false;
  if (db->IsConnectionLost() || db->IsTransactionRolledBack())
    return true;
  // A driver may first report the loss in other words (psqlODBC: "internal SAVEPOINT
  // failed", HY000); it knows by then that the connection is dead.
  TDBConnection* connection = FQuery->Connection();
  return connection && connection->IsConnectionDead();
}

bool TUniDBWriter::IsConnectionLostError(const std::exception& error) const {
  const auto* db = dynamic_cast<const EDBError*>(&error);
  if (!db)
    return false;
  if (db->IsConnectionLost())
    return true;
  TDBConnection* connection = FQuery->Connection();
  return connection && connection->IsConnectionDead();
}

std::int64_t TUniDBWriter::UncommittedRecordCount() const {
  if (FChildWriter)
    return FChildWriter->Uncommitted();
  return FExecutor ? FExecutor->UncommittedRecordCount() : 0;
}

void TUniDBWriter::RollbackUncommitted() {
  if (FChildWriter)
    FChildWriter->RollbackUncommitted();
  else if (FExecutor)
    FExecutor->RollbackUncommitted();
}

void TUniDBWriter::AfterWork() {
  // The work ends also when its last commit fails: what DoBeforeWork set up is undone. The
  // writers stay until the next work then, because the converter still asks them what the
  // refused commit took with it (the converter never calls AfterWork twice for one work).
  try {
    if (FChildWriter)
      FChildWriter->Finish();
    if (FExecutor)
      FExecutor->Finish();
  } catch (...) {
    DoAfterWork();
    throw;
  }
  FChildWriter.reset();
  FExecutor.reset();
  DoAfterWork();
}

std::string TUniDBWriter::GetDescription() {
  return "To Table: " + FSqlCreator->GetQualifiedTableName();
}

// ---------------------------------------------------------------------------------------
// TSqliteWriter

// One thread does everything when the environment says LUMBRIX_THREADS=1; otherwise the
// records are written on a second thread while the next ones are read and converted.
void TSqliteWriter::ChooseExecutorKind() {
  const char* threads = std::getenv("LUMBRIX_THREADS");
  FExecutorKind = threads && Trim(threads) == "1" ? "one_by_one" : "pipeline";
}

void TSqliteWriter::DoBeforeWork() {
  if (TDBConnection* connection = Query().Connection())
    connection->BeginBulkWrite();
}

void TSqliteWriter::DoAfterWork() {
  TDBConnection* connection = Query().Connection();
  if (!connection)
    return;
  try {
    connection->EndBulkWrite();
  } catch (const std::exception& e) {
    // Everything is committed; the database is only left in a journal mode it was not in.
    TLog::GetLogger("Global").Info(std::string("TSqliteWriter.AfterWork: ") + e.what());
  }
}

// ---------------------------------------------------------------------------------------
// TDB2Writer

std::string TDB2Writer::GetTruncateStatement() const {
  return FSqlCreator->GetTruncateSql() + " immediate";
}

}  // namespace lumbrix
