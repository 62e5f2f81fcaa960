// lumbrix-test-labels: sqlite
// What an unattended run says when it cannot do what it was asked, and what it leaves alone:
// every case starts the built program against a real SQLite database file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/CmdLineProcessor.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;

// The one row create.sql inserts; a run that must leave the table alone is checked against it.
const std::vector<std::string> kKept = {"9:keep"};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Result of one program run: its exit code and everything it printed.
struct TRun {
  int ExitCode;
  std::string Screen;  // standard output and error
};

class CommandLineErrorsTest : public ::testing::Test {
 protected:
  // Every test starts with demo.db holding ORDERS with the row 9:keep, and with orders.json
  // holding records 1 to 5.
  CommandLineErrorsTest() {
    Write("create.sql",
          "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40));\n"
          "INSERT INTO ORDERS VALUES (9, 'keep');\n");
    // Created through the program's own run, without a log file.
    EXPECT_EQ(RunBare({"dbtype=Sqlite", "database=demo.db", "createdb=1", "dest_sql=create.sql"})
                  .ExitCode,
              0);
    Write("orders.json", test::IdNameJsonLines(1, 5));
  }

  void Write(const std::string& name, const std::string& text) {
    test::WriteFileCreatingFolders(Dir.File(name), text);
  }
  // A session replacing the rows of ORDERS with the records of its source (unless the keys
  // name another DataItem); the keys follow, then its TargetDB section.
  void WriteSession(const std::string& name, const std::string& keys,
                    const std::string& target = "[TargetDB]\nDBType=Sqlite\nDatabase=demo.db\n") {
    // A .jin name selects the folder (JsonSet) convert type; any other name selects the
    // single-file one.
    const bool set = name.ends_with(".jin");
    // An empty target leaves the session without a TargetDB section.
    Write(name,
          std::string("[Load]\nConvertType=") +
              (set ? "JsonSetToTable\nSourceType=JsonSet\n" : "JsonToTable\nSourceType=Json\n") +
              "DestType=Table\nSublevel=1\nDestTable=ORDERS\nLoadType=1\n"
              "DestFields=ID**|NAME**\n" +
              (Has(keys, "DataItem=") ? "" : "DataItem=[]\n") + keys + "\n" + target);
  }

  // Runs in the temp folder with its output captured in screen.txt, and with no log file unless
  // the arguments name one.
  TRun RunBare(const std::vector<std::string>& arguments) {
    const std::string screen = Dir.File("screen.txt");
    const int code = test::RunProgram(LUMBRIX_EXE, arguments, Dir.Path().string(), screen);
    return {code, ReadWholeFile(screen)};
  }
  // Adds a relative logfile=run.log, which resolves in the temp folder.
  TRun Run(std::vector<std::string> arguments) {
    arguments.push_back("logfile=run.log");
    return RunBare(arguments);
  }
  std::string LogText() const {
    return fs::exists(Dir.File("run.log")) ? ReadWholeFile(Dir.File("run.log")) : "";
  }
  // Rows of ORDERS in the given database, read directly rather than through the program.
  std::vector<std::string> Rows(const std::string& db = "demo.db") const {
    return test::SqliteOrderRows(Dir.File(db));
  }

  test::ScopedUserHome Home;
  test::TempDir Dir;
};

// Counts newline characters, so a one-line message counts as 1 only if it ends in a newline.
int LineCount(const std::string& text) {
  return test::CountOccurrences(text, "\n");
}

