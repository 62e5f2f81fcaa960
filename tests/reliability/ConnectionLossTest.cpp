// lumbrix-test-labels: db2rig slow
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/StrUtils.h"
#include "support/ChildProcess.h"
#include "support/Db2Rig.h"
#include "support/Db2RigSql.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;

constexpr int kRecordCount = 200000;
constexpr int kCommitInterval = 1000;
// How many committed rows the server must hold before its session is ended.
constexpr int kRowsBeforeLoss = 3000;

// The server ends the program's session in the middle of an import (as an operator or a
// fail-over would). The item must fail with the database's message, keep the rows committed
// before, and not take every later record for a bad row.
class ConnectionLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rig = test::LoadDb2Rig();
    ASSERT_TRUE(Rig) << test::Db2RigMissingMessage();
    // PostgreSQL cuts names at 63 characters (with a notice): the test's name is shortened.
    Schema =
        "loss_" +
        LowerCase(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 40);
    test::RunRigSql(*Rig, "drop schema if exists " + Schema + " cascade; create schema " + Schema +
                              "; create table " + Schema +
                              ".r_orders (id integer primary key, name varchar(40));");
  }
  void TearDown() override {
    if (Rig)
      test::RunRigSql(*Rig, "drop schema if exists " + Schema + " cascade;");
  }

  std::vector<std::string> Arguments(const std::string& session) const {
    return {"session=" + session,
            "db2_username=" + Rig->User,
            "db2_password=" + Rig->Password,
            "db2_server=" + Rig->Dsn,
            "db2_port=50000",
            "logfile=" + Log()};
  }
  std::string Log() const { return Dir.File("run.log"); }
  std::string LogText() const { return fs::exists(Log()) ? ReadWholeFile(Log()) : ""; }

  void WriteSession(const std::string& name, const std::string& keys) {
    test::WriteFileCreatingFolders(
        Dir.File(name), test::IdNameRigSession(name, Schema, "ErrorsToAllow=0\n" + keys));
  }

  long long CommittedRows() const {
    return std::stoll(test::RunRigSql(*Rig, "select count(*) from " + Schema + ".r_orders"));
  }

  // Ends every session of the rig's database but the one asking; the rig's tests run one at
  // a time, so that is the program's. Returns how many were ended.
  int TerminateProgramSessions() const {
    return std::stoi(test::RunRigSql(
        *Rig,
        "select count(pg_terminate_backend(pid)) from pg_stat_activity where datname = "
        "current_database() and pid <> pg_backend_pid() and backend_type = 'client backend'"));
  }

  // Starts the program on the session, ends its server session once kRowsBeforeLoss rows are
  // committed, and waits for its end (killing it, and failing, when it hangs).
  void RunAndLoseConnection(const std::string& session) {
    test::TChildProcess child;
    child.Start(LUMBRIX_EXE, Arguments(session), Dir.Path().string(), Dir.File("screen.txt"));
    const auto start = std::chrono::steady_clock::now();
    while (child.Running() && CommittedRows() < kRowsBeforeLoss &&
           std::chrono::steady_clock::now() - start < std::chrono::minutes(3))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(child.Running()) << "the run ended before the connection was lost\n" << LogText();
    RowsAtLoss = CommittedRows();
    ASSERT_GE(TerminateProgramSessions(), 1);
    const auto lost = std::chrono::steady_clock::now();
    while (child.Running() && std::chrono::steady_clock::now() - lost < std::chrono::minutes(2))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool hung = child.Running();
    child.Kill(SIGKILL);
    ASSERT_FALSE(hung) << "the program still runs two minutes after losing its connection\n"
                       << LogText();
    ExitCode = child.ExitCode();
    // Under the sanitizers a report would also give a non-zero exit code: none may hide there.
    EXPECT_FALSE(test::HasSanitizerReport(ReadWholeFile(Dir.File("screen.txt"))));
  }

  // The item failed with the driver's message for a lost connection, and no record was
  // taken for a bad one on the way.
  static void ExpectConnectionLossReported(const std::string& log) {
    const std::size_t failed = log.find("] Convert Failed\n");
    ASSERT_NE(failed, std::string::npos) << log;
    // psqlODBC says so with 08S01, or first fails its statement's savepoint (HY000), to which
    // the writer adds that the connection is lost; in the middle of an array it passes on the
    // server's own 57P01 ("terminating connection due to administrator command").
    const std::size_t said =
        std::min({log.find("(SQLSTATE 08", failed), log.find("(SQLSTATE 57P01", failed),
                  log.find("The connection to the database is lost.", failed)});
    EXPECT_NE(said, std::string::npos) << log;
    EXPECT_EQ(log.find("Write Data Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Maxinum error count"), std::string::npos) << log;
  }

  // The batches committed before the loss stay, and are exactly what the log reports: the
  // records of the transaction the server dropped are not counted as converted.
  void ExpectCommittedRowsKeptAndReported(const std::string& log) const {
    const long long rows = CommittedRows();
    EXPECT_GE(rows, RowsAtLoss);
    EXPECT_LT(rows, kRecordCount);
    EXPECT_EQ(rows % kCommitInterval, 0) << rows;
    EXPECT_NE(log.find("] Total Convert Records: " + std::to_string(rows) + "\n"),
              std::string::npos)
        << log;
  }

  std::optional<test::TDb2Rig> Rig;
  std::string Schema;
  test::ScopedUserHome Home;
  test::TempDir Dir;
  long long RowsAtLoss = 0;
  int ExitCode = -1;
};

