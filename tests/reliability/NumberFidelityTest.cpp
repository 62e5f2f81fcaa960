// lumbrix-test-labels: sqlite
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SqliteImport.h"

namespace lumbrix {
namespace {

const char* const kBad = "BAD";

struct TNumberCase {
  const char* Type;                  // the column's declared type
  std::vector<const char*> Members;  // JSON texts of the member, one record each, in order
  std::vector<const char*> Stored;   // SQLite's text of the stored value, or kBad
};

// Every case is one import of records {"K":n,"V":member} into T(K, V): each value is stored
// as the number the source means, or its record is in the bad-row file; never another number.
TEST(NumberFidelityTest, EveryNumberIsStoredExactlyOrItsRowRefused) {
  const std::vector<TNumberCase> cases = {
      // A JSON number is exact: "1E5" is a hundred thousand, not hexadecimal.
      {"INTEGER", {"1E5", "2e3"}, {"100000", "2000"}},
      {"DOUBLE", {"1.5E3", "-2.5E-1"}, {"1500.0", "-0.25"}},
      // Thousands commas before a decimal point.
      {"DOUBLE", {"\"1,234.56\"", "\"1.234,56\""}, {"1234.56", "1234.56"}},
      // A later value that does not fit the column's first notation is read in its own.
      {"DOUBLE", {"\"12\"", "\"12,5\""}, {"12.0", "12.5"}},
      {"INTEGER", {"\"yes\"", "\"1\"", "\"no\""}, {"1", "1", "0"}},
      {"INTEGER", {"\"$12\"", "1", "\"US$1,200\""}, {"12", "1", "1200"}},
      {"INTEGER", {"\"FF\"", "\"10\""}, {"255", "16"}},
      {"INTEGER", {"\"NumberLong(\\\"42\\\")\"", "\"NumberInt(-7)\""}, {"42", "-7"}},
      // Signs: a leading plus, a trailing minus, accounting parentheses.
      {"DOUBLE", {"\"+5\"", "\"150-\"", "\"(1,234.50)\""}, {"5.0", "-150.0", "-1234.5"}},
      {"DECIMAL(10,2)", {"\"+5\"", "\"(42)\"", "\"12.50\""}, {"5", "-42", "12.5"}},
      {"INTEGER", {"\"(42)\"", "\"+7\""}, {"-42", "7"}},
      // Refused: no notation reads them as one number of the column's kind.
      {"INTEGER",
       {"1", "\"12.5\"", "\"1,2,3\"", "\"abc\"", "99999999999999999999"},
       {"1", kBad, kBad, kBad, kBad}},
      {"DECIMAL(10,2)", {"\"12.345\"", "123456789.5", "0.5"}, {kBad, kBad, "0.5"}},
      {"BOOLEAN", {"\"yes\"", "\"maybe\"", "0"}, {"1", kBad, "0"}},
  };
  for (const TNumberCase& c : cases) {
    std::string trace = std::string(c.Type) + ":";
    for (const char* member : c.Members)
      trace += std::string(" ") + member;
    SCOPED_TRACE(trace);
    test::TSqliteImport import(LUMBRIX_EXE,
                               std::string("CREATE TABLE T (K INTEGER, V ") + c.Type + ");");
    std::string source;
    for (std::size_t k = 0; k < c.Members.size(); ++k)
      source += "{\"K\":" + std::to_string(k) + ",\"V\":" + c.Members[k] + "}\n";
    import.Run(source, "T", "K**|V**");

    std::vector<std::vector<std::string>> expectedRows;
    std::vector<std::string> expectedBad;
    for (std::size_t k = 0; k < c.Stored.size(); ++k) {
      if (std::string(c.Stored[k]) == kBad)
        expectedBad.push_back(std::to_string(k));
      else
        expectedRows.push_back({std::to_string(k), c.Stored[k]});
    }
    EXPECT_EQ(import.Rows("select K, V from T order by K"), expectedRows);
    std::vector<std::string> badKeys;
    for (const std::string& line : import.BadLines())
      badKeys.push_back(line.substr(1, line.find('"', 1) - 1));
    EXPECT_EQ(badKeys, expectedBad);
  }
}

}  // namespace
}  // namespace lumbrix
