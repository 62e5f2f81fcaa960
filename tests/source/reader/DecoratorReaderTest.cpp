/*
 * Tests for two readers that wrap an in-memory TTableReader. The column adapter builds a reader
 * that picks, reorders or blanks inner columns by index strings. The row reader exposes a window
 * of the inner rows, set by a start row and a count. Each test opens or walks the wrapper and
 * checks what it passes through from the inner reader.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "source/reader/PartColumnDataReader.h"
#include "source/reader/PartRowDataReader.h"
#include "support/TableReader.h"

using namespace lumbrix;
using lumbrix::test::TTableReader;

namespace {

// Three columns A, B, C; row i (from 1) holds a<i>, b<i>, c<i>.
TTableReader MakeRows(int count) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= count; ++i)
    rows.push_back({"a" + std::to_string(i), "b" + std::to_string(i), "c" + std::to_string(i)});
  return TTableReader({"A", "B", "C"}, rows);
}

}  // namespace

TEST(DecoratorReaderTest, PartColumnsPickReorderAndBlank) {
  TTableReader inner = MakeRows(2);
  TPartColumnDataReaderAdapter adapter;
  // Index strings are zero-based: "2" picks C and "0" picks A. "-1" adds a column with an empty
  // name and empty values.
  TPartColumnDataReader* part = adapter.GetReader(&inner, {"2", "-1", "0"});
  part->Open();
  ASSERT_EQ(part->ColumnCount(), 3);
  EXPECT_EQ(part->ColumnName(0), "C");
  EXPECT_EQ(part->ColumnName(1), "");
  EXPECT_EQ(part->ColumnName(2), "A");
  EXPECT_EQ(part->FilteredValue(0), "c1");
  EXPECT_EQ(part->ColumnValue(1), "");
  part->Next();
  EXPECT_EQ(part->FilteredValue(2), "a2");
  // Opening the wrapper opens the inner reader exactly once.
  EXPECT_EQ(inner.OpenCount, 1);
  EXPECT_EQ(part->GetInfo(),
            "FilterDataReader class TPartColumnDataReader\r\n DataReader class TTableReader\r\n "
            "Desc: From Memory");
  EXPECT_THROW(adapter.GetReader(&inner, {"1", "x"}), ELumbrixError);
}

TEST(DecoratorReaderTest, PartRowWindowCounts) {
  struct Case {
    int innerRows;
    std::int64_t expected;
  };
  // Start row 3 and count 5: 6 rows leave rows 3 to 6, so 4. 100 rows cap at 5, 7 rows give
  // exactly 5, and 2 rows leave none.
  for (const Case& c : {Case{6, 4}, Case{100, 5}, Case{2, 0}, Case{7, 5}}) {
    SCOPED_TRACE(c.innerRows);
    TTableReader inner = MakeRows(c.innerRows);
    TPartRowDataReader window(&inner, 3, 5);
    EXPECT_EQ(window.RowCount(), c.expected);
  }
}

TEST(DecoratorReaderTest, PartRowWindowPositionsAndLoopsLikeTheExecutor) {
  TTableReader inner = MakeRows(10);
  TPartRowDataReader window(&inner, 4, 3);
  window.Open();
  window.GotoIndex(1);
  std::vector<std::string> seen;
  // Rows are read while the row number stays within RowCount. With start 4 and count 3 this yields
  // rows 4, 5 and 6, and nothing past them.
  while (window.HasNext() && window.GetRowNo() <= window.RowCount()) {
    seen.emplace_back(window.FilteredValue(0));
    window.Next();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a4", "a5", "a6"}));
}

TEST(DecoratorReaderTest, SkipRowsCheck) {
  // A zero second argument and a larger second argument both pass; only the equal pair below
  // throws.
  EXPECT_NO_THROW(TPartRowDataReader::CheckSkipRows(5, 0));
  EXPECT_NO_THROW(TPartRowDataReader::CheckSkipRows(5, 6));
  try {
    TPartRowDataReader::CheckSkipRows(5, 5);
    FAIL();
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(), "Error: Skip rows (5) >= Total rows (5)");
  }
}
