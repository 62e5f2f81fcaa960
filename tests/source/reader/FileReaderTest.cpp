/*
 * Tests for the file-reader base class, through a minimal subclass with two fixed columns.
 * SetFileName checks the file exists and is not empty before it keeps the name. The base class
 * then gives the line count, the description, the bad-file name and an optional trailing FileName
 * column. Open in the subclass calls LogFileInfo, which writes a file's details to the debug log
 * once per file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Log.h"
#include "source/reader/FileReader.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::TempDir;
using test::WriteWholeFile;

// The smallest concrete file reader: two fixed columns, one row.
class TTwoColumnReader : public TFileReader {
 public:
  // Calls LogFileInfo before setting column names, as a concrete reader's Open is expected to do.
  void Open() override {
    LogFileInfo();
    FColumnNames = {"a", "b"};
  }
  void Close() override {}
  void GotoIndex(std::int64_t) override {}
  bool HasNext() override { return false; }
  void Next() override {}
  std::int64_t RowCount() override { return 1; }
  // Returns only the data columns; the base class adds the FileName column after these.
  std::string_view ColumnValueNoFileName(int index) override { return index == 0 ? "1" : "2"; }
};

// Returns the error text SetFileName raised, or an empty string when it accepted the file.
std::string MessageOf(TFileReader& reader, const std::string& fileName) {
  try {
    reader.SetFileName(fileName);
  } catch (const ELumbrixError& error) {
    return error.what();
  }
  return "";
}

TEST(FileReaderTest, SetFileNameRefusesMissingAndEmptyFiles) {
  TempDir dir;
  WriteWholeFile(dir.File("empty.json"), "");
  WriteWholeFile(dir.File("orders.json"), "{\"a\":1}\n{\"a\":2}\n");
  TTwoColumnReader reader;
  EXPECT_EQ(MessageOf(reader, dir.File("none.json")),
            "Can not find file: " + dir.File("none.json"));
  EXPECT_EQ(MessageOf(reader, dir.File("empty.json")),
            "The file is empty: " + dir.File("empty.json"));
  // A folder path is refused with the same "not found" message as a missing file.
  EXPECT_EQ(MessageOf(reader, dir.Path().string()), "Can not find file: " + dir.Path().string());
  // None of the three refused names was kept.
  EXPECT_EQ(reader.FileName(), "");
  EXPECT_EQ(MessageOf(reader, dir.File("orders.json")), "");
  // LineCount counts the two lines in the accepted file.
  EXPECT_EQ(reader.LineCount(), 2);
  EXPECT_EQ(reader.GetDescription(), "From File: " + dir.File("orders.json"));
}

TEST(FileReaderTest, FileNameColumnIsTheLastColumn) {
  TempDir dir;
  const std::string file = dir.File("orders.json");
  WriteWholeFile(file, "{}");
  TTwoColumnReader reader;
  reader.SetFileName(file);
  reader.Open();
  EXPECT_EQ(reader.ColumnCount(), 2);

  // Turning the option on after Open still adds the column as index 2, holding the file's base
  // name.
  reader.SetAddFileNameColumn(true);
  ASSERT_EQ(reader.ColumnCount(), 3);
  EXPECT_EQ(reader.ColumnName(2), "FileName");
  EXPECT_EQ(reader.ColumnValue(2), "orders.json");
  EXPECT_EQ(reader.ColumnValue(1), "2");
  reader.SetFileNameWithoutExt(true);
  EXPECT_EQ(reader.ColumnValue(2), "orders");
}

TEST(FileReaderTest, BadFileNameKeepsTheFolderAndPicksTheExtension) {
  struct TCase {
    std::string Source, Bad;
  };
  // "_bad" goes before the last extension, and the extension is mapped: txt, xls and xlsx become
  // csv, json and no extension become txt. "x.TXT" gives txt, so the txt match is case-sensitive.
  // Dots in folder names and earlier dots in the file name are kept.
  const std::vector<TCase> cases = {
      {"/data/orders.json", "/data/orders_bad.txt"},
      {"/data/x.txt", "/data/x_bad.csv"},
      {"/data/x.TXT", "/data/x_bad.txt"},
      {"/data/x.xls", "/data/x_bad.csv"},
      {"/data/x.xlsx", "/data/x_bad.csv"},
      {"/data/x.json", "/data/x_bad.txt"},
      {"/data.d/noext", "/data.d/noext_bad.txt"},
      {"/data/a.b.json", "/data/a.b_bad.txt"},
  };
  TempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Source);
    // The name rule does not look at the file; the folder is made real only for SetFileName.
    const std::string file = dir.Path().string() + c.Source;
    // Each case needs its folder made real before SetFileName checks the file.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    WriteWholeFile(file, "x");
    TTwoColumnReader reader;
    reader.SetFileName(file);
    EXPECT_EQ(reader.GetBadFileName(), dir.Path().string() + c.Bad);
  }
}

TEST(FileReaderTest, LogFileInfoDescribesEachFileOnce) {
  TDebugHelper::Initialize();
  TempDir dir;
  const std::string file = dir.File("logged.json");
  WriteWholeFile(file, "{\"first\":1}\n{\"second\":2}\n");
  TDebugHelper::ClearDebugLog();
  TTwoColumnReader reader;
  reader.SetFileName(file);
  reader.Open();
  // A second Open of the same reader, and a second reader on the same file, must not log the file
  // again.
  reader.Open();
  TTwoColumnReader other;
  other.SetFileName(file);
  other.Open();
  const std::string log = TDebugHelper::DebugLog();
  EXPECT_NE(log.find("2 lines"), std::string::npos) << log;
  EXPECT_NE(log.find("{\"second\":2}"), std::string::npos) << log;
  // The first and last match are at the same place only when "2 lines" occurs once.
  EXPECT_EQ(log.find("2 lines"), log.rfind("2 lines")) << log;
  EXPECT_TRUE(TDebugHelper::IsMarked(file));
}

}  // namespace
}  // namespace lumbrix
