#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/FieldType.h"
#include "db/access/DBParamArray.h"
#include "db/writer/ChildTableNames.h"
#include "source/json/ArrayChildren.h"

namespace lumbrix {

class TBatchStatement;
class TChildTableOptions;
class TDBConnection;
class TDBQuery;
class TDBTableStruct;
class TJsonReader;
class EDBError;
class TOneByOneExecutor;
class TSqlCreator;
class TTableCreator;
class TTableInfo;
class TWriteOutcomeSink;

// Writes the arrays of each JSON record into child tables beside the database writer's own
// row, with the record and its child rows as one unit: either all of them are written or
// none, and commits fall only between records.
//
// Keys: every child row carries the parent's root value, the update key's value (column
// ROOT_<key>; Update and Upsert need one, Append and Replace use it when the session names
// one) or else a 64-bit record id this writer gives each record
// (RECORD_ID in the parent, ROOT_RECORD_ID in the children; ids continue after the
// largest in the parent table, read once per run), and its 0-based position at each array
// level (IDX1, IDX2, ...). Update and Upsert replace a record's child rows as a set: they
// are deleted by the root value, then the new elements inserted, so an element put at the
// front does not rewrite the others one by one.
//
// Values are converted as each record comes, so that a record's bad value is its own error
// at once, and kept in parameter arrays, a table's rows after each other. The records are
// sent to the database when a batch of the commit interval is full (or on Flush): the
// parents, then the old child rows deleted by root values many at a time, then each table's
// rows in parameter arrays, then the commit. When anything of a batch fails, the batch is
// rolled back and its records sent one at a time until the failing one is found; it is
// reported to the sink (with the JSON path, table and column of a failing child row), and the
// others are written. A full batch is sent on a second thread while the next one is kept
// (unless LUMBRIX_THREADS=1); a batch that fails there is settled on the calling thread, so
// that the sink hears of every record there, in order.
//
// The transaction belongs to this writer: the executors of the parent and of every child
// table only convert values. Called from one thread (the record is read from the reader's
// current document).
class TChildTableWriter {
 public:
  // None are owned; the options receive the names chosen for new arrays.
  TChildTableWriter(TChildTableOptions& options, TDBTableStruct& parent, TDBConnection& connection);
  ~TChildTableWriter();
  TChildTableWriter(const TChildTableWriter&) = delete;
  TChildTableWriter& operator=(const TChildTableWriter&) = delete;

  // Learns the child tables from the source's first records (the reader is left on any
  // record: the run goes to the first one after), names them, adds the record id to the
  // parent's written fields when there is no update key, and checks that every table exists,
  // creating the missing ones when the options ask so. Raises before anything is written,
  // with the proposed CREATE TABLE statements of the tables that are missing.
  void Prepare(TJsonReader& reader);
  // The reader of the next file of a set (its tables are those learnt from the first).
  void SetReader(TJsonReader& reader) { FReader = &reader; }
  // Replace: empties the child tables, deepest first; the parent is emptied after them.
  void ClearTables();
  // Not owned; set before Start, which refuses to go without it.
  void SetOutcomeSink(TWriteOutcomeSink* sink) { FSink = sink; }
  bool DefersWrites() const { return FSink != nullptr; }
  // After the parent's executor is prepared, with its transaction left to this writer; the
  // query is the one it executes.
  void Start(TOneByOneExecutor& parent, TDBQuery& parentQuery, const TSqlCreator& parentCreator);
  // The parent's value as the row loop sets it: the root value of the children.
  void SetParentValue(int index, std::string_view value);
  // Takes the parent row (its values bound already) and the record's child rows. Raises
  // ERecordWriteError, with nothing of the record kept, for a record whose child rows cannot
  // be read or converted.
  void WriteRecord(int recordIndex);
  // Sends and commits the records kept.
  void Flush();
  // Commits what is left and reports members no column took.
  void Finish();
  // Records written or kept since the last commit.
  int Uncommitted() const;
  void RollbackUncommitted();

  struct TMissingTable {
    std::string Name;
    std::vector<std::string> Statements;  // CREATE TABLE, then CREATE INDEX
  };
  // The child tables Prepare would find missing, with the statements it would create them
  // with; learnt, keyed and named as Prepare does (and raising as it does, for a parent
  // without the column of its record id), but nothing is written or created. The options
  // receive the names chosen, as with Prepare.
  std::vector<TMissingTable> MissingTables(TJsonReader& reader);

  // The CREATE TABLE and CREATE INDEX statements proposed for a child table.
  std::string ProposedSql(std::size_t table) const;
  std::size_t TableCount() const { return FTables.size(); }
  const std::string& TableName(std::size_t table) const;