TEST_F(CommandLineErrorsTest, UnknownArgumentsShowTheUsageAndHelpRunsNothing) {
  WriteSession("orders.jif", "SourceFile=orders.json\n");
  const struct {
    std::vector<std::string> Arguments;
    int ExitCode;
    const char* Screen;
  } cases[] = {
      {{"help"}, 2, "lumbrix: unknown argument: help\n"},
      {{"--verbose", "session=orders.jif"}, 2, "lumbrix: unknown argument: --verbose\n"},
      {{"sesion=orders.jif"}, 2, "lumbrix: unknown argument: sesion=orders.jif\n"},
      {{"session=orders.jif", "--help"}, 0, ""},
  };
  // Every case prints the usage, writes no log and leaves the table alone. An unknown argument
  // exits with 2 and is named first. An empty expected Screen matches at position 0 of any output,
  // so for --help only the usage and exit code 0 are checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.front());
    const TRun run = Run(c.Arguments);
    EXPECT_EQ(run.ExitCode, c.ExitCode);
    EXPECT_EQ(run.Screen.find(c.Screen), 0u) << run.Screen;
    EXPECT_TRUE(Has(run.Screen, "Usage: lumbrix")) << run.Screen;
    EXPECT_FALSE(fs::exists(Dir.File("run.log")));
    EXPECT_EQ(Rows(), kKept);
  }
}

// The names "--help" lists as NAME=..., and the README's usage section.
std::set<std::string> ParameterNamesIn(const std::string& text) {
  std::set<std::string> names;
  // A name is lowercase letters, digits and underscores before '=', preceded by the line start,
  // whitespace, '(' or a backtick; e.g. "(or server=)" yields server.
  const std::regex name(R"((^|[\s(`])([a-z][a-z0-9_]*)=)");
  for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
    names.insert((*it)[2]);
  return names;
}

TEST_F(CommandLineErrorsTest, HelpAndReadmeListExactlyTheAcceptedParameters) {
  const TRun help = RunBare({"--help"});
  ASSERT_EQ(help.ExitCode, 0);
  // The accepted set comes from the processor's own list, so a parameter added there must also
  // appear in --help and in the README.
  const auto& accepted = TDBConvertCmdLineProcessor::ParamNames();
  const std::set<std::string> expected(accepted.begin(), accepted.end());
  EXPECT_EQ(ParameterNamesIn(help.Screen), expected) << help.Screen;
  // What the help promises about the run targets and the DB2 logon.
  EXPECT_TRUE(Has(help.Screen, "order on the line makes no difference"));
  EXPECT_TRUE(Has(help.Screen, "db2_server=NAME    (or server=)   DB2 database alias or name"));

  const std::string readme = ReadWholeFile(test::FixturePath("../../README.md"));
  const std::size_t from = readme.find("## Command line");
  ASSERT_NE(from, std::string::npos);
  // The section runs from its heading to the next "\n## " heading. If none follows, find returns
  // npos and substr takes the rest of the file.
  const std::string section = readme.substr(from, readme.find("\n## ", from + 1) - from);
  EXPECT_EQ(ParameterNamesIn(section), expected) << section;
}

TEST_F(CommandLineErrorsTest, PasswordOnTheCommandLineIsWarnedAbout) {
  const std::string warning =
      "lumbrix: warning: a password on the command line can be read by every user of this "
      "computer; give it in db2_password_file= or LUMBRIX_DB2_PASSWORD.\n";
  // Both spellings of the password trigger the same warning.
  for (const char* argument : {"db2_password=secret", "password=secret"}) {
    SCOPED_TRACE(argument);
    // The session is missing, so the run fails, but the warning must already be the first thing
    // printed.
    const TRun run = Run({"session=missing.jif", argument});
    // rfind(warning, 0) is 0 only when the screen starts with the warning.
    EXPECT_EQ(run.Screen.rfind(warning, 0), 0u) << run.Screen;
    // The password value must not reach the log.
    EXPECT_FALSE(Has(LogText(), "secret"));
  }
  EXPECT_FALSE(Has(Run({"session=missing.jif"}).Screen, "warning"));
}

