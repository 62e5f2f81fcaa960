#include "session/BadFileCreator.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "base/Log.h"
#include "support/ProgramRun.h"
#include "support/TableReader.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;

const std::string BOM = "\xEF\xBB\xBF";

// A table reader whose bad-row file lies where the test wants it, and whose filtered values
// differ from the raw ones (the bad-row file must carry the raw ones).
class TBadFileReader : public test::TTableReader {
 public:
  TBadFileReader(std::string badFileName, std::vector<std::string> columns,
                 std::vector<std::vector<std::string>> rows, bool hasNames = true)
      : TTableReader(std::move(columns), std::move(rows)), FBadFileName(std::move(badFileName)) {
    FHasColumnNames = hasNames;
  }
  std::string GetBadFileName() override { return FBadFileName; }
  std::string_view FilteredValue(int) override { return "filtered"; }

 private:
  std::string FBadFileName;
};

class BadFileCreatorTest : public ::testing::Test {
 protected:
  test::ScopedUserHome Home;
  test::TempDir Dir;
  TBadFileCreator Creator;

  // Runs one item over the reader, marking the given row numbers as bad.
  void RunItem(TDataReader& reader, std::vector<int> badRows) {
    reader.Open();
    Creator.SetReader(&reader);
    Creator.StartCreate();
    for (; reader.HasNext(); reader.Next())
      if (std::find(badRows.begin(), badRows.end(), reader.GetRowNo()) != badRows.end())
        Creator.AddBadRow();
  }
};

TEST_F(BadFileCreatorTest, BadRowIsOneQuotedLineWithQuotesDoubledAndBreaksFlattened) {
  TBadFileReader reader(
      Dir.File("orders_bad.txt"), {"id", "name", "note"},
      {{"1", "ok", ""}, {"2", "say \"hi\"", "line1\r\nline2\nend"}, {"3", "é", ""}});
  RunItem(reader, {2, 3});
  EXPECT_TRUE(Creator.HasRows());
  Creator.EndCreate();
  EXPECT_EQ(Creator.FileName(), Dir.File("orders_bad.txt"));
  EXPECT_EQ(test::ReadWholeFile(Dir.File("orders_bad.txt")),
            BOM +
                "\"id\",\"name\",\"note\"\r\n"
                "\"2\",\"say \"\"hi\"\"\",\"line1 line2end\"\r\n"
                "\"3\",\"é\",\"\"\r\n");
}

TEST_F(BadFileCreatorTest, NoHeaderWhenTheSourceHasNoColumnNames) {
  TBadFileReader reader(Dir.File("x_bad.txt"), {"c0"}, {{"a"}}, false);
  RunItem(reader, {1});
  Creator.EndCreate();
  EXPECT_EQ(test::ReadWholeFile(Dir.File("x_bad.txt")), BOM + "\"a\"\r\n");
}

TEST_F(BadFileCreatorTest, ItemWithoutBadRowsLeavesNoFile) {
  const std::string name = Dir.File("orders_bad.txt");
  TBadFileReader reader(name, {"id"}, {{"1"}, {"2"}});
  RunItem(reader, {});
  EXPECT_FALSE(fs::exists(name));  // nothing is created before the first bad row
  EXPECT_FALSE(Creator.HasRows());
  Creator.EndCreate();
  EXPECT_FALSE(fs::exists(name));
  EXPECT_FALSE(fs::exists(name + ".bak"));
}

// The older file is kept as a backup. A ".bak" that the program did not write is the user's
// and stays; one that it wrote is replaced by the next backup.
TEST_F(BadFileCreatorTest, OlderFileIsKeptAsBakWhenANewBadRowIsWritten) {
  const std::string name = Dir.File("orders_bad.txt");
  test::WriteWholeFile(name, "old run");
  test::WriteWholeFile(name + ".bak", "the user's own");
  TBadFileReader reader(name, {"id"}, {{"1"}, {"2"}});
  RunItem(reader, {2});
  Creator.EndCreate();
  EXPECT_EQ(test::ReadWholeFile(name + ".bak"), "the user's own");
  EXPECT_EQ(test::ReadWholeFile(name + ".bak1"), "old run");
  EXPECT_EQ(test::ReadWholeFile(name), BOM + "\"id\"\r\n\"2\"\r\n");

  fs::remove(name + ".bak1");
  RunItem(reader, {1});  // the program's own file becomes the backup ...
  Creator.EndCreate();
  RunItem(reader, {1, 2});  // ... and is replaced by the next one
  Creator.EndCreate();
  EXPECT_EQ(test::ReadWholeFile(name + ".bak"), "the user's own");
  EXPECT_EQ(test::ReadWholeFile(name + ".bak1"), BOM + "\"id\"\r\n\"1\"\r\n");
  EXPECT_FALSE(fs::exists(name + ".bak2"));
  EXPECT_EQ(test::ReadWholeFile(name), BOM + "\"id\"\r\n\"1\"\r\n\"2\"\r\n");
}