 private:
  struct TTable;
  // A record since the last commit: its parent row is row `unit` of its batch's ParentRows,
  // its rows of table t are First[t] .. First[t] + Count[t] of the batch's Rows[t].
  struct TUnit {
    std::string Root;
    std::vector<char> Clear;
    std::vector<std::size_t> First;
    std::vector<std::size_t> Count;
    bool Failed = false;
    bool Found = true;  // Update: the parent row was there
  };
  // The records of one transaction, their values converted; entries are reused.
  struct TBatch {
    enum class TOutcome { Idle, Sending, Written, Failed };

    TDBParamArray ParentRows;
    std::vector<TUnit> Units;
    std::size_t UnitCount = 0;
    std::size_t FailedCount = 0;
    std::vector<TDBParamArray> Rows;
    // The positions of each row (Level per row): the path of a row that fails later.
    std::vector<std::vector<std::int64_t>> Indexes;
    // Set by MarkSuperseded for a batch where a root comes twice: by unit * tables + table,
    // whether the unit's rows of the table are written (a later record of the root replaces
    // them).
    std::vector<char> Takes;
    std::vector<const std::string*> Roots;  // scratch of SendDeletes
    // Handed to the sending thread and not settled yet (the window thread's own).
    bool InFlight = false;
    // Guarded by FMutex.
    TOutcome Outcome = TOutcome::Idle;
    std::exception_ptr Fatal;

    void Reset();
  };

  void Plan(TJsonReader& reader);
  void Learn(TJsonReader& reader);
  void ChooseRoot();
  void NameTables();
  void CheckTables();
  void BuildTableInfo(std::size_t table, TTableInfo& info) const;
  std::vector<std::string> CreateStatements(std::size_t table) const;
  void OpenTables();
  void KeepRecord(int recordIndex);
  void KeepChildRow(TBatch& batch, std::size_t t, std::size_t row, int recordIndex);
  void ForgetLastUnit();
  void SendUnits(TBatch& batch, std::size_t first, std::size_t end, bool oneRowAtATime);
  void SendParents(TBatch& batch, std::size_t first, std::size_t end);
  void FindParents(TBatch& batch, std::size_t first, std::size_t end);
  void SendDeletes(TBatch& batch, std::size_t t, std::size_t first, std::size_t end);
  void SendChildRows(TBatch& batch, std::size_t t, std::size_t first, std::size_t end,
                     bool oneRowAtATime);
  void SendChildRow(TBatch& batch, std::size_t t, std::size_t row);
  void MarkSuperseded(TBatch& batch, std::size_t first, std::size_t end);
  bool Takes(const TBatch& batch, std::size_t unit, std::size_t table) const;
  void SendKept(TBatch& batch, std::size_t& dropped, bool failed);
  bool TrySendFrom(TBatch& batch, std::size_t first);
  std::size_t SendOneAtATime(TBatch& batch, std::size_t first, std::size_t& dropped);
  void Restart(TBatch& batch, std::size_t replayEnd);
  void HandOver();
  void WorkerLoop();
  TBatch::TOutcome WaitForSent(std::exception_ptr& fatal);
  bool SettleSent();
  void StopWorker();
  [[noreturn]] void RaiseWithStatement(const std::string& statement, const EDBError& e) const;
  [[noreturn]] void RaiseEnded(const std::exception& error) const;
  [[noreturn]] void ChildValueError(std::size_t table, std::size_t row, std::size_t field,
                                    const std::exception& error) const;
  void Commit(bool startNext);
  bool IsFatal(const std::exception& error) const;
  std::string ParentKeyDBType() const;

  TChildTableOptions& FOptions;
  TDBTableStruct& FParent;
  TDBConnection& FConnection;
  std::unique_ptr<TTableCreator> FCreator;
  TChildTableNames FNames;
  TArrayChildren FChildren;
  TJsonReader* FReader = nullptr;
  TWriteOutcomeSink* FSink = nullptr;
  TOneByOneExecutor* FParentExecutor = nullptr;
  TDBQuery* FParentQuery = nullptr;
  std::unique_ptr<TDBQuery> FParentSend;
  std::unique_ptr<TBatchStatement> FParentStatement;
  std::unique_ptr<TDBQuery> FFindParents;  // Update: which roots have their parent row
  TFieldType FParentKeyType = ftUnknown;
  std::vector<std::unique_ptr<TTable>> FTables;

  bool FReplacesSets = false;  // Update, Upsert
  bool FUpdatesOnly = false;   // Update: a record without its parent row writes no children
  bool FUsesRecordId = false;
  int FRootField = -1;
  std::string FRootKey;     // the parent's key field, or RECORD_ID
  std::string FRootColumn;  // ROOT_ + FRootKey
  std::int64_t FNextId = 0;
  int FCommitCount = 1000;
  bool FOneRowAtATime = false;
  char FIdText[24] = {};
  std::string FRootValue;

  // The records being kept, and those handed to the sending thread.
  std::unique_ptr<TBatch> FBatch;
  std::unique_ptr<TBatch> FSent;
  bool FUsesWorker = false;
  std::thread FWorker;
  std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FSettled;
  bool FStopWorker = false;  // guarded by FMutex
};

}  // namespace lumbrix
