// lumbrix-test-labels: sqlite
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/BatchOptions.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::CountOccurrences;
using test::ReadWholeFile;

// Makes the parent folders first, so nested names such as "in/orders.json" can be written into a
// scratch folder that does not hold them yet.
void WriteWholeFile(const std::string& name, const std::string& text) {
  fs::create_directories(fs::path(name).parent_path());
  test::WriteWholeFile(name, text);
}

// Schema of the one table every session here writes into; the sessions' DestFields ID and NAME
// match its two columns.
const char* const kCreateTable = "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40));";

// The program against a real SQLite database file in a scratch folder; every run is a new
// process, as a scheduler would start it.
class CommandLineRunTest : public ::testing::Test {
 protected:
  // Each test starts with demo.db holding an empty ORDERS table: this first run uses createdb=1
  // and runs create.sql as the destination script, and must exit 0. Home and Dir are members, so
  // they exist before this body runs.
  CommandLineRunTest() {
    WriteWholeFile(Dir.File("create.sql"), kCreateTable);
    EXPECT_EQ(Run({"dbtype=Sqlite", "database=demo.db", "createdb=1", "dest_sql=create.sql"}), 0);
  }

  // The scratch folder is the working folder, so relative arguments such as "demo.db" or
  // "orders.jif" resolve inside it.
  int Run(std::vector<std::string> arguments) { return RunIn(Dir.Path().string(), arguments); }
  int RunIn(const std::string& folder, std::vector<std::string> arguments) {
    // Every run gets the same log file argument, which LogText reads back afterwards.
    arguments.push_back("logfile=" + Log());
    return test::RunProgram(LUMBRIX_EXE, arguments, folder);
  }
  std::string Log() const { return Dir.File("run.log"); }
  // A run that wrote no log still yields a string that assertions can search.
  std::string LogText() const { return fs::exists(Log()) ? ReadWholeFile(Log()) : ""; }

  // A session of the given kind; the keys follow, then the TargetDB section (when asked).
  void WriteSession(const std::string& name, const std::string& keys, bool withTarget = true) {
    // A ".jin" name selects the folder-set converter, driven by DataFolder and Filter keys; any
    // other name selects the single-file converter, driven by SourceFile.
    const bool set = name.ends_with(".jin");
    std::string text =
        std::string("[Load]\nConvertType=") +
        (set ? "JsonSetToTable\nSourceType=JsonSet\n" : "JsonToTable\nSourceType=Json\n") +
        "DestType=Table\nDataItem=[]\nSublevel=1\nDestTable=ORDERS\n"
        "DestFields=ID**|NAME**\n" +
        keys;
    // With withTarget false there is no [TargetDB] section, so the session stores no logon. The
    // logon-failure and batch-script tests rely on this.
    if (withTarget)
      text += "\n[TargetDB]\nDBType=Sqlite\nDatabase=demo.db\n";
    WriteWholeFile(Dir.File(name), text);
  }

  // Each row is read back as "ID:NAME", for example "1:n1".
  std::vector<std::string> Rows() const { return test::SqliteOrderRows(Dir.File("demo.db")); }

  // Home gives a second folder, apart from Dir, to start the program from.
  test::ScopedUserHome Home;
  test::TempDir Dir;
};

TEST_F(CommandLineRunTest, OneFileSessionImportsWithTheTargetDBLogonAndExitsZero) {
  WriteWholeFile(Dir.File("in/orders.json"), test::IdNameJsonLines(1, 3));
  WriteSession("orders.jif", "SourceFile=in/orders.json\n");
  // Started elsewhere: the session's relative paths are taken against its own folder.
  const std::string screen = Dir.File("screen.txt");
  // The working folder is Home, not Dir, and standard error goes to screen.txt, so the session's
  // relative SourceFile only resolves against the session's own folder.
  EXPECT_EQ(test::RunProgram(LUMBRIX_EXE, {"session=" + Dir.File("orders.jif"), "logfile=" + Log()},
                             Home.Path().string(), screen),
            0)
      << LogText();
  EXPECT_EQ(ReadWholeFile(screen), "");  // standard error is no terminal: no progress display
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:n1", "2:n2", "3:n3"}));
  const std::string log = LogText();
  EXPECT_NE(log.find("Start Convert"), std::string::npos);
  EXPECT_NE(log.find("3 records    Elapsed: "), std::string::npos);
  EXPECT_NE(log.find("Total Convert Records: 3"), std::string::npos);
  EXPECT_NE(log.find("End Convert"), std::string::npos);
  // A single-file session writes no folder summary; "Total N files" appears only for folder
  // sessions.
  EXPECT_EQ(log.find("Total 1 files"), std::string::npos);
}