TEST_F(BadFileCreatorTest, CreatorIsReusedForTheItemsOfAFileSet) {
  TBadFileReader first(Dir.File("a_bad.txt"), {"id"}, {{"1"}, {"2"}});
  TBadFileReader second(Dir.File("b_bad.txt"), {"id"}, {{"3"}});
  TBadFileReader third(Dir.File("c_bad.txt"), {"k", "v"}, {{"4", "x"}});
  RunItem(first, {1, 2});
  Creator.EndCreate();
  RunItem(second, {});
  Creator.EndCreate();
  EXPECT_FALSE(Creator.HasRows());
  RunItem(third, {1});
  Creator.EndCreate();
  EXPECT_EQ(test::ReadWholeFile(Dir.File("a_bad.txt")), BOM + "\"id\"\r\n\"1\"\r\n\"2\"\r\n");
  EXPECT_FALSE(fs::exists(Dir.File("b_bad.txt")));
  EXPECT_EQ(test::ReadWholeFile(Dir.File("c_bad.txt")), BOM + "\"k\",\"v\"\r\n\"4\",\"x\"\r\n");
}

TEST_F(BadFileCreatorTest, RowFromGivenTextsPutsTheRawRecordInTheFirstColumn) {
  TBadFileReader reader(Dir.File("orders_bad.txt"), {"id", "name", "note"}, {{"1", "a", "b"}});
  RunItem(reader, {});
  Creator.AddBadRow({"{\"id\": 2, \"name\": \"broken"});
  Creator.AddBadRow({"1", "2", "3", "4"});  // more texts than columns: none is lost
  Creator.EndCreate();
  EXPECT_EQ(test::ReadWholeFile(Dir.File("orders_bad.txt")),
            BOM +
                "\"id\",\"name\",\"note\"\r\n"
                "\"{\"\"id\"\": 2, \"\"name\"\": \"\"broken\",\"\",\"\"\r\n"
                "\"1\",\"2\",\"3\",\"4\"\r\n");
}

// The source folder cannot take the file: it goes to Documents/Lumbrix under the same name.
TEST_F(BadFileCreatorTest, FallsBackToTheDocumentsFolderWhenTheTargetCannotBeCreated) {
  test::WriteWholeFile(Dir.File("plainfile"), "");
  // A link that leads nowhere: following it would plant the file where the link points.
  fs::create_directory(Dir.File("links"));
  fs::create_symlink(Dir.File("planted.txt"), Dir.File("links/orders_bad.txt"));
  std::vector<std::string> targets = {
      Dir.File("plainfile/orders_bad.txt"),  // missing folder that cannot be created
      "/proc/orders_bad.txt",                // read-only even for root
      Dir.File("links/orders_bad.txt"),
  };
  if (::geteuid() != 0) {  // permissions bind only a normal user
    fs::create_directory(Dir.File("readonly"));
    fs::permissions(Dir.File("readonly"), fs::perms::owner_read | fs::perms::owner_exec);
    targets.push_back(Dir.File("readonly/orders_bad.txt"));
  }
  const fs::path fallback = Home.Path() / "Documents" / "Lumbrix" / "orders_bad.txt";
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    TBadFileReader reader(target, {"id"}, {{"7"}});
    RunItem(reader, {1});
    EXPECT_TRUE(Creator.HasRows());
    EXPECT_EQ(Creator.FileName(), fallback.string());
    Creator.EndCreate();
    EXPECT_EQ(test::ReadWholeFile(fallback.string()), BOM + "\"id\"\r\n\"7\"\r\n");
    EXPECT_FALSE(fs::exists(target));
    fs::remove(fallback);
  }
  EXPECT_FALSE(fs::exists(Dir.File("planted.txt")));
  // The next item starts again from its own target.
  TBadFileReader reader(Dir.File("ok_bad.txt"), {"id"}, {{"8"}});
  RunItem(reader, {1});
  EXPECT_EQ(Creator.FileName(), Dir.File("ok_bad.txt"));
  Creator.EndCreate();
  EXPECT_TRUE(fs::exists(Dir.File("ok_bad.txt")));
}

// The run goes on, but the rows are counted as lost and the failure is an error, so that the
// converter can report them instead of pointing at a file that does not hold them.
TEST_F(BadFileCreatorTest, FailureToCreateIsAnErrorAndTheLostRowsAreCounted) {
  TDebugHelper::Initialize();
  TDebugHelper::ClearDebugLog();
  setenv("XDG_DOCUMENTS_DIR", "/proc/no-documents", 1);
  TBadFileReader reader("/proc/orders_bad.txt", {"id"}, {{"1"}, {"2"}, {"3"}});
  EXPECT_NO_THROW(RunItem(reader, {1, 3}));
  EXPECT_FALSE(Creator.HasRows());
  EXPECT_EQ(Creator.LostRowCount(), 2);
  EXPECT_EQ(Creator.LostRowsError().rfind("Create bad file error: ", 0), 0u);
  EXPECT_NE(Creator.LostRowsError().find("/proc/no-documents/Lumbrix/orders_bad.txt"),
            std::string::npos)
      << Creator.LostRowsError();  // both places are named
  EXPECT_NO_THROW(Creator.EndCreate());
  const std::string log = TDebugHelper::DebugLog();
  EXPECT_EQ(test::CountOccurrences(log, "[error]\tCreate bad file error: "), 1) << log;
  EXPECT_FALSE(fs::exists("/proc/no-documents"));

  // The next item starts its own count.
  TBadFileReader next(Dir.File("next_bad.txt"), {"id"}, {{"4"}});
  RunItem(next, {1});
  EXPECT_EQ(Creator.LostRowCount(), 0);
  EXPECT_TRUE(Creator.HasRows());
  Creator.EndCreate();
}

