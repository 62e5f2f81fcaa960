// lumbrix-test-labels: sqlite
// A full disk and places that cannot be written, met by the built program and by a session
// save: every run ends with a clear message and a failing exit code, never a crash, and no
// source row goes missing without being counted.
//
// A full disk is /dev/full (every write fails with ENOSPC) linked in at the target's path,
// or a file size limit on the child process (a write stops part-way, then fails), since the
// tests cannot count on mounting a small file system. Read-only places that bind root too
// are a path below a plain file and a folder where a file is expected; a read-only folder
// proper is met by a child that runs as the user "nobody" when the tests run as root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session/ConvertSession.h"
#include "support/ChildProcess.h"
#include "support/ProgramRun.h"
#include "support/SessionTestSupport.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::CountOccurrences;
using test::ReadWholeFile;

// Load types are stored by their index: 0 "Append", 1 "Replace".
const char* const kReplace = "LoadType=1\n";
const char* const kCreateTable = "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40));";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Five records of which the third does not parse: a bad row for any destination.
std::string JsonWithOneBadLine() {
  return test::IdNameJsonLines(1, 2) + "{\"id\":3,\"name\":oops}\n" + test::IdNameJsonLines(4, 5);
}

void LinkToFullDisk(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  fs::create_symlink("/dev/full", path);
}

// /dev/full itself must never be moved aside as a "backup" of a target that links to it.
void ExpectFullDeviceUntouched(const std::string& link) {
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_symlink(link)) << link;
}

class UnwritableTargetsTest : public ::testing::Test {
 protected:
  struct TRun {
    int ExitCode;
    std::string Screen;  // standard output and error
  };

  UnwritableTargetsTest() {
    test::WriteWholeFile(Dir.File("create.sql"), kCreateTable);
    EXPECT_EQ(
        test::RunProgram(LUMBRIX_EXE,
                         {"dbtype=Sqlite", "database=demo.db", "createdb=1", "dest_sql=create.sql"},
                         Dir.Path().string()),
        0);
  }

  TRun Run(const std::string& session, const std::string& logFile,
           const test::TChildLimits& limits = {}) {
    const std::string screen = Dir.File("screen.txt");
    const int code =
        test::RunProgramLimited(LUMBRIX_EXE, {"session=" + session, "logfile=" + logFile},
                                Dir.Path().string(), screen, limits);
    return {code, ReadWholeFile(screen)};
  }
  TRun Run(const std::string& session, const test::TChildLimits& limits = {}) {
    return Run(session, Log(), limits);
  }

  std::string Log() const { return Dir.File("run.log"); }
  std::string LogText() const { return fs::exists(Log()) ? ReadWholeFile(Log()) : ""; }
  std::string Fallback(const std::string& name) const {
    return (Home.Path() / "Documents" / "Lumbrix" / name).string();
  }

  // A one-file session over in/orders.json into ORDERS; more keys may follow.
  void WriteSession(const std::string& json, const std::string& keys = {}) {
    fs::create_directories(Dir.File("in"));
    test::WriteWholeFile(Dir.File("in/orders.json"), json);
    test::WriteWholeFile(Dir.File("orders.jif"),
                         "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
                         "DataItem=[]\nSublevel=1\nDestTable=ORDERS\nDestFields=ID**|NAME**\n"
                         "SourceFile=in/orders.json\n" +
                             keys + "\n[TargetDB]\nDBType=Sqlite\nDatabase=demo.db\n");
  }

  std::vector<std::string> Rows() const { return test::SqliteOrderRows(Dir.File("demo.db")); }

  const std::vector<std::string> kGoodRows = {"1:n1", "2:n2", "4:n4", "5:n5"};
  test::ScopedUserHome Home;
  test::TempDir Dir;
};

// ---------------------------------------------------------------------------------------
// The run's log file

