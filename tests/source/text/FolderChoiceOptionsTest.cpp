/*
 * Tests TFolderScanner, which lists the files of a folder that match a mask, optionally descending
 * into subfolders. It also tests TFolderChoiceOptions, which loads and saves a folder setting in a
 * session file and names and indexes the scanned files as items. For a chosen item it fills
 * TJsonSourceOptions, and after a conversion it can move files to another folder. The fixture
 * creates files under a TempDir and scans it, returning names relative to that folder.
 */
#include "source/text/FolderChoiceOptions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Errors.h"
#include "source/json/JsonSourceOptions.h"
#include "source/text/FolderScanner.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;

class FolderScanTest : public ::testing::Test {
 protected:
  // Parent folders are created first; the default content "{}" makes the file non-empty.
  std::string Make(const std::string& relative, const std::string& content = "{}") {
    const fs::path path = Dir.Path() / relative;
    fs::create_directories(path.parent_path());
    test::WriteWholeFile(path.string(), content);
    return path.string();
  }
  std::vector<std::string> Scan(const std::string& mask, bool recursive) {
    TFolderScanner scanner;
    scanner.SetFolder(Dir.Path().string());
    scanner.SetMask(mask);
    scanner.SetRecursive(recursive);
    scanner.Scan();
    std::vector<std::string> names;
    for (const std::string& file : scanner.Files())
      names.push_back(file.substr(Dir.Path().string().size() + 1));
    // Count must agree with the number of listed files.
    EXPECT_EQ(scanner.Count(), static_cast<int>(names.size()));
    return names;
  }

  test::TempDir Dir;
};

TEST_F(FolderScanTest, MaskTakesTheExactExtensionAndSkipsDsStore) {
  for (const char* name : {"b.json", "a.json", "B.JSON", "c.jsonl", "d.json.bak", ".DS_Store",
                           "x.DS_Store.json", "noext"})
    Make(name);
  // A folder whose name matches the mask must not be listed as a file.
  fs::create_directories(Dir.Path() / "folder.json");
  EXPECT_EQ(Scan("*.json", false), (std::vector<std::string>{"a.json", "b.json"}));
  // The list is in byte order, so "B.JSON" comes before "a.json"; "*.*" also takes "noext", and
  // names holding ".DS_Store" stay out.
  EXPECT_EQ(Scan("*.*", false), (std::vector<std::string>{"B.JSON", "a.json", "b.json", "c.jsonl",
                                                          "d.json.bak", "noext"}));
  EXPECT_EQ(Scan("a*.json", false), (std::vector<std::string>{"a.json"}));
  // MatchesMask ignores case but needs the whole extension, so ".jsonl" does not match "*.json".
  EXPECT_TRUE(TFolderScanner::MatchesMask("Data.Json", "*.json"));
  EXPECT_FALSE(TFolderScanner::MatchesMask("data.jsonl", "*.json"));
}

TEST_F(FolderScanTest, FirstFileIsTheFirstNonEmptyOne) {
  // The empty file is counted but passed over by FirstFile.
  Make("a.json", "");
  const std::string second = Make("b.json", "{\"x\":1}");
  TFolderScanner scanner;
  scanner.SetFolder(Dir.Path().string());
  scanner.SetMask("*.json");
  scanner.Scan();
  EXPECT_EQ(scanner.Count(), 2);
  EXPECT_EQ(scanner.FirstFile(), second);
  // Reset clears both the list and FirstFile.
  scanner.Reset();
  EXPECT_EQ(scanner.Count(), 0);
  EXPECT_EQ(scanner.FirstFile(), "");
}

TEST_F(FolderScanTest, RecursionListsFilesBeforeSubFolders) {
  for (const char* name : {"z.json", "a/y.json", "a/b/x.json", "c/w.json", "m.json"})
    Make(name);
  // Within each folder, its files come sorted before its subfolders, and subfolders are walked
  // depth-first in name order: a/y, then a/b/x, then c/w.
  EXPECT_EQ(Scan("*.json", true),
            (std::vector<std::string>{"m.json", "z.json", "a/y.json", "a/b/x.json", "c/w.json"}));
  EXPECT_EQ(Scan("*.json", false), (std::vector<std::string>{"m.json", "z.json"}));
  // A folder that does not exist gives zero files rather than an error.
  TFolderScanner missing;
  missing.SetFolder((Dir.Path() / "nothing").string());
  missing.SetMask("*.*");
  missing.Scan();
  EXPECT_EQ(missing.Count(), 0);
}