// A disk that fills up after the file was made: the row that did not fit is counted as lost.
TEST_F(BadFileCreatorTest, RowThatDoesNotFitIsCountedAsLost) {
  TBadFileReader reader(Dir.File("orders_bad.txt"), {"v"}, {{std::string(200, 'x')}, {"y"}});
  reader.Open();
  Creator.SetReader(&reader);
  Creator.StartCreate();
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  Creator.AddBadRow();  // 200 bytes: does not fit
  reader.Next();
  Creator.AddBadRow();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(Creator.HasRows());
  EXPECT_EQ(Creator.LostRowCount(), 1);
  EXPECT_EQ(Creator.LostRowsError().rfind("Write bad file error: I/O error 27", 0), 0u)
      << Creator.LostRowsError();
  Creator.EndCreate();
  EXPECT_EQ(test::ReadWholeFile(Dir.File("orders_bad.txt")), BOM + "\"v\"\r\n\"y\"\r\n");
}

// ---------------------------------------------------------------------------------------
// The delimited writer underneath

TEST(TxtWriter, EncodingsWriteTheirMarkAndCodeUnits) {
  const struct {
    const char* encoding;
    std::string expected;
  } cases[] = {
      {"ANSI", "\"é\"\r\n"},
      {"UTF-8", "\"é\"\r\n"},
      {"UTF-8 + BOM", BOM + "\"é\"\r\n"},
      {"Unicode", std::string("\xFF\xFE\"\0\xE9\0\"\0\r\0\n\0", 12)},
      {"Unicode Big Endian", std::string("\xFE\xFF\0\"\0\xE9\0\"\0\r\0\n", 12)},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    TTxtWriter writer;
    writer.SetEncoding(c.encoding);
    writer.SetFileName(dir.File("out.txt"));
    writer.SetFieldNames({"a"});
    writer.Open();
    writer.BeginRow();
    writer.SetValue(0, "é");
    writer.WriteRow();
    writer.Close();
    EXPECT_EQ(test::ReadWholeFile(dir.File("out.txt")), c.expected);
  }
}

TEST(TxtWriter, OptionsShapeTheLine) {
  test::TempDir dir;
  TTxtWriter writer;
  writer.SetFileName(dir.File("sub/dir/out.csv"));  // missing folders are created
  writer.SetFieldNames({"na\"me", "v"});
  writer.SetWithHeader(true);
  writer.SetSeparator(";");
  writer.SetQuoteAll(false);
  writer.SetTrailingSeparator(true);
  writer.Open();
  writer.BeginRow();
  writer.SetValue(0, "12");
  writer.SetValue(1, "a;b");
  writer.WriteRow();
  writer.Close();
  EXPECT_EQ(test::ReadWholeFile(dir.File("sub/dir/out.csv")),
            "\"na\"\"me\";\"v\";\r\n12;\"a;b\";\r\n");
  EXPECT_EQ(writer.GetDescription(), "To File: " + dir.File("sub/dir/out.csv"));
}

TEST(TxtWriter, FileNamePlaceholdersTakeTheDateAndTime) {
  EXPECT_EQ(ExpandFileNameDate("/x/log_#YYYY#-#mm#-#Dd#_#hh##MI##ss#.txt", 2026, 3, 4, 5, 6, 7),
            "/x/log_2026-03-04_050607.txt");
  TTxtWriter writer;
  writer.SetFileName("/x/plain#name.txt");
  EXPECT_EQ(writer.FileName(), "/x/plain#name.txt");
  writer.SetFileName("/x/#yyyy#.txt");
  EXPECT_EQ(writer.RawFileName(), "/x/#yyyy#.txt");
  EXPECT_EQ(writer.FileName().size(), std::string("/x/2026.txt").size());
}

// A line that does not fit is taken back whole, so the file never ends in half a line.
TEST(TxtWriter, FailedWriteLeavesOnlyWholeLines) {
  test::TempDir dir;
  TTxtWriter writer;
  writer.SetFileName(dir.File("out.txt"));
  writer.SetFieldNames({"v"});
  writer.Open();
  const std::string value(26, 'x');  // 30 bytes a line with quotes and CR LF

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  limited.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  int written = 0;
  try {
    for (; written < 10; ++written) {
      writer.BeginRow();
      writer.SetValue(0, value);
      writer.WriteRow();
    }
  } catch (const EInOutError&) {
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  writer.Close();

  EXPECT_EQ(written, 3);
  std::string expected;
  for (int i = 0; i < 3; ++i)
    expected += "\"" + value + "\"\r\n";
  EXPECT_EQ(test::ReadWholeFile(dir.File("out.txt")), expected);
}

}  // namespace
}  // namespace lumbrix
