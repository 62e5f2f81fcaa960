#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/writer/ChildTableNames.h"
#include "source/json/ArrayChildren.h"

namespace lumbrix {

class TChildTableOptions;
class TDBConnection;
class TDBQuery;
class TDBTableStruct;
class TJsonReader;
class TOneByOneExecutor;
class TTableCreator;
class TTableInfo;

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
// The transaction belongs to this writer: the executors of the parent and of every child
// table leave it alone. When a child row fails, the transaction is rolled back and the
// records written since the last commit are written again, so the failing record is found
// nowhere; it is raised as ERecordWriteError naming the JSON path, table and column of the
// failing value. Main thread only (the record is read from the reader's current document).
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
  // After the parent's executor is prepared, with its transaction left to this writer; the
  // query is the one it executes.
  void Start(TOneByOneExecutor& parent, TDBQuery& parentQuery);
  // The parent's value as the row loop sets it: kept to write the record again after a
  // rollback, and the root value of the children.
  void SetParentValue(int index, std::string_view value);
  // Writes the parent row (its values bound already) and the record's child rows.
  void WriteRecord(int recordIndex);
  // Commits what is left and reports members no column took.
  void Finish();
  // Records written since the last commit.
  int Uncommitted() const { return static_cast<int>(FUnitCount); }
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
  struct TUnit {
    std::vector<std::string> Parent;
    std::string Root;
    std::vector<char> Clear;
    std::size_t FirstRow = 0;
    std::size_t RowCount = 0;
  };
  struct TRowRef {
    std::size_t Table = 0;
    std::size_t SourceRow = 0;
    std::size_t FirstCell = 0;
  };

  void Plan(TJsonReader& reader);
  void Learn(TJsonReader& reader);
  void ChooseRoot();
  void NameTables();
  void CheckTables();
  void BuildTableInfo(std::size_t table, TTableInfo& info) const;
  std::vector<std::string> CreateStatements(std::size_t table) const;
  void OpenTables();
  std::string& NextCell();
  TUnit& BuildUnit();
  void ExecuteUnit(const TUnit& unit, bool first, int recordIndex, std::size_t& done);
  void WriteRow(const TUnit& unit, const TRowRef& row, bool first, int recordIndex);
  [[noreturn]] void ChildValueError(const TRowRef& row, std::size_t field,
                                    const std::exception& error) const;
  void RollbackAndReplay(int recordIndex);
  void Commit(bool startNext);
  void ResetUnits();
  bool IsFatal(const std::exception& error) const;
  std::string ParentKeyDBType() const;

  TChildTableOptions& FOptions;
  TDBTableStruct& FParent;
  TDBConnection& FConnection;
  std::unique_ptr<TTableCreator> FCreator;
  TChildTableNames FNames;
  TArrayChildren FChildren;
  TJsonReader* FReader = nullptr;
  TOneByOneExecutor* FParentExecutor = nullptr;
  TDBQuery* FParentQuery = nullptr;
  std::vector<std::unique_ptr<TTable>> FTables;

  bool FReplacesSets = false;  // Update, Upsert
  bool FUpdatesOnly = false;   // Update: a record without its parent row writes no children
  bool FUsesRecordId = false;
  int FRootField = -1;
  std::string FRootKey;     // the parent's key field, or RECORD_ID
  std::string FRootColumn;  // ROOT_ + FRootKey
  std::int64_t FNextId = 0;
  int FCommitCount = 1000;
  bool FUsesTransactions = true;
  char FIdText[24] = {};

  std::vector<std::string> FParentValues;
  // The records since the last commit; entries and cells are reused.
  std::vector<TUnit> FUnits;
  std::size_t FUnitCount = 0;
  std::vector<TRowRef> FRows;
  std::size_t FRowCount = 0;
  std::vector<std::string> FCells;
  std::size_t FCellCount = 0;
};

}  // namespace lumbrix
