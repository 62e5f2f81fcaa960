// lumbrix-test-labels: sqlite
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Compress.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::ReadWholeFile;

// One JSON record per id: Record(7) is {"id":7,"name":"n7"}, which Rows reports as 7:n7.
std::string Record(int id) {
  return "{\"id\":" + std::to_string(id) + ",\"name\":\"n" + std::to_string(id) + "\"}";
}

// Records from..to inclusive, each on its own newline-ended line: the file-of-records form.
std::string RecordLines(int from, int to) {
  std::string text;
  for (int id = from; id <= to; ++id) {
    text += Record(id) + "\n";
  }
  return text;
}

// The same records as one JSON array, with ",\n" between elements and nothing after the last.
std::string RecordArray(int from, int to) {
  std::string text = "[";
  for (int id = from; id <= to; ++id) {
    text += (id > from ? ",\n" : "") + Record(id);
  }
  return text + "]";
}

// Compressed files and standard input imported by the program into a real SQLite database.
class BigSourcesRunTest : public ::testing::Test {
 protected:
  // Each test starts by creating demo.db with an empty ORDERS table through the program itself, so
  // a failure here shows in every test.
  BigSourcesRunTest() {
    test::WriteWholeFile(Dir.File("create.sql"),
                         "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40));");
    EXPECT_EQ(Run({"dbtype=Sqlite", "database=demo.db", "createdb=1", "dest_sql=create.sql"}), 0);
  }

  // Runs with the temp folder as working folder, so relative names resolve there, and every run
  // appends to the same run.log, whose per-run totals the tests count.
  int Run(std::vector<std::string> arguments) {
    arguments.push_back("logfile=" + Dir.File("run.log"));
    return test::RunProgram(LUMBRIX_EXE, arguments, Dir.Path().string());
  }
  // Sessions append to ORDERS in demo.db with no errors allowed. DataItem picks the records node:
  // "[]" for top-level records, "{}|data" for the array under the data key of the gz document.
  void WriteSession(const std::string& name, const std::string& dataItem,
                    const std::string& sourceFile) {
    test::WriteWholeFile(Dir.File(name),
                         "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
                         "DataItem=" +
                             dataItem +
                             "\nSublevel=1\nDestTable=ORDERS\nLoadType=Append\n"
                             "DestFields=ID**|NAME**\nSourceFile=" +
                             sourceFile +
                             "\nErrorsToAllow=0\n\n[TargetDB]\nDBType=Sqlite\nDatabase=demo.db\n");
  }
  std::vector<std::string> Rows() const { return test::SqliteOrderRows(Dir.File("demo.db")); }
  // Expected rows in the form Rows reports, id:n<id>.
  static std::vector<std::string> Expected(int from, int to) {
    std::vector<std::string> rows;
    for (int id = from; id <= to; ++id) {
      rows.push_back(std::to_string(id) + ":n" + std::to_string(id));
    }
    return rows;
  }

  test::ScopedUserHome Home;
  test::TempDir Dir;
};

