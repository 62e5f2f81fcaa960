// lumbrix-test-labels: sqlite
// Links that another user planted in a shared drop folder, at every name the built program
// creates there: the bad-row file, its backup, the SQL file, the log, and, through the
// library, the session's backup and the batch script. The file a link leads to is never
// created, emptied or written; the run says what stood in its way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/BatchOptions.h"
#include "app/Startup.h"
#include "base/Errors.h"
#include "session/ConvertSession.h"
#include "support/ProgramRun.h"
#include "support/SessionTestSupport.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class PlantedLinksTest : public ::testing::Test {
 protected:
  PlantedLinksTest() {
    test::WriteWholeFile(Dir.File("create.sql"),
                         "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40));");
    EXPECT_EQ(
        test::RunProgram(LUMBRIX_EXE,
                         {"dbtype=Sqlite", "database=demo.db", "createdb=1", "dest_sql=create.sql"},
                         Dir.Path().string()),
        0);
    fs::create_directories(Dir.File("in"));
    fs::create_directories(Dir.File("victim"));
    // One record that does not parse: a bad row.
    test::WriteWholeFile(Dir.File("in/orders.json"),
                         test::IdNameJsonLines(1, 2) + "{\"id\":3,\"name\":oops}\n");
  }

  void WriteSession(const std::string& keys = {}) {
    test::WriteWholeFile(Dir.File("in/orders.jif"),
                         "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
                         "DataItem=[]\nSublevel=1\nDestTable=ORDERS\nDestFields=ID**|NAME**\n"
                         "SourceFile=orders.json\n" +
                             keys + "\n[TargetDB]\nDBType=Sqlite\nDatabase=../demo.db\n");
  }

  // A file of the victim's that a link at `link` leads to, and one that does not exist yet.
  void Plant(const std::string& link, const std::string& victim) {
    if (!victim.ends_with("missing"))
      test::WriteWholeFile(Dir.File("victim/" + victim), "precious\n");
    fs::create_symlink(Dir.File("victim/" + victim), Dir.File(link));
  }

  void ExpectVictimsUntouched() {
    for (const auto& entry : fs::directory_iterator(Dir.File("victim")))
      EXPECT_EQ(ReadWholeFile(entry.path().string()), "precious\n") << entry.path();
    EXPECT_FALSE(fs::exists(Dir.File("victim/missing")));
    EXPECT_FALSE(fs::exists(Dir.File("victim/also-missing")));
  }

  int Run(const std::string& logFile) {
    return test::RunProgram(LUMBRIX_EXE, {"session=in/orders.jif", "logfile=" + logFile},
                            Dir.Path().string(), Dir.File("screen.txt"));
  }

  test::ScopedUserHome Home;
  test::TempDir Dir;
};

TEST_F(PlantedLinksTest, BadRowFileAndItsBackup) {
  WriteSession();
  Plant("in/orders_bad.txt", "bad.txt");
  EXPECT_EQ(Run(Dir.File("run.log")), 1);
  const std::string log = ReadWholeFile(Dir.File("run.log"));
  const std::string fallback = (Home.Path() / "Documents/Lumbrix/orders_bad.txt").string();
  EXPECT_TRUE(Has(ReadWholeFile(fallback), "oops")) << log;
  EXPECT_TRUE(Has(log, "Please see the Bad File: " + fallback)) << log;
  ExpectVictimsUntouched();

  // The earlier bad-row file is kept as a backup, but neither through the link planted at
  // the backup's name nor over a file of the user's of that name.
  fs::remove(Dir.File("in/orders_bad.txt"));
  test::WriteWholeFile(Dir.File("in/orders_bad.txt"), "earlier run\n");
  Plant("in/orders_bad.txt.bak", "missing");
  EXPECT_EQ(Run(Dir.File("run.log")), 1);
  EXPECT_TRUE(Has(ReadWholeFile(Dir.File("in/orders_bad.txt")), "oops"));
  EXPECT_EQ(ReadWholeFile(Dir.File("in/orders_bad.txt.bak1")), "earlier run\n");
  EXPECT_TRUE(fs::is_symlink(Dir.File("in/orders_bad.txt.bak")));
  ExpectVictimsUntouched();

  // The user's files stay; the program's own backup is replaced by the next one.
  EXPECT_EQ(Run(Dir.File("run.log")), 1);
  EXPECT_TRUE(Has(ReadWholeFile(Dir.File("in/orders_bad.txt.bak2")), "oops"));
  EXPECT_EQ(Run(Dir.File("run.log")), 1);
  EXPECT_EQ(ReadWholeFile(Dir.File("in/orders_bad.txt.bak1")), "earlier run\n");
  EXPECT_TRUE(Has(ReadWholeFile(Dir.File("in/orders_bad.txt.bak2")), "oops"));
  EXPECT_FALSE(fs::exists(Dir.File("in/orders_bad.txt.bak3")));
  EXPECT_TRUE(Has(ReadWholeFile(Dir.File("run.log")), "Kept the earlier " +
                                                          Dir.File("in/orders_bad.txt") + " as " +
                                                          Dir.File("in/orders_bad.txt.bak2")));
  ExpectVictimsUntouched();
}

TEST_F(PlantedLinksTest, SqlFileAndLog) {
  WriteSession("SaveToSqlFile=orders.sql\nSqlToSqlEncoding=UTF-8\n");
  Plant("in/orders.sql", "sql.txt");
  EXPECT_EQ(Run(Dir.File("run.log")), 1);
  const std::string log = ReadWholeFile(Dir.File("run.log"));
  EXPECT_TRUE(Has(log, "The name is a symbolic link, which is not followed")) << log;
  ExpectVictimsUntouched();

  for (const char* victim : {"log.txt", "also-missing"}) {
    SCOPED_TRACE(victim);
    fs::remove(Dir.File("in/orders.log"));
    Plant("in/orders.log", victim);
    EXPECT_EQ(Run(Dir.File("in/orders.log")), 2);
    EXPECT_TRUE(Has(ReadWholeFile(Dir.File("screen.txt")),
                    "Can not write log file: I/O error 40: The name is a symbolic link"))
        << ReadWholeFile(Dir.File("screen.txt"));
    ExpectVictimsUntouched();
  }
}

TEST_F(PlantedLinksTest, SessionBackupAndBatchScript) {
  RunUnitStartup();
  test::TSessionTestEnv env;
  auto session = env.NewSession("JsonToTable");
  const std::string file = Dir.File("in/s.jif");
  session->SaveToFile(file);
  Plant("in/s.jif.bak", "session.txt");
  session->SaveToFile(file);
  EXPECT_FALSE(fs::is_symlink(Dir.File("in/s.jif.bak")));
  EXPECT_EQ(ReadWholeFile(Dir.File("in/s.jif.bak")), ReadWholeFile(file));
  ExpectVictimsUntouched();

  for (const char* victim : {"script.txt", "missing"}) {
    SCOPED_TRACE(victim);
    fs::remove(Dir.File("in/s.sh"));
    Plant("in/s.sh", victim);
    TBatchOptions options;
    options.ExeName = LUMBRIX_EXE;
    options.SessionFile = file;
    options.LogFile = TBatchOptions::DefaultLogFileOf(file);
    options.BatchFile = Dir.File("in/s.sh");
    EXPECT_THROW(options.CreateBatchFile(), EInOutError);
    ExpectVictimsUntouched();
  }
}

}  // namespace
}  // namespace lumbrix