TEST_F(ConnectionLossTest, OneFileItemFailsWithTheDatabaseMessageAndKeepsCommittedRows) {
  test::WriteFileCreatingFolders(Dir.File("orders.json"), test::IdNameJsonLines(1, kRecordCount));
  WriteSession("orders.jif", "SourceFile=orders.json\n");
  RunAndLoseConnection("orders.jif");
  if (HasFatalFailure())
    return;
  const std::string log = LogText();
  EXPECT_NE(ExitCode, 0) << log;
  EXPECT_NE(log.find("Convert Failed"), std::string::npos) << log;
  ExpectConnectionLossReported(log);
  // Not one source record was bad: none is copied aside.
  EXPECT_FALSE(fs::exists(Dir.File("orders_bad.txt")))
      << ReadWholeFile(Dir.File("orders_bad.txt")).substr(0, 2000);
  ExpectCommittedRowsKeptAndReported(log);
}

TEST_F(ConnectionLossTest, FileSetStopsAtTheLossWithoutBadRows) {
  // The later files would find the connection gone: the set ends with the first file's
  // failure, tries none of them and copies no record aside.
  test::WriteFileCreatingFolders(Dir.File("in/a.json"), test::IdNameJsonLines(1, kRecordCount));
  test::WriteFileCreatingFolders(Dir.File("in/b.json"),
                                 test::IdNameJsonLines(kRecordCount + 1, kRecordCount + 1000));
  test::WriteFileCreatingFolders(Dir.File("in/c.json"),
                                 test::IdNameJsonLines(kRecordCount + 1001, kRecordCount + 2000));
  WriteSession("set.jin", "DataFolder=in\nFilter=*.json\n");
  RunAndLoseConnection("set.jin");
  if (HasFatalFailure())
    return;
  const std::string log = LogText();
  EXPECT_NE(ExitCode, 0) << log;
  ExpectConnectionLossReported(log);
  EXPECT_NE(log.find("] Total 3 files\n"), std::string::npos) << log;
  EXPECT_NE(log.find("] Converted 1 files\n"), std::string::npos) << log;
  EXPECT_NE(log.find("] Failed (partly) 1 files\n"), std::string::npos) << log;
  EXPECT_EQ(test::CountOccurrences(log, "] Convert Failed\n"), 1) << log;
  for (const char* bad : {"in/a_bad.txt", "in/b_bad.txt", "in/c_bad.txt"})
    EXPECT_FALSE(fs::exists(Dir.File(bad))) << bad;
  ExpectCommittedRowsKeptAndReported(log);
}

// A commit the server refuses (here a deferred foreign key, checked only at commit) rolls the
// whole batch back. The item must end with the database's message and report only the rows
// that are in the table, whether a batch's commit or the last one was refused.
TEST_F(ConnectionLossTest, RefusedCommitsAreNotCountedAsWritten) {
  struct Case {
    int MissingParent;
    long long RowsKept;
  };
  for (const Case c : {Case{1500, 1000}, Case{2300, 2000}}) {
    SCOPED_TRACE("record without a parent: " + std::to_string(c.MissingParent));
    test::RunRigSql(*Rig, "drop table if exists " + Schema + ".r_orders; drop table if exists " +
                              Schema + ".parents; create table " + Schema +
                              ".parents (id integer primary key); insert into " + Schema +
                              ".parents select g from generate_series(1, 2500) g where g <> " +
                              std::to_string(c.MissingParent) + "; create table " + Schema +
                              ".r_orders (id integer primary key references " + Schema +
                              ".parents deferrable initially deferred, name varchar(40));");
    fs::remove(Log());
    test::WriteFileCreatingFolders(Dir.File("orders.json"), test::IdNameJsonLines(1, 2500));
    WriteSession("orders.jif", "SourceFile=orders.json\n");
    const int exitCode = test::RunProgram(LUMBRIX_EXE, Arguments("orders.jif"), Dir.Path().string(),
                                          Dir.File("screen.txt"));
    const std::string log = LogText();
    EXPECT_NE(exitCode, 0) << log;
    EXPECT_NE(log.find("] Convert Failed\n"), std::string::npos) << log;
    EXPECT_NE(log.find("(SQLSTATE 23503"), std::string::npos) << log;
    EXPECT_EQ(CommittedRows(), c.RowsKept);
    EXPECT_NE(log.find("] Total Convert Records: " + std::to_string(c.RowsKept) + "\n"),
              std::string::npos)
        << log;
  }
}

}  // namespace
}  // namespace lumbrix