TEST_F(FolderScanTest, ChoiceNamesItemsAndLoadsOlderMasks) {
  Make("data/2020/jan.json");
  Make("data/feb.json");
  const std::string session = (Dir.Path() / "s.jin").string();
  const struct {
    const char* keys;
    const char* mask;
  } cases[] = {
      {"Ext=json", "*.json"}, {"Ext=all", "*.*"}, {"", "*.*"}, {"Filter=*.dat\nExt=json", "*.dat"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    test::WriteWholeFile(session, std::string("[Load]\nDataFolder=data\n") + c.keys + "\n");
    TFolderChoiceOptions choice;
    choice.LoadFromFile(session, "Load");
    EXPECT_EQ(choice.FFilter, c.mask);
  }

  test::WriteWholeFile(session, "[Load]\nDataFolder=data\nRecursive=1\nFilter=*.json\n");
  TFolderChoiceOptions choice;
  choice.LoadFromFile(session, "Load");
  const std::string folder = (Dir.Path() / "data").string();
  // The relative DataFolder is resolved against the folder holding the session file.
  EXPECT_EQ(choice.GetRootName(), folder);
  EXPECT_EQ(choice.GetItems(), (std::vector<std::string>{"feb.json", "2020/jan.json"}));
  // ItemTitle drops the root and the extension, and takes an absolute or a relative path.
  EXPECT_EQ(choice.ItemTitle(folder + "/2020/jan.json"), "2020/jan");
  EXPECT_EQ(choice.ItemTitle("feb.json"), "feb");
  EXPECT_EQ(choice.IndexOfItem("2020/jan.json"), 1);
  // A leading slash is ignored when looking up an item.
  EXPECT_EQ(choice.IndexOfItem("/2020/jan.json"), 1);
  EXPECT_EQ(choice.IndexOfItem("mar.json"), -1);
  EXPECT_EQ(choice.ToAbsolute("feb.json"), folder + "/feb.json");
  choice.SaveToFile(session, "Load");
  // Saving writes the folder back as it was loaded, relative, not as the absolute root.
  EXPECT_NE(test::ReadWholeFile(session).find("DataFolder=data\n"), std::string::npos);

  TJsonSourceOptions source;
  choice.FFileNameAsColumn = true;
  // SelectItem fills the source with the absolute path and the file-name column flag; index 2 is
  // past the two items and throws.
  choice.SelectItem(source, 1);
  EXPECT_EQ(source.SourceFile, folder + "/2020/jan.json");
  EXPECT_TRUE(source.AddFileNameColumn);
  EXPECT_FALSE(source.FileNameWithoutExt);
  EXPECT_EQ(source.DefaultDestName(), "jan");
  EXPECT_THROW(choice.SelectItem(source, 2), ELumbrixError);

  TFolderChoiceOptions other;
  other.FDataFolder = folder;
  other.FFilter = "*.json";
  other.FRecursive = true;
  other.FMoveFiles = true;  // not compared
  EXPECT_TRUE(choice.SameAs(other));
  // The filter is compared with case.
  other.FFilter = "*.JSON";
  EXPECT_FALSE(choice.SameAs(other));
}

// Only the files passed to AfterConvert move, only while FMoveFiles is set, and an existing file
// in the target folder is never replaced.
TEST_F(FolderScanTest, SucceededFilesMoveWithoutReplacingAnything) {
  const std::string a = Make("in/a.json", "new a");
  const std::string b = Make("in/b.json");
  const std::string c = Make("in/c.json", "new c");
  Make("done/c.json", "old c");
  TFolderChoiceOptions choice;
  choice.FMoveToFolder = (Dir.Path() / "done").string();
  choice.AfterConvert({a, c});
  EXPECT_TRUE(fs::exists(a));  // moving is off

  choice.FMoveFiles = true;
  choice.AfterConvert({a, c});
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(test::ReadWholeFile((Dir.Path() / "done/a.json").string()), "new a");
  EXPECT_TRUE(fs::exists(b));                  // not among the succeeded
  EXPECT_EQ(test::ReadWholeFile(c), "new c");  // its target exists: it stays
  EXPECT_EQ(test::ReadWholeFile((Dir.Path() / "done/c.json").string()), "old c");
}

}  // namespace
}  // namespace lumbrix
