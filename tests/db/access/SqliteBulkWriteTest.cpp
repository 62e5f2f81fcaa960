// lumbrix-test-labels: sqlite
// The SQLite connection's settings for an import: the write-ahead log while it runs, and the
// database as it was afterwards; nothing changed where the log cannot be used safely.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;

class SqliteBulkWriteTest : public ::testing::Test {
 protected:
  SqliteBulkWriteTest() {
    Connection.SetProviderName("SQLite");
    Connection.SetDatabase(Database());
  }

  std::string Database() const { return Dir.File("bulk.db"); }

  std::string Pragma(const std::string& name) {
    TDBQuery query;
    query.SetConnection(&Connection);
    query.SetSQL("PRAGMA main." + name);
    query.Open();
    return query.Fields(0).AsString();
  }

  void Exec(const std::string& sql) {
    TDBQuery query;
    query.SetConnection(&Connection);
    query.SetSQL(sql);
    query.Execute();
  }

  // Writes one committed row in a transaction, as the database writer does.
  void WriteRow() {
    Connection.StartTransaction();
    Exec("insert into t values (1)");
    Connection.Commit();
  }

  test::TempDir Dir;
  TDBConnection Connection;
};

TEST_F(SqliteBulkWriteTest, ImportRunsInTheLogAndLeavesTheJournalModeAsItWas) {
  Connection.Connect();
  Exec("create table t (a integer)");
  ASSERT_EQ(Pragma("journal_mode"), "delete");
  Connection.BeginBulkWrite();
  EXPECT_EQ(Pragma("journal_mode"), "wal");
  EXPECT_EQ(Pragma("synchronous"), "1");
  WriteRow();
  EXPECT_TRUE(fs::exists(Database() + "-wal"));
  Connection.EndBulkWrite();
  EXPECT_EQ(Pragma("journal_mode"), "delete");
  EXPECT_EQ(Pragma("synchronous"), "2");
  EXPECT_FALSE(fs::exists(Database() + "-wal"));
  Connection.Disconnect();
  // The committed row is in the database file itself, for any other reader.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "select count(*) from t", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(SqliteBulkWriteTest, ADatabaseAlreadyInTheLogStaysThere) {
  Connection.Connect();
  Exec("create table t (a integer)");
  Exec("PRAGMA journal_mode=WAL");
  Connection.BeginBulkWrite();
  WriteRow();
  Connection.EndBulkWrite();
  EXPECT_EQ(Pragma("journal_mode"), "wal");
}

// Links planted beside the database lead nowhere: at the shared-memory index's name the
// import keeps its rollback journal; at the log's name SQLite itself refuses the database.
TEST_F(SqliteBulkWriteTest, PlantedLinksBesideTheDatabaseAreNotFollowed) {
  struct TCase {
    const char* Side;
    bool Refused;
  };
  for (const TCase& c : {TCase{"-shm", false}, TCase{"-wal", true}}) {
    SCOPED_TRACE(c.Side);
    const std::string victim = Dir.File(std::string("victim") + c.Side);
    test::WriteWholeFile(victim, "VICTIM");
    Connection.Connect();
    Exec("create table if not exists t (a integer)");
    fs::create_symlink(victim, Database() + c.Side);
    bool refused = false;
    try {
      Connection.BeginBulkWrite();
      EXPECT_EQ(Pragma("journal_mode"), "delete");
      WriteRow();
      Connection.EndBulkWrite();
    } catch (const EDBError& e) {
      refused = true;
      EXPECT_NE(std::string(e.what()).find("unable to open"), std::string::npos) << e.what();
    }
    EXPECT_EQ(refused, c.Refused);
    EXPECT_EQ(test::ReadWholeFile(victim), "VICTIM");
    Connection.Disconnect();
    fs::remove(Database() + c.Side);
  }
}

TEST_F(SqliteBulkWriteTest, AnotherReaderKeepsTheLogAndIsToldAbout) {
  Connection.Connect();
  Exec("create table t (a integer)");
  Connection.BeginBulkWrite();
  WriteRow();
  // A second program reading the database while the import runs: leaving the log needs the
  // database to itself.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Database().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "select count(*) from t", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  sqlite3_busy_timeout(other, 0);
  try {
    Connection.EndBulkWrite();
    ADD_FAILURE() << "no error while another connection reads";
  } catch (const EDBError& e) {
    EXPECT_NE(std::string(e.what()).find("stays in journal mode WAL"), std::string::npos)
        << e.what();
  }
  sqlite3_finalize(st);
  sqlite3_close(other);
  EXPECT_EQ(Pragma("journal_mode"), "wal");
}

}  // namespace
}  // namespace lumbrix