TEST_F(CommandLineErrorsTest, MissingOrInvalidRunFilesAreToldBeforeAnyLogon) {
  Write("notes.txt", "x");
  const struct {
    std::vector<std::string> Arguments;
    const char* Error;
  } cases[] = {
      {{"session=S.jif"}, "session file: S.jif not exists."},
      {{"workspace=W.lst"}, "workspace file: W.lst not exists."},
      {{"session=notes.txt"}, "invalid session file: notes.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Error);
    fs::remove(Dir.File("run.log"));
    const TRun run = Run(c.Arguments);
    // These files are refused with exit code 2 and exactly this one line on screen.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Screen, std::string("lumbrix: ") + c.Error + "\n");
    const std::string log = LogText();
    // A single log line shows that the run stopped before logging anything else, a logon included.
    EXPECT_EQ(LineCount(log), 1) << log;
    EXPECT_TRUE(Has(log, std::string("[error]\t") + c.Error)) << log;
  }
}

TEST_F(CommandLineErrorsTest, LogFileThatIsOneOfTheRunsFilesIsRefusedUntouched) {
  WriteSession("orders.jif", "SourceFile=orders.json\n");
  Write("in/a.json", test::IdNameJsonLines(1, 1));
  WriteSession("set.jin", "DataFolder=in\nFilter=*.json\n");
  Write("all.lst", "orders.jif\n");
  const struct {
    std::vector<std::string> Arguments;
    const char* LogFile;
    const char* What;
  } cases[] = {
      {{"session=orders.jif"}, "orders.json", "is the source file"},
      {{"session=orders.jif"}, "./orders.jif", "is the session file"},
      {{"workspace=all.lst"}, "all.lst", "is the workspace file"},
      {{"workspace=all.lst"}, "orders.json", "is the source file"},
      {{"session=orders.jif"}, "demo.db", "is the database file"},
      {{"dbtype=Sqlite", "database=demo.db", "sql=create.sql"}, "create.sql", "SQL script file"},
      {{"session=set.jin"}, "in/run.json", "is in the source folder"},
  };
  // The last case names a file that does not exist yet but would match the set's *.json mask in
  // its source folder.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.LogFile);
    // Records whether the chosen log file existed and what it held, to show that the refused run
    // neither created nor changed it.
    const bool existed = fs::exists(Dir.File(c.LogFile));
    const std::string before = existed ? ReadWholeFile(Dir.File(c.LogFile)) : "";
    std::vector<std::string> arguments = c.Arguments;
    arguments.push_back(std::string("logfile=") + c.LogFile);
    // RunBare, since each case supplies its own logfile.
    const TRun run = RunBare(arguments);
    EXPECT_EQ(run.ExitCode, 2);
    // One line on screen, starting with the log file's name as given and then saying why it is
    // refused.
    EXPECT_EQ(LineCount(run.Screen), 1) << run.Screen;
    EXPECT_EQ(run.Screen.find(std::string("lumbrix: The log file ") + c.LogFile + " "), 0u)
        << run.Screen;
    EXPECT_TRUE(Has(run.Screen, c.What)) << run.Screen;
    EXPECT_EQ(fs::exists(Dir.File(c.LogFile)), existed);
    EXPECT_EQ(existed ? ReadWholeFile(Dir.File(c.LogFile)) : "", before);
    EXPECT_EQ(Rows(), kKept);
  }
}

TEST_F(CommandLineErrorsTest, RowWindowSkipsExactlyTheSkippedRows) {
  const struct {
    const char* Keys;
    std::vector<std::string> Rows;
  } cases[] = {
      {"LoadRowsType=Part\nSkipRows=3\n", {"4:n4", "5:n5"}},
      {"LoadRowsType=part\nSkipRows=3\nLoadRows=0\n", {"4:n4", "5:n5"}},
      {"LoadRowsType=Part\nSkipRows=1\nLoadRows=2\n", {"2:n2", "3:n3"}},
  };
  // Of 5 records, SkipRows=3 leaves 4 and 5, whether LoadRows is absent or 0; SkipRows=1 with
  // LoadRows=2 gives records 2 and 3. The lowercase "part" is accepted too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    fs::remove(Dir.File("run.log"));
    WriteSession("orders.jif", std::string("SourceFile=orders.json\n") + c.Keys);
    const TRun run = Run({"session=orders.jif"});
    EXPECT_EQ(run.ExitCode, 0) << LogText();
    EXPECT_EQ(run.Screen, "");
    EXPECT_EQ(Rows(), c.Rows);
    // The logged total matches the rows written.
    EXPECT_TRUE(Has(LogText(), "Total Convert Records: " + std::to_string(c.Rows.size())));
  }
}

