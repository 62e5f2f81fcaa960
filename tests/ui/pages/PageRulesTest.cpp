// lumbrix-test-libs: lumbrix_ui
// The plain rules of the target and web-address pages: how the field map pairs source
// columns with table fields, and which local file the web-address page proposes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/pages/FieldAutoMap.h"
#include "ui/pages/UrlFileName.h"

namespace lumbrix::ui {
namespace {

// Table-driven tests for two pure helpers: TFieldAutoMap::MapRow, which picks the table field
// index for one source column, and ProposeSaveToFileName, which builds a local file path from a
// web address and a source type. The cases fix MapRow's precedence: the trimmed name spelled
// exactly, then the name ignoring letter case, then the name with '.', ':' and '\' turned into
// '_', and last the grid row's own position, which applies only when the row count equals the
// field count. -1 means nothing matched. CanMap needs fields, rows and at least as many source
// names as rows.
struct TMapCase {
  const char* Title;
  std::vector<std::string> Fields;
  // The source column's name, compared after trimming its blanks.
  const char* Source;
  // The grid row being mapped; only the position rule uses it, together with RowCount.
  int Row;
  int RowCount;
  // Index into Fields, or -1 when no rule matches.
  int Expected;
};

TEST(FieldAutoMapTest, MapsByNameThenSeparatorsThenPosition) {
  const TMapCase cases[] = {
      {"exact name", {"id", "name"}, "name", 0, 5, 1},
      {"trimmed name", {"id", "name"}, "  name ", 0, 5, 1},
      {"letter case ignored", {"ID", "NAME"}, "name", 0, 5, 1},
      {"same spelling before other case", {"ID", "id"}, "id", 0, 5, 1},
      {"dot becomes underscore", {"x", "a_b"}, "a.b", 0, 5, 1},
      {"colon becomes underscore", {"x", "a_b"}, "a:b", 0, 5, 1},
      {"backslash becomes underscore", {"x", "a_b"}, "a\\b", 0, 5, 1},
      {"every separator replaced", {"x", "a_b_c_d"}, "a.b:c\\d", 0, 5, 1},
      {"exact name before replaced name", {"a_b", "a.b"}, "a.b", 0, 5, 1},
      {"position when counts match", {"p", "q", "r"}, "zzz", 2, 3, 2},
      {"no position when counts differ", {"p", "q", "r", "s"}, "zzz", 2, 3, -1},
      {"name before position", {"p", "zzz", "r"}, "zzz", 0, 3, 1},
  };
  // All cases share one expectation, so the trace names the case that failed.
  for (const TMapCase& c : cases) {
    SCOPED_TRACE(c.Title);
    EXPECT_EQ(TFieldAutoMap::MapRow(c.Fields, c.Source, c.Row, c.RowCount), c.Expected);
  }
}

// Arguments read as field count, grid row count and source name count; more source names than rows
// is still allowed, as (1, 3, 4) shows.
TEST(FieldAutoMapTest, MapsOnlyWhenTableGridAndSourceAgree) {
  EXPECT_TRUE(TFieldAutoMap::CanMap(3, 3, 3));
  EXPECT_TRUE(TFieldAutoMap::CanMap(1, 3, 4));
  EXPECT_FALSE(TFieldAutoMap::CanMap(0, 3, 3));  // a table without fields
  EXPECT_FALSE(TFieldAutoMap::CanMap(3, 0, 0));  // no rows
  EXPECT_FALSE(TFieldAutoMap::CanMap(3, 3, 2));  // fewer source names than rows
}

struct TUrlCase {
  const char* Url;
  const char* SourceType;
  const char* Expected;
};

// Only the last path segment counts: the query is dropped, '\' splits segments too, and only the
// text after the last dot is replaced by the source type's extension. "archive.tar.gz" keeps
// "archive.tar". ".." loses its final "." and gains ".json", giving "..json". An empty segment or
// an empty address falls back to "a".
TEST(UrlFileNameTest, ProposesNameFromLastSegment) {
  const TUrlCase cases[] = {
      {"http://example.test/api/orders.json?page=2", "Json", "orders.json"},
      {"http://example.test/api/", "Json", "a.json"},
      {"http://example.test/api/?all=1", "Json", "a.json"},
      {"http://example.test/feed", "Json", "feed.json"},
      {"orders.json", "Json", "orders.json"},
      {"http://example.test/archive.tar.gz", "Json", "archive.tar.json"},
      {"http://example.test/report.xlsx", "Excel", "report.xls"},
      {"http://example.test/x/..", "Json", "..json"},
      {"http://example.test/dir\\inner.json", "Json", "inner.json"},
      {"", "Json", "a.json"},
  };
  // The folder is prefixed exactly as given, trailing slash included.
  for (const TUrlCase& c : cases) {
    SCOPED_TRACE(c.Url);
    EXPECT_EQ(ProposeSaveToFileName(c.Url, c.SourceType, "/data/Lumbrix/"),
              std::string("/data/Lumbrix/") + c.Expected);
  }
}

}  // namespace
}  // namespace lumbrix::ui
