// lumbrix-test-labels: sqlite
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/SqliteImport.h"

namespace lumbrix {
namespace {

const char* const kBad = "BAD";

struct TDateCase {
  const char* Format;               // the field's date format in the session
  std::vector<const char*> Values;  // one record each, in order
  std::vector<const char*> Stored;  // the stored text, or kBad
  int ZoneLines;                    // log lines saying the field's times are UTC
};

// Every case is one import of records {"K":n,"D":"value"} into T(K, D TIMESTAMP) by the real
// program: each date is stored as the moment the source means, or its record is in the
// bad-row file.
TEST(DateFidelityTest, EveryDateIsStoredAsMeantOrItsRowRefused) {
  const std::vector<TDateCase> cases = {
      // "Auto Detect" is settled from the sample for one file too, by a format that reads all.
      {"auto detect",
       {"13/03/2024", "07/03/2024"},
       {"2024-03-13 00:00:00", "2024-03-07 00:00:00"},
       0},
      {"detect per record",
       {"2024-03-13T10:30:00Z", "15/01/2020", "no date"},
       {"2024-03-13 10:30:00", "2020-01-15 00:00:00", kBad},
       0},
      // Zone offsets are applied: the stored time is UTC, and the log says so once.
      {"yyyy-mm-dd hh24:mi:ssTZR",
       {"2024-01-15 10:30:00+02:00", "2024-01-15 10:30:00-0530"},
       {"2024-01-15 08:30:00", "2024-01-15 16:00:00"},
       1},
      {"yyyy-mm-dd hh24:mi:ss UTC", {"2024-01-15 10:30:00 UTC"}, {"2024-01-15 10:30:00"}, 1},
      {"dy mon dd yyyy hh24:mi:ss GMTTZR",
       {"Fri Jan 15 2021 00:30:00 GMT+0100"},
       {"2021-01-14 23:30:00"},
       1},
      // A month word that names no month is no January.
      {"dd mon yyyy", {"15 Mär 2020", "15 Mar 2020"}, {kBad, "2020-03-15 00:00:00"}, 0},
  };
  for (const TDateCase& c : cases) {
    SCOPED_TRACE(c.Format);
    test::TSqliteImport import(LUMBRIX_EXE, "CREATE TABLE T (K INTEGER, D TIMESTAMP);");
    std::string source;
    for (std::size_t k = 0; k < c.Values.size(); ++k)
      source += "{\"K\":" + std::to_string(k) + ",\"D\":\"" + c.Values[k] + "\"}\n";
    import.Run(source, "T", std::string("K**|D**") + c.Format + "*");

    std::vector<std::vector<std::string>> expectedRows;
    std::vector<std::string> expectedBad;
    for (std::size_t k = 0; k < c.Stored.size(); ++k) {
      if (std::string(c.Stored[k]) == kBad)
        expectedBad.push_back(std::to_string(k));
      else
        expectedRows.push_back({std::to_string(k), c.Stored[k]});
    }
    EXPECT_EQ(import.Rows("select K, D from T order by K"), expectedRows) << import.LogText();
    std::vector<std::string> badKeys;
    for (const std::string& line : import.BadLines())
      badKeys.push_back(line.substr(1, line.find('"', 1) - 1));
    EXPECT_EQ(badKeys, expectedBad);
    EXPECT_EQ(test::CountOccurrences(import.LogText(), "carry a time zone; they are stored as UTC"),
              c.ZoneLines);
  }
}

}  // namespace
}  // namespace lumbrix