// Each of these sessions must fail its item with a message of its own, before the table is
// emptied (they replace its rows).
TEST_F(CommandLineErrorsTest, ItemThatCanNotReadItsSourceFailsBeforeTheTableIsTouched) {
  // A single document whose records sit under "items", so DataItem {}|itemz names a node that is
  // not there.
  Write("doc.json", "{\"items\": [{\"id\": 1, \"name\": \"a\"}]}");
  const std::string doc = Dir.File("doc.json");
  const std::string lines = Dir.File("orders.json");
  const struct {
    const char* Keys;
    std::string Error;
  } cases[] = {
      {"SourceFile=doc.json\nDataItem={}|itemz\n",
       "Can not find the records node \"{}|itemz\" in " + doc + "."},
      {"SourceFile=orders.json\nDataItem=[]^5\n",
       "Can not find the records node \"[]^5\" in " + lines + "."},
      {"SourceFile=orders.json\nColumns=1|9\n",
       "Selected column 9 does not exist: the source has 2 columns."},
      {"SourceFile=orders.json\nLoadRowsType=Part\nSkipRows=-1\n",
       "SkipRows (-1) can not be negative."},
      {"SourceFile=orders.json\nLoadRowsType=Part\nLoadRows=-2\n",
       "LoadRows (-2) can not be negative."},
  };
  // Columns=1|9 asks for a ninth column of a record that has two fields.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    fs::remove(Dir.File("run.log"));
    WriteSession("orders.jif", c.Keys);
    const TRun run = Run({"session=orders.jif"});
    EXPECT_EQ(run.ExitCode, 1);
    // Only the first case reads doc.json. The screen line names the session, then the source file,
    // then the message.
    const std::string source = Has(c.Keys, "doc.json") ? doc : lines;
    EXPECT_EQ(run.Screen, "lumbrix: orders.jif: " + source + ": " + c.Error + "\n");
    const std::string log = LogText();
    EXPECT_TRUE(Has(log, "] " + c.Error + "\n")) << log;
    // Nothing was converted, and kKept shows that the replace never began.
    EXPECT_TRUE(Has(log, "Total Convert Records: 0")) << log;
    EXPECT_EQ(Rows(), kKept);
  }
}

TEST_F(CommandLineErrorsTest, FolderWithoutAFileToReadNamesTheFolderAndTheMask) {
  // "empty" holds only a hidden file the mask does not match, "blank" has one matching but empty
  // file, "other" has no .json file, and "gone" is never made.
  Write("empty/.keep", "");
  Write("blank/a.json", "");
  Write("other/a.txt", "x");
  const struct {
    const char* Folder;
    const char* Error;
  } cases[] = {
      {"gone", "The data folder %s does not exist (the file mask \"*.json\")."},
      {"empty", "No file in the data folder %s matches the file mask \"*.json\"."},
      {"other", "No file in the data folder %s matches the file mask \"*.json\"."},
      {"blank", "Every file in the data folder %s that matches the file mask \"*.json\" is empty."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Folder);
    fs::remove(Dir.File("run.log"));
    WriteSession("set.jin", std::string("DataFolder=") + c.Folder + "\nFilter=*.json\n");
    const TRun run = Run({"session=set.jin"});
    std::string error = c.Error;
    // %s is replaced by the folder's full path, which the message is expected to show.
    error.replace(error.find("%s"), 2, Dir.File(c.Folder));
    // Exit code 2 because nothing was read, unlike the partly done item's exit code 1.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Screen, "lumbrix: set.jin: " + error + "\n");
    EXPECT_TRUE(Has(LogText(), "[error]\t" + error)) << LogText();
    EXPECT_EQ(Rows(), kKept);
  }
}

