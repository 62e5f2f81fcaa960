// lumbrix-test-labels: sqlite
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/SqliteImport.h"

namespace lumbrix {
namespace {

using TRows = std::vector<std::vector<std::string>>;

struct TRecordCase {
  const char* Name;
  std::string Source;    // the file in.json
  std::string DataItem;  // the session's records path
  std::string Keys;      // more [Load] keys
  TRows Stored;          // select ID, NAME, LATE from T order by ID
  const char* LogText;   // a text the run log must hold, or nullptr
};

// Every case is one import by the real program into T(ID, NAME, LATE): every member of every
// record arrives in its column, an absent one as NULL, or the run says why not.
TEST(RecordFidelityTest, EveryMemberArrivesOrTheRunSaysWhy) {
  std::string late;
  for (int i = 1; i <= 14; ++i)
    late += "{\"ID\":" + std::to_string(i) + ",\"NAME\":\"n\"" +
            (i == 13 ? ",\"LATE\":\"x\"" : "") + "}\n";
  TRows lateRows;
  for (int i = 1; i <= 14; ++i)
    lateRows.push_back({std::to_string(i), "n", i == 13 ? "x" : "NULL"});
  const std::vector<TRecordCase> cases = {
      // A member first met after the eleventh record still gets its column.
      {"late member", late, "[]", "", lateRows, nullptr},
      // Beyond the sample a larger file is read with, the log counts what no column took.
      {"drift beyond the sample",
       "{\"ID\":1}\n{\"ID\":2,\"NAME\":\"b\"}\n{\"ID\":3,\"LATE\":\"x\"}\n{\"ID\":4,\"LATE\":\"y\"}"
       "\n",
       "[]",
       "ColumnScanBytes=0\nColumnSampleRecords=2\n",
       {{"1", "NULL", "NULL"}, {"2", "b", "NULL"}, {"3", "NULL", "NULL"}, {"4", "NULL", "NULL"}},
       "in.json: 2 rows held it, but no column took it"},
      // An absent member is NULL, an empty string stays empty.
      {"absent and empty",
       "{\"ID\":1,\"NAME\":\"\"}\n{\"ID\":2}\n",
       "[]",
       "",
       {{"1", "", "NULL"}, {"2", "NULL", "NULL"}},
       nullptr},
      // Comment lines between records are no records.
      {"comments",
       "// made by hand\n{\"ID\":1}\n// more\n# and more\n{\"ID\":2}\n",
       "[]",
       "",
       {{"1", "NULL", "NULL"}, {"2", "NULL", "NULL"}},
       nullptr},
      // Pretty-printed without indentation: read as the one document it is.
      {"indent 0",
       "{\n\"data\": [\n{\n\"ID\": 1,\n\"NAME\": \"a\"\n},\n{\n\"ID\": 2\n}\n]\n}\n",
       "{}|data",
       "",
       {{"1", "a", "NULL"}, {"2", "NULL", "NULL"}},
       nullptr},
      // A nested object kept as JSON text is compact UTF-8, nothing escaped needlessly.
      {"nested JSON text",
       "{\"ID\":1,\"NAME\":{\"url\":\"a/b\",\"n\":\"Ωmega\",\"q\":\"\\\"\"}}\n",
       "[]",
       "",
       {{"1", "{\"url\":\"a/b\",\"n\":\"Ωmega\",\"q\":\"\\\"\"}", "NULL"}},
       nullptr},
      // Keys that differ only in case would lose one value: the file is refused by name.
      {"case-differing keys",
       "{\"ID\":1,\"NAME\":\"a\",\"name\":\"b\"}\n",
       "[]",
       "",
       {},
       "The members \"NAME\" and \"name\" of "},
  };
  for (const TRecordCase& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TSqliteImport import(LUMBRIX_EXE,
                               "CREATE TABLE T (ID INTEGER, NAME VARCHAR(40), LATE VARCHAR(20));");
    test::WriteWholeFile(import.File("in.json"), c.Source);
    import.RunSession("in.json", "T", "ID**|NAME**|LATE**", c.Keys, c.DataItem);
    EXPECT_EQ(import.Rows("select ID, NAME, LATE from T order by ID"), c.Stored)
        << import.LogText();
    EXPECT_TRUE(import.BadLines().empty());
    if (c.LogText) {
      EXPECT_NE(import.LogText().find(c.LogText), std::string::npos) << import.LogText();
    }
  }
}

}  // namespace
}  // namespace lumbrix