TEST_F(CommandLineRunTest, BadLineIsARowErrorTheRestIsImportedAndTheExitCodeIsOne) {
  WriteWholeFile(
      Dir.File("orders.json"),
      test::IdNameJsonLines(1, 2) + "{\"id\":3,\"name\":oops}\n" + test::IdNameJsonLines(4, 5));
  WriteSession("orders.jif", "SourceFile=orders.json\n");
  // Exit code 1 marks a run that finished with errors; runs that cannot start, log on or find
  // their files exit 2 in the tests below.
  EXPECT_EQ(Run({"session=orders.jif"}), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:n1", "2:n2", "4:n4", "5:n5"}));
  const std::string log = LogText();
  EXPECT_NE(log.find("Can not parse JSON on line 3"), std::string::npos);
  EXPECT_NE(log.find("Total Convert Records: 4"), std::string::npos);
  // The rejected line lands in a file named after the source with "_bad.txt" appended.
  EXPECT_NE(ReadWholeFile(Dir.File("orders_bad.txt")).find("oops"), std::string::npos);
}

// b.json is not JSON at all, so that file fails while a.json and c.json still import, and the run
// exits 1.
TEST_F(CommandLineRunTest, FolderSessionWithOneFileFailingInConfigOne) {
  WriteWholeFile(Dir.File("in/a.json"), test::IdNameJsonLines(1, 2));
  WriteWholeFile(Dir.File("in/b.json"), "this is not JSON at all");
  WriteWholeFile(Dir.File("in/c.json"), test::IdNameJsonLines(3, 3));
  WriteSession("set.jin", "DataFolder=in\nFilter=*.json\n");
  EXPECT_EQ(Run({"session=set.jin"}), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:n1", "2:n2", "3:n3"}));
  const std::string log = LogText();
  const std::string summary[] = {"Total 3 files",          "Converted 3 files",
                                 "Succeeded 2 files",      "Failed (partly) 1 files",
                                 "Failed (partly) files:", Dir.File("in/b.json")};
  // The search starts at the exception entry, and each summary line must follow the one before it.
  // The loop therefore checks both presence and order; "] " and "\n" match each one as a whole log
  // line after its bracketed level.
  std::size_t at = log.find("ConvertSessionExecutor.Convert ConvertSession.ConfigOne(1) Exception");
  ASSERT_NE(at, std::string::npos) << log;
  for (const std::string& line : summary) {
    at = log.find("] " + line + "\n", at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
  }
}

// A list naming a missing file and a non-session file still runs its other lines. Both bad entries
// are reported and the run exits 2.
TEST_F(CommandLineRunTest, WorkspaceRunsEveryLineAndReportsTheMissingOne) {
  WriteWholeFile(Dir.File("a.json"), test::IdNameJsonLines(1, 1));
  WriteWholeFile(Dir.File("b.json"), test::IdNameJsonLines(2, 2));
  WriteSession("a.jif", "SourceFile=a.json\n");
  WriteSession("b.jif", "SourceFile=b.json\n");
  WriteWholeFile(Dir.File("plain.txt"), "x");
  WriteWholeFile(Dir.File("all.lst"), "a.jif\nmissing.jif\nplain.txt\nb.jif\n");
  EXPECT_EQ(Run({"workspace=all.lst", "session=a.jif"}), 2);
  // Each listed valid session is imported, even though an earlier entry was bad.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:n1", "2:n2"}));
  const std::string log = LogText();
  EXPECT_NE(log.find("[error]\tsession file: missing.jif not exists."), std::string::npos) << log;
  EXPECT_NE(log.find("[error]\tinvalid session file: plain.txt"), std::string::npos);
  // A list file that does not exist also exits 2.
  EXPECT_EQ(Run({"workspace=nowhere.lst", "session=a.jif"}), 2);
  EXPECT_NE(LogText().find("workspace file: nowhere.lst not exists."), std::string::npos);
}

// A missing session file is skipped, but a session whose source file is missing ends the list:
// b.jif after it never imports.
TEST_F(CommandLineRunTest, SessionWhoseSourceIsMissingEndsTheWorkspaceRun) {
  WriteWholeFile(Dir.File("b.json"), test::IdNameJsonLines(2, 2));
  WriteSession("gone.jif", "SourceFile=gone.json\n");
  WriteSession("b.jif", "SourceFile=b.json\n");
  WriteWholeFile(Dir.File("all.lst"), "gone.jif\nb.jif\n");
  EXPECT_EQ(Run({"workspace=all.lst", "session=b.jif"}), 2);
  EXPECT_TRUE(Rows().empty());
  const std::string log = LogText();
  // rfind takes the last error entry. It must be the missing-source error naming gone.json, and no
  // later text may mention b.jif.
  const std::size_t last = log.rfind("[error]\t");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(log.find("[error]\tCan not find file: ", last), last) << log;
  EXPECT_NE(log.find("gone.json", last), std::string::npos) << log;
  EXPECT_EQ(log.find("b.jif\n", last), std::string::npos);
}

// Every id is non-numeric ("x1" to "x80"), so each line is a row error. ErrorsToAllow=50 lets
// fifty pass and the fifty-first ends the conversion.
TEST_F(CommandLineRunTest, ErrorLimitStopsAfterFiftyOneAttempts) {
  std::string text;
  for (int i = 1; i <= 80; ++i)
    text += "{\"id\":\"x" + std::to_string(i) + "\",\"name\":\"n\"}\n";
  WriteWholeFile(Dir.File("bad.json"), text);
  WriteSession("bad.jif", "SourceFile=bad.json\nErrorsToAllow=50\n");
  EXPECT_EQ(Run({"session=bad.jif"}), 1);
  EXPECT_TRUE(Rows().empty());
  const std::string log = LogText();
  // 51 logged errors are the 50 allowed plus the one that exceeds the limit; the bad file then
  // holds 51 rejected lines plus one header line, giving 52 newlines.
  EXPECT_EQ(CountOccurrences(log, " Error, at"), 51) << log;
  EXPECT_NE(log.find("Maxinum error count (50) exceeded. "), std::string::npos);
  EXPECT_EQ(CountOccurrences(ReadWholeFile(Dir.File("bad_bad.txt")), "\n"), 52);  // + header
}

TEST_F(CommandLineRunTest, LogonFailuresRunNothingAndExitTwo) {
  WriteWholeFile(Dir.File("orders.json"), test::IdNameJsonLines(1, 1));
  // There is neither a [TargetDB] section nor any logon on the command line, so nothing can be
  // opened.
  WriteSession("notarget.jif", "SourceFile=orders.json\n", false);
  EXPECT_EQ(Run({"session=notarget.jif"}), 2);
  EXPECT_NE(LogText().find("[error]\tCan not logon Target DB, no cmd params, no ini values."),
            std::string::npos);

  // A logon parameter wins over the session's section: this one cannot be opened.
  WriteSession("orders.jif", "SourceFile=orders.json\n");
  // The database sits in a folder that does not exist, so the command-line logon fails even though
  // the session's own section would work.
  EXPECT_EQ(Run({"session=orders.jif", "dbtype=Sqlite", "database=no/such/folder/x.db"}), 2);
  EXPECT_NE(LogText().find("[error]\tCan not via cmd login database "), std::string::npos);
  // Empty rows show that demo.db from the session's section was not used after the command-line
  // logon failed.
  EXPECT_TRUE(Rows().empty());

  EXPECT_EQ(Run({}), 2);  // only the log file: no logon
}

TEST_F(CommandLineRunTest, SqlScriptsRunOnTheDestinationAndFailuresExitTwo) {
  WriteWholeFile(Dir.File("fill.sql"), "INSERT INTO ORDERS VALUES (7, 'seven');\n");
  // sql= runs fill.sql on the database given by dbtype/database and exits 0.
  EXPECT_EQ(Run({"dbtype=Sqlite", "database=demo.db", "sql=fill.sql"}), 0);
  EXPECT_EQ(Rows(), std::vector<std::string>{"7:seven"});
  std::string log = LogText();
  EXPECT_NE(log.find("[info]\tstart execute sql."), std::string::npos);
  EXPECT_NE(log.find("[info]\tend execute sql."), std::string::npos);

  WriteWholeFile(Dir.File("broken.sql"), "INSERT INTO NOWHERE VALUES (1);\n");
  // A statement against a missing table logs an exception and exits 2.
  EXPECT_EQ(Run({"dbtype=Sqlite", "database=demo.db", "dest_sql=broken.sql"}), 2);
  EXPECT_NE(LogText().find("[error]\texception: "), std::string::npos);

  // source_sql= is refused when only these destination logon parameters are given. The unchanged
  // single row below shows fill.sql did not run again.
  EXPECT_EQ(Run({"dbtype=Sqlite", "database=demo.db", "source_sql=fill.sql"}), 2);
  EXPECT_NE(
      LogText().find("can not execute sql file, check your parameter sql/source_sql/dest_sql."),
      std::string::npos);
  EXPECT_EQ(Rows(), std::vector<std::string>{"7:seven"});
}

// A column named "begin" is no block: every insert after it runs. Text that would go to the
// database as part of one statement, where SQLite would run only the first, fails the run
// instead of being dropped.
TEST_F(CommandLineRunTest, ScriptTextIsRunOrRefusedNeverDropped) {
  // The column named begin and the quoted "end" must not be read as block keywords, so all four
  // statements run and ORDERS gets rows 1 and 2.
  WriteWholeFile(Dir.File("begin.sql"),
                 "CREATE TABLE EVENTS (ID INTEGER, begin VARCHAR(10), \"end\" VARCHAR(10));\n"
                 "INSERT INTO EVENTS (ID, begin, \"end\") VALUES (1, 'a', 'b');\n"
                 "INSERT INTO ORDERS VALUES (1, 'one');\n"
                 "INSERT INTO ORDERS VALUES (2, 'two');\n");
  EXPECT_EQ(Run({"dbtype=Sqlite", "database=demo.db", "dest_sql=begin.sql"}), 0) << LogText();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:one", "2:two"}));

  // A block left open takes the rest of the script with it: refused, nothing of it runs.
  WriteWholeFile(Dir.File("open.sql"),
                 "BEGIN INSERT INTO ORDERS VALUES (3, 'three');\n"
                 "INSERT INTO ORDERS VALUES (4, 'four');\n");
  EXPECT_EQ(Run({"dbtype=Sqlite", "database=demo.db", "dest_sql=open.sql"}), 2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:one", "2:two"}));
}

// The session has no [TargetDB], so the import can only succeed through the Sqlite logon that the
// batch script stores.
TEST_F(CommandLineRunTest, ProducedBatchScriptRunsTheSessionWithItsStoredLogon) {
  WriteWholeFile(Dir.File("orders.json"), test::IdNameJsonLines(1, 2));
  WriteSession("orders.jif", "SourceFile=orders.json\n", false);
  TSqliteDBLogonOption logon;
  // An absolute path, so the stored logon works from any working folder.
  logon.FDatabase = Dir.File("demo.db");
  TLogonBatchOptions options(nullptr, &logon);
  options.ExeName = LUMBRIX_EXE;
  options.SessionFile = Dir.File("orders.jif");
  // The log and batch file names are both derived from the session file name, and the test reads
  // the log from that same computed path.
  options.LogFile = TBatchOptions::DefaultLogFileOf(options.SessionFile);
  options.BatchFile = TBatchOptions::DefaultBatchFileOf(options.SessionFile);
  // Validate must pass before CreateBatchFile writes the script.
  ASSERT_TRUE(options.Validate());
  options.CreateBatchFile();
  // Started directly, from another folder, as a scheduler would.
  EXPECT_EQ(test::RunProgram(options.BatchFile, {}, Home.Path().string()), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:n1", "2:n2"}));
  EXPECT_NE(ReadWholeFile(options.LogFile).find("Total Convert Records: 2"), std::string::npos);
}

}  // namespace
}  // namespace lumbrix