TEST_F(CommandLineErrorsTest, FileThatCanNotBeMovedIsAnErrorAndThePartlyDoneItemExitsOne) {
  Write("in/a.json", test::IdNameJsonLines(1, 1));
  Write("in/b.json", test::IdNameJsonLines(2, 2));
  // done/b.json already exists, so moving in/b.json there must fail and leave both files as they
  // were.
  Write("done/b.json", "an earlier import");
  WriteSession("set.jin", "DataFolder=in\nFilter=*.json\nMoveFiles=1\nMoveToFolder=done\n");
  const TRun run = Run({"session=set.jin"});
  // a.json was loaded and moved; b.json was loaded but not moved, so the item is only partly done
  // and exits with 1.
  EXPECT_EQ(run.ExitCode, 1);
  const std::string error = "Can not move file " + Dir.File("in/b.json") + " to " +
                            Dir.File("done/b.json") + ": the target exists";
  EXPECT_EQ(run.Screen, "lumbrix: set.jin: " + Dir.File("in/b.json") + ": " + error + "\n");
  const std::string log = LogText();
  // Searched in this order, each after the previous one: the move error, the total of both
  // records, the counts, and the failed file's path.
  const std::string summary[] = {error, "Total Convert Records: 2", "Succeeded 1 files",
                                 "Failed (partly) 1 files", Dir.File("in/b.json")};
  std::size_t at = 0;
  for (const std::string& line : summary) {
    at = log.find("] " + line + "\n", at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
  }
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:n1", "2:n2"}));
  EXPECT_FALSE(fs::exists(Dir.File("in/a.json")));
  EXPECT_EQ(ReadWholeFile(Dir.File("done/b.json")), "an earlier import");
  EXPECT_TRUE(fs::exists(Dir.File("in/b.json")));
}

TEST_F(CommandLineErrorsTest, SourceProblemsNameTheFileTheyConcern) {
  // A "#" in the source's name is part of the bad-row file's name, not a date placeholder.
  Write("rep#mm#.json", test::IdNameJsonLines(1, 1) + "{\"id\":2,\"name\":oops}\n");
  WriteSession("rep.jif", "SourceFile=rep#mm#.json\n");
  TRun run = Run({"session=rep.jif"});
  EXPECT_EQ(run.ExitCode, 1);
  // The record with the unquoted value goes to a file named from the source's base name plus
  // _bad.txt, in the source's folder.
  const std::string badFile = Dir.File("rep#mm#_bad.txt");
  EXPECT_TRUE(Has(LogText(), "Please see the Bad File: " + badFile + ".")) << LogText();
  EXPECT_TRUE(Has(run.Screen, "Please see the Bad File: " + badFile + ".")) << run.Screen;
  EXPECT_TRUE(Has(ReadWholeFile(badFile), "oops"));
  // Exactly one bad file is made; no second file with the "#" parts replaced appears.
  int badFiles = 0;
  for (const auto& entry : fs::directory_iterator(Dir.Path()))
    badFiles += entry.path().filename().string().ends_with("_bad.txt");
  EXPECT_EQ(badFiles, 1);

  // A file that is no JSON at all: its own first character and the file are named.
  Write("garbage.json", "garbage");
  WriteSession("garbage.jif", "SourceFile=garbage.json\n");
  run = Run({"session=garbage.jif"});
  // A source that is not JSON at all exits with 2, not 1. The message names the file, the first
  // character and its position.
  EXPECT_EQ(run.ExitCode, 2);
  const std::string error = "File \"" + Dir.File("garbage.json") +
                            "\": Invalid value start character \"g\", at line 1, col 1";
  EXPECT_EQ(run.Screen, "lumbrix: garbage.jif: " + error + "\n");
  EXPECT_TRUE(Has(LogText(), "[error]\t" + error + "\n")) << LogText();
}

TEST_F(CommandLineErrorsTest, WorkspaceWithoutSessionLogsOnWithEachSessionsOwnTarget) {
  Write("other.sql", "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40));\n");
  // A second database with its own empty ORDERS table, for b.jif's target.
  ASSERT_EQ(
      RunBare({"dbtype=Sqlite", "database=other.db", "createdb=1", "dest_sql=other.sql"}).ExitCode,
      0);
  Write("a.json", test::IdNameJsonLines(1, 1));
  Write("b.json", test::IdNameJsonLines(2, 2));
  WriteSession("a.jif", "SourceFile=a.json\n");
  // The empty target leaves this session without a TargetDB section.
  WriteSession("notarget.jif", "SourceFile=a.json\n", "");
  WriteSession("b.jif", "SourceFile=b.json\n", "[TargetDB]\nDBType=Sqlite\nDatabase=other.db\n");
  Write("all.lst", "a.jif\nnotarget.jif\nb.jif\n");
  const TRun run = Run({"workspace=all.lst"});
  // The session without a target fails the workspace with exit code 2, yet the sessions around it
  // still load into their own databases: a.jif replaces 9:keep in demo.db, and b.jif fills
  // other.db.
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Screen,
            "lumbrix: notarget.jif: Can not logon Target DB, no cmd params, no ini values.\n");
  EXPECT_EQ(Rows(), std::vector<std::string>{"1:n1"});
  EXPECT_EQ(Rows("other.db"), std::vector<std::string>{"2:n2"});
}