TEST_F(BigSourcesRunTest, CompressedFilesAndStandardInputImportEveryRow) {
  // The content, not the name, tells the compression. The document opens on a line of its
  // own: a first line that looked like a record would make it a file of records.
  test::WriteWholeFile(
      Dir.File("doc.json.gz"),
      test::GzipText("{\n\"meta\":{\"n\":300},\n\"data\":" + RecordArray(1, 300) + "}"));
  test::WriteWholeFile(Dir.File("lines.ndjson.zst"), test::ZstdText(RecordLines(301, 700)));
  test::WriteWholeFile(Dir.File("pipe.ndjson"), RecordLines(701, 950));
  test::WriteWholeFile(Dir.File("more.ndjson"), RecordLines(951, 1000));
  WriteSession("gz.jif", "{}|data", "doc.json.gz");
  WriteSession("zst.jif", "[]", "lines.ndjson.zst");
  // A source file of "-" reads standard input.
  WriteSession("pipe.jif", "[]", "-");

  EXPECT_EQ(Run({"session=gz.jif"}), 0);
  EXPECT_EQ(Run({"session=zst.jif"}), 0);
  EXPECT_EQ(test::RunProgram("/bin/sh",
                             {"-c", "cat pipe.ndjson | '" + std::string(LUMBRIX_EXE) +
                                        "' session=pipe.jif logfile=run.log"},
                             Dir.Path().string()),
            0);
  // The command line's own: standard input instead of the session's file.
  EXPECT_EQ(test::RunProgram("/bin/sh",
                             {"-c", "cat more.ndjson | '" + std::string(LUMBRIX_EXE) +
                                        "' session=zst.jif sourcefile=- logfile=run.log"},
                             Dir.Path().string()),
            0);

  std::vector<std::string> rows = Rows();
  std::vector<std::string> expected = Expected(1, 1000);
  // Sorting both sides makes the check ignore the order the rows come back in.
  std::sort(rows.begin(), rows.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(rows, expected);
  const std::string log = ReadWholeFile(Dir.File("run.log"));
  // Each of the four runs logs its own total (300, 400, 250 and 50), adding up to the 1000 rows
  // above.
  EXPECT_EQ(test::CountOccurrences(log, "Total Convert Records: 300"), 1) << log;
  EXPECT_EQ(test::CountOccurrences(log, "Total Convert Records: 400"), 1) << log;
  EXPECT_EQ(test::CountOccurrences(log, "Total Convert Records: 250"), 1) << log;
  EXPECT_EQ(test::CountOccurrences(log, "Total Convert Records: 50"), 1) << log;
}

// A cut .gz ends the item with an error that names the file and where the stream ends, after
// every whole record before the cut is written: none lost, none made up.
TEST_F(BigSourcesRunTest, ACutGzipFileFailsAfterWritingEveryWholeRecord) {
  // 20000 lines and 20000 array elements, with ids kept apart (1..20000 and 30001..50000) so rows
  // from the two files cannot be confused.
  const std::string lines = test::GzipText(RecordLines(1, 20000));
  const std::string array = test::GzipText(RecordArray(30001, 50000));
  // Half of each compressed stream is kept, so the cut falls wherever that byte lands, not on a
  // chosen record.
  const std::string cutLines = lines.substr(0, lines.size() / 2);
  const std::string cutArray = array.substr(0, array.size() / 2);
  test::WriteWholeFile(Dir.File("cut.ndjson.gz"), cutLines);
  test::WriteWholeFile(Dir.File("cut.json.gz"), cutArray);
  WriteSession("lines.jif", "[]", "cut.ndjson.gz");
  WriteSession("array.jif", "[]", "cut.json.gz");
  // GunzipPrefix gives what the cut streams still decode to, so the count of whole records comes
  // from the data itself.
  const std::string linesText = test::GunzipPrefix(cutLines);
  const std::string arrayText = test::GunzipPrefix(cutArray);
  // Every whole line ends in a newline, and every whole element closes with exactly one '}', since
  // the records hold no nested objects.
  const int wholeLines = int(std::count(linesText.begin(), linesText.end(), '\n'));
  const int wholeElements = int(std::count(arrayText.begin(), arrayText.end(), '}'));
  // Enough whole records must survive the cut for the row check to mean something.
  ASSERT_GT(wholeLines, 1000);
  ASSERT_GT(wholeElements, 1000);

  // Each cut file fails its run with exit code 1.
  EXPECT_EQ(Run({"session=lines.jif"}), 1);
  EXPECT_EQ(Run({"session=array.jif"}), 1);

  std::vector<std::string> rows = Rows();
  // Expected rows are those of every whole line and every whole element, with nothing from a
  // partial record at the cut.
  std::vector<std::string> expected = Expected(1, wholeLines);
  const std::vector<std::string> elements = Expected(30001, 30000 + wholeElements);
  expected.insert(expected.end(), elements.begin(), elements.end());
  std::sort(rows.begin(), rows.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(rows, expected);
  const std::string log = ReadWholeFile(Dir.File("run.log"));
  for (const char* file : {"cut.ndjson.gz", "cut.json.gz"}) {
    // The error names each file by the full path that the session's relative name resolves to in
    // Dir.
    EXPECT_NE(log.find("The gzip file \"" + Dir.File(file) + "\" ends early at byte "),
              std::string::npos)
        << log;
  }
  // The totals equal the whole-record counts, so every record decoded before the cut was counted.
  EXPECT_NE(log.find("Total Convert Records: " + std::to_string(wholeLines)), std::string::npos);
  EXPECT_NE(log.find("Total Convert Records: " + std::to_string(wholeElements)), std::string::npos);
}

}  // namespace
}  // namespace lumbrix
