// lumbrix-test-labels: sqlite
// The same import run with one thread (LUMBRIX_THREADS=1) and with the records written on a
// second thread, into a real SQLite database: every kind of bad row, error limits, a set of
// files and a stop leave the same table, the same bad-row files and the same run lines.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Startup.h"
#include "db/access/DBConnection.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "session/ConvertSession.h"
#include "session/ConvertSessionExecutor.h"
#include "session/Outputer.h"
#include "session/SessionObjectFactory.h"
#include "support/DBTestSupport.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;

// SQLite keeps any text in a VARCHAR column: the check refuses a long name as DB2 would.
const char* const kCreateTable =
    "CREATE TABLE ACC (ID INTEGER PRIMARY KEY, NAME VARCHAR(20) CHECK (length(NAME) <= 20), "
    "AMOUNT INTEGER, BORN DATE)";

// Record n of a source whose bad records fall among the first ones (written before the
// second thread starts), at batch and commit edges, and every few dozen records after.
std::string Record(int file, int n) {
  const int id = file * 100000 + n;
  std::string name = "\"n" + std::to_string(id) + "\"";
  std::string amount = std::to_string(n % 1000);
  std::string born = "2001-01-05";
  int key = id;
  const int kind = (n == 2 || n == 258 || n == 1000 || n % 97 == 0)   ? 1
                   : (n == 4 || n == 21 || n == 999 || n % 89 == 0)   ? 2
                   : (n == 6 || n == 256 || n == 1001 || n % 83 == 0) ? 3
                   : (n == 9 || n == 22 || n % 79 == 0)               ? 4
                   : (n == 15 || n == 257 || n % 73 == 0)             ? 5
                                                                      : 0;
  switch (kind) {
    case 1:
      key = id - 1;  // duplicate key: refused by the database
      break;
    case 2:
      name = "\"a name much longer than twenty\"";  // refused by the table's check
      break;
    case 3:
      amount = "\"12x\"";  // no number
      break;
    case 4:
      return "{\"id\":" + std::to_string(id) + ",\"name\":oops}\n";  // no JSON
    case 5:
      born = "2001-02-30";  // no date
      break;
  }
  return "{\"id\":" + std::to_string(key) + ",\"name\":" + name + ",\"amount\":" + amount +
         ",\"born\":\"" + born + "\"}\n";
}

std::string SourceText(int file, int records) {
  std::string text;
  for (int n = 1; n <= records; ++n)
    text += Record(file, n);
  return text;
}

// The run's lines without the times they hold.
class TLinesOutputer : public TLogConvertOutputer {
 public:
  void Output(std::string_view text) override {
    static const std::regex elapsed("Elapsed: [0-9:.]+");
    Lines.push_back(std::regex_replace(std::string(text), elapsed, "Elapsed: -"));
  }
  std::vector<std::string> Lines;
  // Stops the run once this many rows were passed (written or failed); 0 never.
  std::int64_t StopAt = 0;
  TConvertSessionExecutor* Executor = nullptr;

 protected:
  void DoProgress(TConvertStatus& status) override {
    TLogConvertOutputer::DoProgress(status);
    if (StopAt > 0 && status.ConvertedRows + status.ErrorCount >= StopAt) {
      StopAt = 0;
      Executor->Stop();
    }
  }
};

struct TRunResult {
  std::vector<std::string> Table;
  std::vector<std::string> BadFiles;
  std::vector<std::string> Lines;
};

class WriteThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunUnitStartup();
    const char* argv[] = {"/usr/bin/lumbrix"};
    TApp::SetCommandLine(1, argv);
    ASSERT_NE(TLumbrix::CreateApp(), nullptr);
    TDBConvertApp& app = TDBConvertApp::GetDBConvertApp();
    app.ReplaceDestDBType("Sqlite");
    Connection.SetProviderName("SQLite");
    Connection.SetDatabase(Database());
    Connection.Connect();
    test::Exec(Connection, kCreateTable);
    TNameValueList params;
    params.Add("database", Database());
    ASSERT_TRUE(app.DestDBFactory()->GetLogon().LogonViaCmd(params));
  }

  void TearDown() override {
    unsetenv("LUMBRIX_THREADS");
    TApp::FreeApp();
  }

  std::string Database() const { return Dir.File("acc.db"); }

  // A one-file session, or with several files a session over the folder "in".
  std::string WriteSession(int files, int records, int errorsToAllow) {
    fs::create_directories(Dir.File("in"));
    for (int f = 1; f <= files; ++f)
      test::WriteWholeFile(Dir.File("in/acc" + std::to_string(f) + ".json"),
                           SourceText(f, records));
    const bool set = files > 1;
    const std::string session = Dir.File(set ? "acc.jin" : "acc.jif");
    test::WriteWholeFile(
        session, std::string("[Load]\nConvertType=") +
                     (set ? "JsonSetToTable\nSourceType=JsonSet\nDataFolder=in\nFilter=*.json\n"
                          : "JsonToTable\nSourceType=Json\nSourceFile=in/acc1.json\n") +
                     "DestType=Table\nDataItem=[]\nSublevel=1\nDestTable=ACC\n"
                     "DestFields=ID**|NAME**|AMOUNT**|BORN**\nErrorsToAllow=" +
                     std::to_string(errorsToAllow) + "\n");
    return session;
  }

  TRunResult Run(const std::string& sessionFile, bool oneThread, std::int64_t stopAt = 0) {
    if (oneThread)
      setenv("LUMBRIX_THREADS", "1", 1);
    else
      unsetenv("LUMBRIX_THREADS");
    test::Exec(Connection, "DELETE FROM ACC");
    for (const auto& entry : fs::directory_iterator(Dir.File("in")))
      if (entry.path().string().ends_with("_bad.txt"))
        fs::remove(entry.path());
    std::unique_ptr<TConvertSession> session =
        TConvertApp::GetConvertApp().SessionObjectFactory().LoadSession(sessionFile);
    TConvertSessionExecutor executor;
    TLinesOutputer out;
    out.StopAt = stopAt;
    out.Executor = &executor;
    executor.SetSession(session.get());
    executor.SetOutputer(&out);
    EXPECT_TRUE(executor.Execute());
    TRunResult result;
    result.Lines = out.Lines;
    result.Table = TableRows();
    for (int f = 1; f <= 3; ++f) {
      const std::string bad = Dir.File("in/acc" + std::to_string(f) + "_bad.txt");
      result.BadFiles.push_back(fs::exists(bad) ? test::ReadWholeFile(bad) : "");
    }
    return result;
  }

  // Every row in the order written, each value as SQLite quotes it.
  std::vector<std::string> TableRows() const {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(db,
                           "SELECT quote(ID) || ',' || quote(NAME) || ',' || quote(AMOUNT) || "
                           "',' || quote(BORN) FROM ACC ORDER BY rowid",
                           -1, &st, nullptr),
        SQLITE_OK);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }

  void ExpectSameRuns(const std::string& sessionFile, std::int64_t stopAt = 0) {
    const TRunResult one = Run(sessionFile, true, stopAt);
    const TRunResult two = Run(sessionFile, false, stopAt);
    ASSERT_FALSE(one.Table.empty());
    ASSERT_FALSE(one.BadFiles[0].empty());
    EXPECT_EQ(one.Table, two.Table);
    EXPECT_EQ(one.BadFiles, two.BadFiles);
    EXPECT_EQ(one.Lines, two.Lines);
  }

  test::ScopedUserHome Home;
  test::TempDir Dir;
  TDBConnection Connection;
};

TEST_F(WriteThreadsTest, BadRowsOfEveryKindGiveTheSameRun) {
  ExpectSameRuns(WriteSession(1, 3000, 0));
}

// The limit is passed by each kind of error in turn, among the first records and later.
TEST_F(WriteThreadsTest, ErrorLimitsStopTheRunAtTheSameRow) {
  for (int limit : {1, 2, 4, 6, 9, 12, 13, 20, 25, 40}) {
    SCOPED_TRACE("ErrorsToAllow=" + std::to_string(limit));
    ExpectSameRuns(WriteSession(1, 3000, limit));
  }
}

TEST_F(WriteThreadsTest, AFileSetGivesTheSameRun) {
  for (int limit : {0, 30}) {
    SCOPED_TRACE("ErrorsToAllow=" + std::to_string(limit));
    ExpectSameRuns(WriteSession(3, 1500, limit));
  }
}

TEST_F(WriteThreadsTest, AStopEndsTheRunAtTheSameRow) {
  for (std::int64_t stopAt : {10, 700, 2100}) {
    SCOPED_TRACE("stop at " + std::to_string(stopAt));
    const TRunResult one = Run(WriteSession(1, 3000, 0), true, stopAt);
    EXPECT_NE(std::find(one.Lines.begin(), one.Lines.end(), "Stopped"), one.Lines.end());
    ExpectSameRuns(WriteSession(1, 3000, 0), stopAt);
  }
}

}  // namespace
}  // namespace lumbrix