TEST_F(CommandLineErrorsTest, MissingDatabaseFileIsAnErrorUnlessANewOneIsAsked) {
  WriteSession("typo.jif", "SourceFile=orders.json\n",
               "[TargetDB]\nDBType=Sqlite\nDatabase=demo2.db\n");
  WriteSession("new.jif", "SourceFile=orders.json\n",
               "[TargetDB]\nDBType=Sqlite\nDatabase=new.db\nCreateDB=1\n");
  const struct {
    std::vector<std::string> Arguments;
    const char* Database;
    int ExitCode;
    bool Created;
  } cases[] = {
      {{"dbtype=Sqlite", "database=demo2.db", "sql=create.sql"}, "demo2.db", 2, false},
      {{"session=typo.jif"}, "demo2.db", 2, false},
      {{"dbtype=Sqlite", "database=new.db", "createdb=1", "sql=create.sql"}, "new.db", 0, true},
      // Made, but a new database has no ORDERS table for the session.
      {{"session=new.jif"}, "new.db", 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.front());
    // new.db is removed before each case, so Created tells whether that run made it.
    fs::remove(Dir.File("new.db"));
    const TRun run = Run(c.Arguments);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Screen;
    EXPECT_EQ(fs::exists(Dir.File(c.Database)), c.Created);
    // With command-line arguments the message shows the database name as given; from a session it
    // shows the full path.
    const std::string shown = c.Arguments.size() > 1 ? c.Database : Dir.File(c.Database);
    EXPECT_EQ(Has(run.Screen, "Can not open database \"" + shown + "\": the file does not exist."),
              !c.Created)
        << run.Screen;
  }
  // No case changed demo.db's rows, and the new.db left by the last case yields no rows.
  EXPECT_EQ(Rows(), kKept);
  EXPECT_EQ(Rows("new.db"), std::vector<std::string>{});

  // A new database is not made through a link that leads nowhere.
  fs::create_symlink(Dir.File("planted.db"), Dir.File("link.db"));
  EXPECT_EQ(Run({"dbtype=Sqlite", "database=link.db", "createdb=1", "sql=create.sql"}).ExitCode, 2);
  EXPECT_FALSE(fs::exists(Dir.File("planted.db")));
}

}  // namespace
}  // namespace lumbrix
