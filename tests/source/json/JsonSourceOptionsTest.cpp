/*
 * Tests TJsonSourceOptions. It derives a destination name from a data-item path or the file title,
 * saves keys to and loads them from an INI section, and reads columns and sample rows from the
 * source file. Column choices are turned into a data reader, which is the options' own reader only
 * when nothing is selected. A missing source file with a URL is downloaded at load time, while a
 * present file is not.
 */
#include "source/json/JsonSourceOptions.h"

#include <gtest/gtest.h>

#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

// The name comes from the last "|" segment with its "^N" indexes dropped. An index makes it
// singular: orders^0 gives order, Categories^0 gives category, news^0 gives new. CITIES^0 also
// comes out lower-cased as city, while Orders^0 keeps its capital.
TEST(JsonSourceOptions, DestinationNameFromTheRecordsPath) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"{}|orders", "orders"},  {"{}|orders^0", "order"},   {"{}|Categories^0", "category"},
      {"{}|Orders^0", "Order"}, {"data|items^2^1", "item"}, {"{}|news^0", "new"},
      {"{}|CITIES^0", "city"},  {"plain", "plain"},         {"{}|a^0|b", "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(TJsonSourceOptions::DeriveDestName(c.path), c.name);
  }

  TJsonSourceOptions options;
  // Only the directory and the last extension are dropped.
  options.SetSourceFile("/data/Sales.2020.json");
  EXPECT_EQ(options.SourceTitle(), "Sales.2020");
  // Paths naming only the root fall back to the file title.
  for (const char* path : {"[]", "{}", ""}) {
    options.SetDataItem(path);
    EXPECT_EQ(options.DefaultDestName(), "Sales.2020") << path;
  }
  options.SetDataItem("{}|rows^0");
  EXPECT_EQ(options.DefaultDestName(), "row");
}

TEST(JsonSourceOptions, KeysRoundTrip) {
  test::TempDir dir;
  const std::string file = dir.File("s.jif");
  TJsonSourceOptions options;
  options.SetSourceFile(dir.File("d.json"));
  options.SetDataItem("{}|data|items");
  options.SetSublevel(2);
  options.SaveToFile(file, "Load");
  const TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("Load", "DataItem", ""), "{}|data|items");
  // Sublevel is stored as the text "2".
  EXPECT_EQ(ini.ReadString("Load", "Sublevel", ""), "2");

  TJsonSourceOptions loaded;
  loaded.LoadFromFile(file, "Load");
  EXPECT_TRUE(loaded.SameAs(options));
  EXPECT_EQ(loaded.DefaultDestName(), "items");
  loaded.SetSublevel(3);
  EXPECT_FALSE(loaded.SameAs(options));

  // With Sublevel absent or not a number, loading gives 1 and does not keep the 4 set before.
  for (const char* text : {"[Load]\n", "[Load]\nSublevel=deep\n"}) {
    test::WriteWholeFile(file, text);
    TJsonSourceOptions fresh;
    fresh.SetSublevel(4);
    fresh.LoadFromFile(file, "Load");
    EXPECT_EQ(fresh.Sublevel(), 1) << text;
  }
}

TEST(JsonSourceOptions, StructureSelectionAndReader) {
  test::TempDir dir;
  std::string text;
  for (int i = 1; i <= 12; ++i)
    text += "{\"id\":" + std::to_string(i) + ",\"name\":\"n\",\"qty\":" + std::to_string(i) + "}\n";
  test::WriteWholeFile(dir.File("rows.json"), text);
  TJsonSourceOptions options;
  options.SetSourceFile(dir.File("rows.json"));
  // Refresh reads the column names and only the first 10 of the 12 rows as samples.
  options.Refresh();
  EXPECT_EQ(options.SourceColumns(), (std::vector<std::string>{"id", "name", "qty"}));
  ASSERT_EQ(options.SampleRows().size(), 10u);
  EXPECT_EQ(options.SampleRows()[9], (std::vector<std::string>{"10", "n", "10"}));

  // Nothing selected: everything, in source order, through the reader itself.
  options.PrepareConvert();
  EXPECT_EQ(options.GetSelectedColumnCount(), 3);
  EXPECT_FALSE(options.NeedsColumnFilter());
  // With nothing selected, GetDataReader returns the options' own DataReader and no column filter
  // is needed.
  EXPECT_EQ(options.GetDataReader(), options.DataReader());

  // Names decide the subset; a name no longer in the source reads as an empty column.
  options.ClearSelection();
  options.AddSelected(0, "qty");
  options.AddSelected(1, "gone");
  TDataReader* reader = options.GetDataReader();
  ASSERT_NE(reader, options.DataReader());
  // Selections are stored as source indexes in text: qty is column 2, and a name not in the source
  // is -1.
  EXPECT_EQ(options.SelectedColumns(), (std::vector<std::string>{"2", "-1"}));
  reader->Open();
  EXPECT_EQ(reader->ColumnCount(), 2);
  // Column 0 is qty of the first row, 1; the -1 column reads as empty.
  EXPECT_EQ(reader->ColumnValue(0), "1");
  EXPECT_EQ(reader->ColumnValue(1), "");
  reader->Close();
  // The name missing from the source is left out of the source names.
  EXPECT_EQ(options.GetSelectedSourceNames(), std::vector<std::string>{"qty"});

  options.SelectAllForTable();
  EXPECT_EQ(options.TableStruct().FieldNames(), (std::vector<std::string>{"id", "name", "qty"}));
  // The type of id is inferred from its sampled values.
  EXPECT_EQ(options.TableStruct().FieldType("id"), ftInteger);

  options.SetSourceFile(dir.File("none.json"));
  try {
    options.Refresh();
    FAIL() << "read a missing file";
  } catch (const ELumbrixError& e) {
    EXPECT_EQ(std::string(e.what()), "Can not find file: " + dir.File("none.json"));
  }
}

TEST(JsonSourceOptions, DownloadsOnlyAMissingFile) {
  test::TempDir dir;
  // Nothing listens on port 1 of the loopback address.
  const std::string url = "http://127.0.0.1:1/data.json";
  const std::string file = dir.File("s.jif");
  test::WriteWholeFile(dir.File("data.json"), "{\"a\":1}\n");
  test::WriteWholeFile(file, "[Load]\nSourceFile=data.json\nSourceUrl=" + url + "\n");
  TJsonSourceOptions present;
  present.LoadFromFile(file, "Load");  // interactive, file there: no download
  EXPECT_EQ(present.SourceUrl, url);
  std::string name;
  // With a URL set, the source name reported is the URL, not the local file.
  present.GetSourceName(name);
  EXPECT_EQ(name, url);

  test::WriteWholeFile(file, "[Load]\nSourceFile=gone.json\nSourceUrl=" + url + "\n");
  TJsonSourceOptions missing;
  try {
    // The file is missing, so loading tries the download. Nothing listens on the port, so the
    // download fails and its error starts with "Download exception: ".
    missing.LoadFromFile(file, "Load");
    FAIL() << "downloaded";
  } catch (const ELumbrixError& e) {
    EXPECT_TRUE(StartsText("Download exception: ", e.what())) << e.what();
  }
}

}  // namespace
}  // namespace lumbrix
