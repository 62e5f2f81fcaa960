#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/DataWriter.h"

namespace lumbrix {

class EDBError;
class TChildTableOptions;
class TChildTableWriter;
class TDBConnection;
class TDBQuery;
class TDBWriteExecutor;
class TSqlCreator;
class TTableStruct;

// A writer into a database table: the destination structure (not owned; the table
// destination options keep it) and the statement creator over it (owned).
class TDBWriter : public TDataWriter {
 public:
  TDBWriter();
  ~TDBWriter() override;

  virtual void SetConnection(TDBConnection* connection) = 0;
  void SetTableStruct(TTableStruct* table);
  TTableStruct* TableStruct() const { return FTableStruct; }
  TSqlCreator& SqlCreator() { return *FSqlCreator; }

  const std::vector<std::string>& GetFieldNames() override;
  bool NeedsInitBySourceTableStruct() override { return false; }
  bool NeedsSourceSample() override;
  void ReadSourceSample(const TSampleRows& samples) override;
  std::string GetLoadType() const;
  // Not owned; with array levels chosen the arrays of JSON records go into child tables.
  void SetChildTableOptions(TChildTableOptions* options) { FChildOptions = options; }
  void SetSourceReader(TDataReader* reader) override { FSourceReader = reader; }

 protected:
  TTableStruct* FTableStruct = nullptr;
  TChildTableOptions* FChildOptions = nullptr;
  TDataReader* FSourceReader = nullptr;
  std::unique_ptr<TSqlCreator> FSqlCreator;
};

// Writes through one query on the destination connection and a write executor. For a set of
// files BeforeWork runs at the first file and AfterWork at the last, so one prepared
// statement and one sequence of transactions span the set.
class TUniDBWriter : public TDBWriter {
 public:
  TUniDBWriter();
  ~TUniDBWriter() override;

  void SetConnection(TDBConnection* connection) override;
  // The later files of a set hand over their readers while the work stays open.
  void SetSourceReader(TDataReader* reader) override;
  void BeforeWork() override;
  void AfterWork() override;
  void SetValue(int index, std::string_view value) override;
  // Raises the statement text and the database's message; the record is not counted.
  void Write() override;
  // A database failure that says the connection is lost, or after which the driver knows it
  // to be dead.
  bool IsFatalWriteError(const std::exception& error) const override;
  bool IsConnectionLostError(const std::exception& error) const override;
  std::int64_t UncommittedRecordCount() const override;
  void RollbackUncommitted() override;
  std::string GetDescription() override;
  bool DefersWrites() const override;
  void SetOutcomeSink(TWriteOutcomeSink* sink) override { FOutcomeSink = sink; }
  void FlushWrites() override;

  // Records written since BeforeWork.
  int RecordIndex() const { return FRecordIndex; }
  TDBQuery& Query() { return *FQuery; }

 protected:
  virtual void ChooseExecutorKind() { FExecutorKind = "one_by_one"; }
  virtual void DoBeforeWork() {}
  virtual void DoBeforeCreateExecutor() {}
  virtual void DoAfterWork() {}
  // The statement that empties the table for "Replace" before the DELETE fallback; empty
  // for a kind without one.
  virtual std::string GetTruncateStatement() const;

  bool FWorkSkipped = false;
  std::string FExecutorKind;

 private:
  void ClearTable();
  // The child writer when the options choose array levels; raises what keeps it from writing.
  std::unique_ptr<TChildTableWriter> MakeChildWriter();
  void ExecuteText(const std::string& statement);
  [[noreturn]] void RaiseWriteError(const EDBError& e) const;

  // Counts the kept records an array executor reports failed or dropped, so that
  // FRecordIndex keeps counting records written, and passes the report on.
  class TOutcomeCounter;

  std::unique_ptr<TDBWriteExecutor> FExecutor;
  std::unique_ptr<TDBQuery> FQuery;
  // Set while child tables are written: it then decides the transactions and keeps the
  // parent rows FExecutor converts, to send them with their child rows.
  std::unique_ptr<TChildTableWriter> FChildWriter;
  int FRecordIndex = 0;
  TWriteOutcomeSink* FOutcomeSink = nullptr;
  std::unique_ptr<TOutcomeCounter> FOutcomeCounter;
};

// DB2: TRUNCATE needs IMMEDIATE and must open its unit of work, so the open transaction is
// committed first; the DELETE fallback stays for tables that refuse it. Records go in
// parameter arrays where the connection takes them.
class TDB2Writer : public TUniDBWriter {
 protected:
  void ChooseExecutorKind() override { FExecutorKind = "array"; }
  std::string GetTruncateStatement() const override;
};

// The embedded SQLite kind: it has no TRUNCATE, so "Replace" empties with DELETE. The work
// runs with the connection's bulk-write settings (commits that do not wait for the disk).
class TSqliteWriter : public TUniDBWriter {
 protected:
  void ChooseExecutorKind() override;
  std::string GetTruncateStatement() const override { return {}; }
  void DoBeforeWork() override;
  void DoAfterWork() override;
};

}  // namespace lumbrix