TEST_F(UnwritableTargetsTest, LogFileThatCannotBeWrittenStopsTheRunAndSaysSoOnStandardError) {
  WriteSession(test::IdNameJsonLines(1, 3));
  LinkToFullDisk(Dir.File("full.log"));
  test::WriteWholeFile(Dir.File("plain"), "");
  fs::create_directory(Dir.File("folder.log"));
  const struct {
    const char* Name;
    std::string LogFile;
    const char* Error;
  } cases[] = {
      {"full disk", "/dev/full", "I/O error 28: No space left on device"},
      {"a link, which is never followed", Dir.File("full.log"),
       "I/O error 40: The name is a symbolic link, which is not followed"},
      {"below a plain file", Dir.File("plain/run.log"), "I/O error 20: Not a directory"},
      {"a folder", Dir.File("folder.log"), "I/O error 21: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRun run = Run("orders.jif", c.LogFile);
    EXPECT_EQ(run.ExitCode, 2);  // the first log line fails before anything is imported
    EXPECT_TRUE(Has(run.Screen, std::string("Can not write log file: ") + c.Error)) << run.Screen;
    EXPECT_EQ(CountOccurrences(run.Screen, "Can not write log file: "), 1);
    EXPECT_TRUE(Rows().empty());
  }
  ExpectFullDeviceUntouched(Dir.File("full.log"));
}

// The disk fills up while the run ends: everything is imported, but the run cannot report
// success with a log that misses its end, and the log keeps only whole lines.
TEST_F(UnwritableTargetsTest, LogFileThatFillsUpLateFailsTheRunAndKeepsWholeLines) {
  WriteSession(test::IdNameJsonLines(1, 5), kReplace);
  ASSERT_EQ(Run("orders.jif").ExitCode, 0);
  const std::string fullLog = LogText();
  const std::size_t totalLine = fullLog.find("Total Convert Records: 5");
  ASSERT_NE(totalLine, std::string::npos) << fullLog;
  // Log lines have fixed widths (timestamps, the elapsed time), so a second run's log is as
  // long; the limit falls inside its "Total Convert Records" line.
  const std::int64_t limit = 64 * 1024;
  const std::string filler =
      std::string(limit - static_cast<std::int64_t>(totalLine) - 10, '#') + "\n";
  test::WriteWholeFile(Log(), filler);

  const TRun run = Run("orders.jif", test::TChildLimits{limit, false});
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_NE(run.ExitCode, -1);
  EXPECT_TRUE(Has(run.Screen, "Can not write log file: I/O error 27: File too large"))
      << run.Screen;
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:n1", "2:n2", "3:n3", "4:n4", "5:n5"}));
  const std::string log = LogText().substr(filler.size());
  EXPECT_TRUE(Has(log, "5 records    Elapsed: ")) << log;
  EXPECT_FALSE(Has(log, "Total Convert Records"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n');
}

// ---------------------------------------------------------------------------------------
// The bad-row file

TEST_F(UnwritableTargetsTest, BadRowFileGoesToTheDocumentsFolderWhenALinkStandsInItsPlace) {
  WriteSession(JsonWithOneBadLine());
  LinkToFullDisk(Dir.File("in/orders_bad.txt"));
  const TRun run = Run("orders.jif");
  EXPECT_EQ(run.ExitCode, 1) << run.Screen;
  EXPECT_EQ(Rows(), kGoodRows);
  EXPECT_TRUE(Has(ReadWholeFile(Fallback("orders_bad.txt")), "oops"));
  const std::string log = LogText();
  EXPECT_TRUE(Has(log, "Please see the Bad File: " + Fallback("orders_bad.txt") + ".")) << log;
  EXPECT_FALSE(Has(log, "Create bad file error"));
  ExpectFullDeviceUntouched(Dir.File("in/orders_bad.txt"));
}

// Neither beside the source nor in the documents folder: the row is gone, and the run says
// so as an error instead of passing it off as kept.
TEST_F(UnwritableTargetsTest, BadRowsThatNoFileCanKeepAreReportedAsLost) {
  const struct {
    const char* Name;
    void (*Block)(const std::string& path);
    const char* Error;
  } cases[] = {
      {"a link, which is never followed", LinkToFullDisk,
       "I/O error 40: The name is a symbolic link, which is not followed"},
      {"a folder in the way", [](const std::string& path) { fs::create_directories(path); },
       "I/O error 21: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteSession(JsonWithOneBadLine(), kReplace);
    fs::remove_all(Dir.File("in/orders_bad.txt"));
    fs::remove_all(Fallback(""));
    c.Block(Dir.File("in/orders_bad.txt"));
    c.Block(Fallback("orders_bad.txt"));
    const TRun run = Run("orders.jif");
    EXPECT_EQ(run.ExitCode, 1) << run.Screen;
    EXPECT_EQ(Rows(), kGoodRows);
    const std::string log = LogText();
    EXPECT_TRUE(Has(log, "Create bad file error: I/O error")) << log;
    EXPECT_EQ(CountOccurrences(log, c.Error), 2) << log;  // both places are named
    EXPECT_TRUE(Has(log, "1 rows that can not convert are not in a bad file.")) << log;
    EXPECT_TRUE(Has(log, "4 records    Elapsed: "));
    EXPECT_TRUE(Has(log, "1 rows can not convert."));
    EXPECT_FALSE(Has(log, "Please see the Bad File"));
    // What stood in the way is left as it was.
    EXPECT_TRUE(fs::exists(fs::symlink_status(Dir.File("in/orders_bad.txt"))));
    EXPECT_TRUE(fs::exists(fs::symlink_status(Fallback("orders_bad.txt"))));
    fs::remove(Log());
  }
}

// In a folder session the item whose bad rows are gone is listed with the failed ones; the
// clean item beside it is a success.
TEST_F(UnwritableTargetsTest, ItemWhoseBadRowsAreLostIsNotASuccess) {
  WriteSession(JsonWithOneBadLine());
  test::WriteWholeFile(Dir.File("in/clean.json"), test::IdNameJsonLines(6, 7));
  test::WriteWholeFile(Dir.File("set.jin"),
                       "[Load]\nConvertType=JsonSetToTable\nSourceType=JsonSet\nDestType=Table\n"
                       "DataItem=[]\nSublevel=1\nDestTable=ORDERS\nDestFields=ID**|NAME**\n"
                       "DataFolder=in\nFilter=*.json\n"
                       "\n[TargetDB]\nDBType=Sqlite\nDatabase=demo.db\n");
  LinkToFullDisk(Dir.File("in/orders_bad.txt"));
  LinkToFullDisk(Fallback("orders_bad.txt"));
  const TRun run = Run("set.jin");
  EXPECT_EQ(run.ExitCode, 1) << run.Screen;
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:n1", "2:n2", "4:n4", "5:n5", "6:n6", "7:n7"}));
  const std::string log = LogText();
  EXPECT_TRUE(Has(log, "1 rows that can not convert are not in a bad file.")) << log;
  const std::string summary[] = {"Total 2 files", "Succeeded 1 files", "Failed (partly) 1 files",
                                 "Failed (partly) files:", Dir.File("in/orders.json")};
  std::size_t at = log.find("End Convert");
  for (const std::string& line : summary) {
    at = log.find("] " + line + "\n", at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
  }
}

// Folders the user may read but not write, as the design's own example has it: the source
// folder sends the bad rows to the documents folder; with that read-only too they are lost
// and reported; a log in a read-only folder stops the run.
TEST_F(UnwritableTargetsTest, ReadOnlyFoldersForAUserWhomPermissionsBind) {
  WriteSession(JsonWithOneBadLine(), kReplace);
  // The child may write the scratch folder, the database and the home, not the source folder.
  test::OpenFolderToEveryone(Dir.Path().string());
  test::OpenFolderToEveryone(Home.Path().string());
  // The program keeps its own folders to their owner; the child is another user that
  // shares this home only for the test.
  for (const auto& entry : fs::recursive_directory_iterator(Home.Path()))
    if (entry.is_directory())
      test::OpenFolderToEveryone(entry.path().string());
  fs::permissions(Dir.File("demo.db"), fs::perms::all & ~fs::perms::owner_exec &
                                           ~fs::perms::group_exec & ~fs::perms::others_exec);
  test::OpenFolderToEveryone(Dir.File("in"), true);
  const test::TChildLimits asUser{-1, true};

  TRun run = Run("orders.jif", asUser);
  if (run.ExitCode == test::kChildSetupFailed)
    GTEST_SKIP() << "the user nobody cannot start " << LUMBRIX_EXE;
  EXPECT_EQ(run.ExitCode, 1) << run.Screen;
  EXPECT_EQ(Rows(), kGoodRows);
  EXPECT_FALSE(fs::exists(Dir.File("in/orders_bad.txt")));
  EXPECT_TRUE(Has(ReadWholeFile(Fallback("orders_bad.txt")), "oops"));
  EXPECT_TRUE(Has(LogText(), "Please see the Bad File: " + Fallback("orders_bad.txt") + "."));

  fs::remove(Fallback("orders_bad.txt"));
  test::OpenFolderToEveryone(Fallback(""), true);
  fs::remove(Log());
  run = Run("orders.jif", asUser);
  EXPECT_EQ(run.ExitCode, 1) << run.Screen;
  EXPECT_EQ(Rows(), kGoodRows);
  const std::string log = LogText();
  EXPECT_TRUE(Has(log, "Create bad file error: I/O error 13: Permission denied")) << log;
  EXPECT_TRUE(Has(log, "1 rows that can not convert are not in a bad file.")) << log;
  EXPECT_FALSE(Has(log, "Please see the Bad File"));

  run = Run("orders.jif", Dir.File("in/run.log"), asUser);
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_TRUE(Has(run.Screen, "Can not write log file: I/O error 13: Permission denied"))
      << run.Screen;
  test::OpenFolderToEveryone(Dir.File("in"));
  test::OpenFolderToEveryone(Fallback(""));
}

// ---------------------------------------------------------------------------------------
// The SQL file written instead of the database

TEST_F(UnwritableTargetsTest, SqlFileThatCannotBeWrittenIsNeverASuccess) {
  const struct {
    const char* Name;
    const char* SqlFile;
    const char* LoadType;
    const char* Error;
    bool ItemFails;  // else every row fails and is kept in the bad-row file
  } cases[] = {
      {"full disk, append", "/dev/full", "0", "I/O error 28: No space left on device", false},
      {"full disk, replace (the DELETE is written first)", "/dev/full", "1",
       "I/O error 28: No space left on device", true},
      {"below a plain file", "plain/out.sql", "0", "I/O error 20: Not a directory", true},
      {"a pipe nobody reads: no wait", "out/pipe.sql", "0", "I/O error 6: No such device", true},
  };
  fs::create_directories(Dir.File("out"));
  test::WriteWholeFile(Dir.File("plain"), "");
  ASSERT_EQ(::mkfifo(Dir.File("out/pipe.sql").c_str(), 0600), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove(Log());
    fs::remove(Dir.File("in/orders_bad.txt"));
    WriteSession(test::IdNameJsonLines(1, 3),
                 std::string("SaveToSqlFile=") + c.SqlFile +
                     "\nSqlToSqlEncoding=UTF-8\nLoadType=" + c.LoadType + "\n");
    const TRun run = Run("orders.jif");
    EXPECT_EQ(run.ExitCode, 1) << run.Screen;
    const std::string log = LogText();
    EXPECT_TRUE(Has(log, c.Error)) << log;
    EXPECT_FALSE(Has(log, "3 records")) << log;
    EXPECT_FALSE(Has(log, "Total Convert Records: 3"));
    if (c.ItemFails) {
      EXPECT_TRUE(Has(log, "Convert Failed")) << log;
    } else {
      EXPECT_TRUE(Has(log, "0 records    Elapsed: ")) << log;
      EXPECT_TRUE(Has(log, "3 rows can not convert.")) << log;
      const std::string bad = ReadWholeFile(Dir.File("in/orders_bad.txt"));
      EXPECT_EQ(CountOccurrences(bad, "\r\n"), 4) << bad;  // the header and every row
    }
  }
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(fs::is_character_file("/dev/full"));  // named itself, it is written in place
}

// The disk fills up part-way: the file holds whole statements only, and each row is either
// one of them or counted as not converted.
TEST_F(UnwritableTargetsTest, SqlFileThatFillsUpHoldsWholeStatementsAndCountsTheRest) {
  std::string json;
  for (int i = 1; i <= 200; ++i)
    json += "{\"id\":" + std::to_string(i) + ",\"name\":\"" + std::string(40, 'a') + "\"}\n";
  WriteSession(json,
               "SaveToSqlFile=out.sql\nSqlToSqlEncoding=UTF-8\nLoadType=0\n"
               "ErrorsToAllow=3\n");
  const std::int64_t limit = 4096;
  const TRun run = Run("orders.jif", test::TChildLimits{limit, false});
  EXPECT_EQ(run.ExitCode, 1) << run.Screen;
  const std::string sql = ReadWholeFile(Dir.File("out.sql"));
  ASSERT_FALSE(sql.empty());
  EXPECT_LE(static_cast<std::int64_t>(sql.size()), limit);
  EXPECT_TRUE(sql.ends_with(";\r\n"));
  const int statements = CountOccurrences(sql, ";\r\n");
  EXPECT_GT(statements, 10);
  EXPECT_EQ(CountOccurrences(sql, "insert into"), statements);
  const std::string log = LogText();
  EXPECT_TRUE(Has(log, "I/O error 27: File too large")) << log;
  EXPECT_TRUE(Has(log, std::to_string(statements) + " records    Elapsed: ")) << log;
  EXPECT_TRUE(Has(log, "4 rows can not convert.")) << log;
  EXPECT_TRUE(Has(log, "Maxinum error count (3) exceeded. "));
  const std::string bad = ReadWholeFile(Dir.File("in/orders_bad.txt"));
  EXPECT_EQ(CountOccurrences(bad, "\r\n"), 1 + 4) << bad;
  EXPECT_TRUE(Has(bad, "\"" + std::to_string(statements + 1) + "\""));
}

// ---------------------------------------------------------------------------------------
// Saving a session file

// A save that cannot be completed leaves the file and its backup as they were, and no
// temporary file behind.
TEST(UnwritableSessionFile, FailedSaveKeepsTheOldFileAndItsBackup) {
  const struct {
    const char* Name;
    test::TChildLimits Limits;
  } cases[] = {
      {"full disk", {64, false}},
      {"read-only folder", {-1, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TSessionTestEnv env;
    auto session = env.NewSession("JsonToTable");
    const std::string file = env.Dir.File("orders.jif");
    session->MiscOptions().ErrorsToAllow = 1;
    session->SaveToFile(file);
    const std::string older = ReadWholeFile(file);
    session->MiscOptions().ErrorsToAllow = 2;
    session->SaveToFile(file);
    const std::string old = ReadWholeFile(file);
    ASSERT_EQ(ReadWholeFile(file + ".bak"), older);

    session->MiscOptions().ErrorsToAllow = 3;
    session->MiscOptions().LogFile = std::string(2000, 'x');
    if (c.Limits.Unprivileged && !test::RunsAsRoot())
      test::OpenFolderToEveryone(env.Dir.Path().string(), true);
    std::string message;
    const int code = test::RunInChild([&] { session->SaveToFile(file); }, c.Limits, &message);
    test::OpenFolderToEveryone(env.Dir.Path().string());
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(Has(message, "Unable to write to \"" + file + "\": ")) << message;
    EXPECT_EQ(ReadWholeFile(file), old);
    EXPECT_EQ(ReadWholeFile(file + ".bak"), older);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(env.Dir.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"orders.jif", "orders.jif.bak"}));
  }
}

}  // namespace
}  // namespace lumbrix
