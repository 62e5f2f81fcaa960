#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/DBTypes.h"

namespace lumbrix {

class TDBConnection;
class TDBHelper;
class TDBParam;
class TDBQuery;
class TSqlCreator;
class TWriteOutcomeSink;

// Executes the write statement of a database writer for every record. The query, the field
// names and the statement creator belong to the writer and outlive the executor.
class TDBWriteExecutor {
 public:
  virtual ~TDBWriteExecutor();

  // An executor may keep records after Execute and send them later (DefersWrites); it then
  // tells the sink how each fared, and Flush sends what it keeps.
  void SetOutcomeSink(TWriteOutcomeSink* sink) { FOutcomeSink = sink; }
  virtual bool DefersWrites() const { return false; }
  virtual void Flush() {}

  void SetSqlCreator(TSqlCreator* creator) { FSqlCreator = creator; }
  void SetFieldNames(const std::vector<std::string>* names) { FFieldNames = names; }

  virtual void Prepare() = 0;
  virtual void Finish() = 0;
  virtual void Execute(int recordIndex) = 0;
  virtual void SetValue(int recordIndex, int fieldIndex, std::string_view value) = 0;
  virtual void SetDataSet(TDBQuery* query) { FDataSet = query; }
  // Records of earlier Execute calls that the open transaction holds: lost with it when the
  // connection goes.
  virtual int UncommittedRecordCount() const { return 0; }
  // After a failure that ended the open transaction: rolls back what may be left of it, so
  // that no later commit keeps records already given up, and starts a new one.
  virtual void RollbackUncommitted() {}

 protected:
  TDBQuery* FDataSet = nullptr;
  const std::vector<std::string>* FFieldNames = nullptr;
  TSqlCreator* FSqlCreator = nullptr;
  TWriteOutcomeSink* FOutcomeSink = nullptr;
};

// One prepared statement, values bound per record with a conversion by field type, one
// execute per record, and a commit after every GetCommitCount (1000) records. A failing
// record raises and leaves the transaction open for the records after it.
class TOneByOneExecutor : public TDBWriteExecutor {
 public:
  TOneByOneExecutor();
  ~TOneByOneExecutor() override;

  void Prepare() override;
  void Finish() override;
  void Execute(int recordIndex) override;
  void SetValue(int recordIndex, int fieldIndex, std::string_view value) override;
  void SetDataSet(TDBQuery* query) override;

  int CommitCount() const { return FCommitCount; }
  // Off: the caller starts, commits and rolls back the transactions, so that a commit never
  // falls between the rows it writes as one (a record and its child rows).
  void SetOwnsTransaction(bool value) { FOwnsTransaction = value; }
  int UncommittedRecordCount() const override { return FUncommitted; }
  void RollbackUncommitted() override;

 protected:
  void ConvertValue(int recordIndex, int index, std::string_view value);
  void SetTypedNull(TDBParam& p, TFieldType type);
  void SetInteger(int index, TDBParam& p, TFieldType type, std::string_view value);
  void SetFloat(int index, TDBParam& p, TFieldType type, std::string_view value);
  void CheckDecimalFits(int index, std::string_view value, const std::string& plain) const;
  void SetLargeObject(TDBParam& p, TFieldType type, std::string_view value);
  const std::string& StatementText() const;
  void CommitBatch(TDBConnection& connection);

  int FCommitCount = 1000;
  bool FOwnsTransaction = true;
  int FCurrentRecord = 0;
  int FUncommitted = 0;
  std::string FDateLog;
  std::string FProviderName;
  bool FUseUnicode = false;
  std::unique_ptr<TDBHelper> FDBHelper;
  std::vector<TDBParam*> FParams;
  std::vector<TFieldType> FFieldTypes;
};

}  // namespace lumbrix
