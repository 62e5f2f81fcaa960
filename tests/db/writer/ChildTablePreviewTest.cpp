// The source columns that carry the arrays a run writes into child tables, as a field map
// leaves them out: the arrays' JSON text and the members a sublevel flattens out of them,
// found by the run's own rule, never by a name that merely starts alike.
#include "db/writer/ChildTablePreview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/destoptions/ChildTableOptions.h"
#include "source/json/JsonSourceOptions.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using TNames = std::vector<std::string>;

struct TCase {
  const char* Name;
  int Levels;
  bool ScalarTables;
  TNames Expected;
};

TEST(ChildTablePreviewTest, ArrayColumnsAreThoseOfTheRecordsOwnArrays) {
  test::TempDir dir;
  // "items_count" and "tagsum" only start like an array's name; the lots array sits in an
  // item, a level down; "notes" is an array of scalars.
  test::WriteWholeFile(
      dir.File("orders.json"),
      R"({"id":1,"customer":{"name":"x","addresses":[{"city":"c"}]},"items_count":1,)"
      R"("items":[{"sku":"A","lots":[{"lot":"L"}]}],"tags":["t"],"tagsum":2})"
      "\n"
      R"({"id":2,"items":[],"tags":null})"
      "\n");
  TJsonSourceOptions source;
  source.SetSourceFile(dir.File("orders.json"));
  source.SetSublevel(2);
  source.Refresh();
  // The sublevel flattens the customer and the first item into columns of their own; the
  // empty items of the second record give the column of the array's text as well.
  ASSERT_EQ(source.SourceColumns(),
            (TNames{"id", "customer.name", "customer.addresses", "items_count", "items.sku",
                    "items.lots", "tags", "tagsum", "items"}));

  const TCase cases[] = {
      {"off", 0, true, {}},
      {"one level", 1, true, {"customer.addresses", "items.sku", "items.lots", "tags", "items"}},
      {"two levels", 2, true, {"customer.addresses", "items.sku", "items.lots", "tags", "items"}},
      {"scalar arrays as text",
       1,
       false,
       {"customer.addresses", "items.sku", "items.lots", "items"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TChildTableOptions options;
    options.Levels = c.Levels;
    options.ScalarTables = c.ScalarTables;
    EXPECT_EQ(TChildTablePreview::ArrayColumns(options, source), c.Expected);
  }
}

}  // namespace
}  // namespace lumbrix
