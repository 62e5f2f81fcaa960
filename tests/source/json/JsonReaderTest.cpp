/*
 * Tests TJsonReader, which turns the node named by a data item path in a JSON file into rows and
 * columns. It covers sublevel flattening of nested members into dotted column names, whole
 * documents and files of one record per line, and naming of nodes and their children. It also
 * checks errors for bad indexes, for names differing only in case and for records that do not
 * parse, and the reader's use behind TPartRowDataReader and ReadPreviewGrid.
 * JsonReaderStreamedTest.cpp includes this file with the stream threshold at 0, so every
 * expectation must also hold when whole documents are streamed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Log.h"
#include "source/json/JsonNodeCache.h"
#include "source/json/JsonReader.h"
#include "source/reader/PartRowDataReader.h"
#include "source/reader/PreviewGrid.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::ErrorOf;
using test::FixturePath;
using test::TempDir;
using test::WriteWholeFile;

std::vector<std::string> ColumnNames(TDataReader& reader) {
  std::vector<std::string> names;
  for (int i = 0; i < reader.ColumnCount(); ++i) {
    names.emplace_back(reader.ColumnName(i));
  }
  return names;
}

std::vector<std::string> RowValues(TDataReader& reader) {
  std::vector<std::string> values;
  for (int i = 0; i < reader.ColumnCount(); ++i) {
    // FilteredValue gives the text of column i for the current row.
    values.emplace_back(reader.FilteredValue(i));
  }
  return values;
}

// Every row as the executor reads it: Open, GotoIndex(1), then values and Next until the
// end.
std::vector<std::vector<std::string>> ReadAllRows(TDataReader& reader) {
  std::vector<std::vector<std::string>> rows;
  reader.Open();
  // Rows count from 1; an empty result gets no GotoIndex, and the loop below then reads only while
  // HasNext holds.
  if (reader.RowCount() > 0) {
    reader.GotoIndex(1);
  }
  // The row-number check stops the loop once it passes RowCount, even if HasNext still holds.
  while (reader.HasNext() && reader.GetRowNo() <= reader.RowCount()) {
    rows.push_back(RowValues(reader));
    reader.Next();
  }
  reader.Close();
  return rows;
}

using TRows = std::vector<std::vector<std::string>>;
using TNames = std::vector<std::string>;

struct TReadCase {
  const char* Name;
  std::string File;
  std::string DataItem;
  // Sublevel 1 keeps nested objects as JSON text; each step up flattens one more level into a
  // dotted column name.
  int Sublevel;
  TNames Columns;
  TRows Rows;
};

TEST(JsonReaderTest, WorkedExamples) {
  const std::string nested = FixturePath("json/nested_items.json");
  const std::string deep = FixturePath("json/deep_members.json");
  const std::string deepA = "{\"b\":{\"c\":{\"d\":{\"e\":{\"f\":1}}}}}";
  // At sublevel 1 "b" is the text {"c":2}, at 2 it becomes column "b.c"; a member absent from a
  // record reads "null". A path that leads nowhere or an index out of range gives no columns and
  // one empty row. "[]" on an object document makes the whole document one row, and "|0" works
  // like "^0" in "{}|records|0|x".
  const std::vector<TReadCase> cases = {
      {"ItemsSublevel1",
       nested,
       "{}|data|items",
       1,
       {"a", "b", "d"},
       {{"1", "{\"c\":2}", "null"}, {"3", "null", "4"}}},
      {"ItemsSublevel2",
       nested,
       "{}|data|items",
       2,
       {"a", "b.c", "d"},
       {{"1", "2", "null"}, {"3", "null", "4"}}},
      {"WholeDocumentAsOneRow",
       nested,
       "[]",
       1,
       {"data"},
       {{"{\"items\":[{\"a\":1,\"b\":{\"c\":2}},{\"a\":3,\"d\":4}]}"}}},
      {"PathLeadsNowhere", nested, "{}|data|missing", 1, {}, {{}}},
      {"Sublevel1",
       deep,
       "{}|records",
       1,
       {"a", "x", "n", "tags"},
       {{deepA, "1.50", "null", "[\"p\",\"q\"]"}}},
      {"Sublevel2",
       deep,
       "{}|records",
       2,
       {"a.b", "x", "n", "tags"},
       {{"{\"c\":{\"d\":{\"e\":{\"f\":1}}}}", "1.50", "null", "[\"p\",\"q\"]"}}},
      {"Sublevel3",
       deep,
       "{}|records",
       3,
       {"a.b.c", "x", "n", "tags"},
       {{"{\"d\":{\"e\":{\"f\":1}}}", "1.50", "null", "[\"p\",\"q\"]"}}},
      {"Sublevel4",
       deep,
       "{}|records",
       4,
       {"a.b.c.d", "x", "n", "tags"},
       {{"{\"e\":{\"f\":1}}", "1.50", "null", "[\"p\",\"q\"]"}}},
      {"Sublevel5",
       deep,
       "{}|records",
       5,
       {"a.b.c.d.e", "x", "n", "tags"},
       {{"{\"f\":1}", "1.50", "null", "[\"p\",\"q\"]"}}},
      {"ArrayOfStrings", deep, "{}|labels", 1, {"labels"}, {{"[\"red\",\"green\"]"}}},
      {"ElementMember", deep, "{}|items^1|name", 1, {"name"}, {{"second"}}},
      {"ElementOfArray", deep, "{}|items^0", 1, {"name"}, {{"first"}}},
      {"IndexOutOfRange", deep, "{}|items^7", 1, {}, {{}}},
      {"ScalarMember", deep, "{}|records|0|x", 1, {"x"}, {{"1.50"}}},
  };
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TJsonReader reader;
    reader.SetFileName(c.File);
    reader.SetDataItem(c.DataItem);
    reader.SetSublevel(c.Sublevel);
    const TRows rows = ReadAllRows(reader);
    EXPECT_EQ(ColumnNames(reader), c.Columns);
    EXPECT_EQ(rows, c.Rows);
  }
}

TEST(JsonReaderTest, NamesTheNodeAndItsChildren) {
  TJsonReader reader;
  reader.SetFileName(FixturePath("json/deep_members.json"));
  // Before any data item is set or opened, GetFirstNodeName gives the first member of the root,
  // "records".
  EXPECT_EQ(reader.GetFirstNodeName(), "records");
  reader.SetDataItem("{}");
  reader.Open();
  EXPECT_EQ(reader.ChildNames(), (TNames{"records", "items", "labels"}));
  reader.SetDataItem("{}|items^1");
  reader.Open();
  // NodeName drops the element index that NodeComponent keeps.
  EXPECT_EQ(reader.NodeName(), "items");
  EXPECT_EQ(reader.NodeComponent(), "items^1");
  EXPECT_EQ(reader.ChildNames(), (TNames{"name"}));
  reader.SetDataItem("{}|items");
  reader.Open();
  // The children of an array of objects are shown as one "{}" entry, not one per element.
  EXPECT_EQ(reader.ChildNames(), (TNames{"{}"}));
  EXPECT_TRUE(reader.TestDataItem("{}|records"));
  EXPECT_FALSE(reader.TestDataItem("{}|nothing"));
}

TEST(JsonReaderTest, BadIndexIsLoggedAndRaised) {
  // The debug log is emptied first, so the search below finds only this test's entry.
  TDebugHelper::Initialize();
  TDebugHelper::ClearDebugLog();
  TJsonReader reader;
  reader.SetFileName(FixturePath("json/deep_members.json"));
  reader.SetDataItem("{}|items^x");
  EXPECT_EQ(ErrorOf([&] { reader.Open(); }), "'x' is not a valid integer value");
  EXPECT_NE(TDebugHelper::DebugLog().find("JsonReader.LocateDataItem: 'x' is not a valid"),
            std::string::npos);
}

// A member first met in a later record gets its column; a record without a member reads it
// as null.
TEST(JsonReaderTest, OneLineRecordsAreRowsWithTheColumnsOfEveryRecord) {
  TempDir dir;
  const std::string file = dir.File("three.json");
  WriteWholeFile(
      file, "{\"id\":1,\"name\":\"a\"}\n{\"id\":2,\"extra\":true}\n{\"name\":\"c\",\"id\":3}\n");
  TJsonReader reader;
  reader.SetFileName(file);
  reader.SetDataItem("[]");
  EXPECT_EQ(ReadAllRows(reader),
            (TRows{{"1", "a", "null"}, {"2", "null", "true"}, {"3", "c", "null"}}));
  EXPECT_EQ(ColumnNames(reader), (TNames{"id", "name", "extra"}));
  EXPECT_EQ(reader.ChildNames(), (TNames{"{}"}));

  // Opening again starts from the first record, also after a partial read.
  reader.Open();
  reader.Next();
  reader.Open();
  EXPECT_EQ(RowValues(reader), (TNames{"1", "a", "null"}));

  // A leading index picks the record.
  reader.SetDataItem("[]^2|name");
  EXPECT_EQ(ReadAllRows(reader), (TRows{{"c"}}));
  // A record beyond the file is no node, found without stepping towards it.
  reader.SetDataItem("[]^99999999999|name");
  // A record past the end gives one empty row and no columns, like a path that leads nowhere.
  EXPECT_EQ(ReadAllRows(reader), (TRows{{}}));
  EXPECT_EQ(reader.ColumnCount(), 0);
}

TEST(JsonReaderTest, MultiLineRecordsOfUnevenLengthAreEachReadOnce) {
  TJsonReader reader;
  reader.SetFileName(FixturePath("json/multi_line_uneven.json"));
  reader.SetDataItem("[]");
  const TRows rows = ReadAllRows(reader);
  // The fixture's records span several lines each; three records must give three rows, with the
  // missing members of the third as "null".
  EXPECT_EQ(reader.RowCount(), 3);
  EXPECT_EQ(ColumnNames(reader), (TNames{"id", "name", "tags"}));
  EXPECT_EQ(rows, (TRows{{"1", "a", "[]"}, {"2", "b", "[]"}, {"3", "null", "null"}}));
}

TEST(JsonReaderTest, NamesMatchWithoutLetterCase) {
  TempDir dir;
  const std::string file = dir.File("case.json");
  WriteWholeFile(file, "[{\"Id\":1,\"v\":\"x\"},{\"ID\":3,\"V\":\"y\",\"w\":0}]");
  TJsonReader reader;
  reader.SetFileName(file);
  reader.SetDataItem("[]");
  // "ID" and "V" fill the columns first named "Id" and "v", so a column keeps the spelling first
  // seen.
  EXPECT_EQ(ReadAllRows(reader), (TRows{{"1", "x", "null"}, {"3", "y", "0"}}));
  EXPECT_EQ(ColumnNames(reader), (TNames{"Id", "v", "w"}));

  // Within one record, names that differ only in case would lose one value in every row.
  WriteWholeFile(file, "[{\"id\":1},{\"ID\":1,\"id\":2}]");
  // The check runs in Open, which raises with both names and the file path.
  EXPECT_EQ(ErrorOf([&] { reader.Open(); }),
            "The members \"ID\" and \"id\" of " + file +
                " differ only in case and would share one column; rename one of them.");
}

TEST(JsonReaderTest, ReadsOnPastRecordsThatDoNotParse) {
  struct TCase {
    const char* Name;
    std::string Content;
    std::int64_t BadLine;
    std::string BadText;
    TNames Ids;
  };
  const std::vector<TCase> cases = {
      // Past the lines the layout detection looks at.
      {"OneLine",
       "{\"id\":1}\n{\"id\":2}\n{\"id\":3}\n{\"id\":4}\n{\"id\":5}\n{\"id\":6,\n{\"id\":7}\n",
       6,
       "{\"id\":6,",
       {"1", "2", "3", "4", "5", "7"}},
      {"MultiLine",
       "{\n  \"id\": 1\n}\n{\n  \"id\":\n}\n{\n  \"id\": 3\n}\n",
       4,
       "{\r\n  \"id\":\r\n}\r\n",
       {"1", "3"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const std::string file = dir.File("bad.json");
    WriteWholeFile(file, c.Content);
    TJsonReader reader;
    reader.SetFileName(file);
    reader.SetDataItem("[]");
    reader.Open();
    reader.GotoIndex(1);
    TNames ids;
    std::vector<std::string> errors;
    // Next raises as it reaches a bad record but keeps the reader going: on that row RecordFailed
    // holds and values read "", and the following Next moves on to the next good record.
    while (reader.HasNext()) {
      if (!reader.RecordFailed()) {
        ids.emplace_back(reader.ColumnValue(0));
      } else {
        EXPECT_EQ(reader.ColumnValue(0), "");
      }
      try {
        reader.Next();
      } catch (const EJsonRecordParseError& error) {
        errors.push_back(error.what());
        EXPECT_EQ(error.LineNo(), c.BadLine);
        // The failed record comes back with \r\n line ends even where the file used \n, and with
        // the line it starts on.
        EXPECT_EQ(reader.FailedRecordText(), c.BadText);
        EXPECT_EQ(reader.FailedRecordLineNo(), c.BadLine);
      }
    }
    EXPECT_EQ(ids, c.Ids);
    ASSERT_EQ(errors.size(), 1u);
    // The message ends with a CRLF and the line number, so exactly one such error is expected per
    // file.
    EXPECT_TRUE(errors[0].ends_with("\r\nCan not parse JSON on line " + std::to_string(c.BadLine)))
        << errors[0];
  }
}

TEST(JsonReaderTest, ValuePastTheLastRowIsAnError) {
  TJsonReader reader;
  reader.SetFileName(FixturePath("json/nested_items.json"));
  reader.SetDataItem("{}|data|items");
  reader.Open();
  reader.Next();
  reader.Next();
  EXPECT_FALSE(reader.HasNext());
  // After the second Next the reader stands past both rows, and reading a value there raises,
  // naming row index 2 and the row count 2.
  EXPECT_EQ(ErrorOf([&] { reader.ColumnValue(0); }),
            "TJsonReader.ColumnValueNoFileName row index 2 out of range, should little than 2");
}

TEST(JsonReaderTest, RowWindowSkipsElements) {
  TempDir dir;
  const std::string file = dir.File("eight.json");
  std::string text = "{\"rows\":[";
  for (int i = 0; i < 8; ++i) {
    text += (i ? "," : "") + std::string("{\"i\":") + std::to_string(i) + "}";
  }
  WriteWholeFile(file, text + "]}");
  TJsonReader reader;
  reader.SetFileName(file);
  reader.SetDataItem("{}|rows");
  // Rows count from 1, so row 6 holds the element with i 5; only three rows remain from there, so
  // the bound of 100 cuts none of them.
  TPartRowDataReader window(&reader, 6, 100);
  EXPECT_EQ(ReadAllRows(window), (TRows{{"5"}, {"6"}, {"7"}}));
}

TEST(JsonReaderTest, FileNameColumnFollowsTheJsonColumns) {
  TJsonReader reader;
  reader.SetFileName(FixturePath("json/nested_items.json"));
  reader.SetDataItem("{}|data|items");
  reader.SetAddFileNameColumn(true);
  reader.SetFileNameWithoutExt(true);
  // The file name column comes after the JSON columns and, with the extension dropped, reads
  // "nested_items".
  EXPECT_EQ(ReadAllRows(reader), (TRows{{"1", "{\"c\":2}", "null", "nested_items"},
                                        {"3", "null", "4", "nested_items"}}));
  EXPECT_EQ(ColumnNames(reader).back(), "FileName");
  // The file for bad records sits beside the source, named after it with "_bad.txt".
  EXPECT_EQ(reader.GetBadFileName(), FixturePath("json/nested_items_bad.txt"));
}

TEST(JsonReaderTest, PreviewGridTakesTheFirstRows) {
  TempDir dir;
  const std::string file = dir.File("preview.json");
  std::string text;
  for (int i = 1; i <= 12; ++i) {
    text +=
        "{\"id\":" + std::to_string(i) + ",\"description\":\"" + std::string(i * 3, 'x') + "\"}\n";
  }
  WriteWholeFile(file, text);
  TJsonReader reader;
  reader.SetFileName(file);
  reader.SetDataItem("[]");
  reader.Open();
  const TPreviewGrid grid = ReadPreviewGrid(reader, {.MaxRows = 10, .FontSize = 8});
  // The first column holds the row number, has an empty header and repeats it in each row.
  EXPECT_EQ(grid.Header, (TNames{"", "id", "description"}));
  ASSERT_EQ(grid.Rows.size(), 10u);
  EXPECT_EQ(grid.Rows[0], (TNames{"1", "1", "xxx"}));
  EXPECT_EQ(grid.Rows[9], (TNames{"10", "10", std::string(30, 'x')}));
  // Headers size the columns; values widen them up to the limit.
  EXPECT_EQ(grid.ColumnWidths, (std::vector<int>{64, 16, 200}));
  // After the preview the reader stands on the last row taken, row 10 of the 12.
  EXPECT_EQ(reader.GetRowNo(), 10);
}

}  // namespace
}  // namespace lumbrix
