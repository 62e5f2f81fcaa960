/*
 * Tests the process-wide cache of parsed JSON readers: a reader is reused until its file changes,
 * at most MaxFiles files are kept, and a memory budget evicts the oldest entries first. A file
 * larger than the budget is parsed but not stored, though it can be served again until another
 * file is asked for. Evicting a file does not disturb a reader already reading it. The cache is a
 * shared singleton, so it is reset both before and after each test to undo budget changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "source/SourceCaches.h"
#include "source/json/JsonReader.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::TempDir;
using test::WriteWholeFile;

class JsonNodeCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { TSourceCaches::Process().Reset(); }
  void TearDown() override { TSourceCaches::Process().Reset(); }

  // A whole-document file of roughly `elements` small objects.
  std::string WriteArrayFile(const std::string& name, int elements) {
    // For example, 3 elements gives [{"n":0},{"n":1},{"n":2}].
    std::string text = "[";
    for (int i = 0; i < elements; ++i) {
      text += (i ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + "}";
    }
    const std::string file = FDir.File(name);
    WriteWholeFile(file, text + "]");
    return file;
  }

  TempDir FDir;
  TJsonNodeCache& FCache = TSourceCaches::Process().JsonNodes();
};

TEST_F(JsonNodeCacheTest, ReusesAReaderUntilTheFileChanges) {
  const std::string file = WriteArrayFile("a.json", 3);
  const auto first = FCache.GetReader(file);
  EXPECT_EQ(FCache.GetReader(file), first);
  // Rewriting the file makes the cache parse it again; the count stays 1 because the new entry
  // replaces the old one.
  WriteArrayFile("a.json", 4);
  const auto second = FCache.GetReader(file);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->Document().Root().Count(), 4u);
  EXPECT_EQ(FCache.Count(), 1u);
}

TEST_F(JsonNodeCacheTest, KeepsAtMostTwentyOneFiles) {
  std::vector<std::string> files;
  // 22 files against a limit of 21: only the first, oldest one is dropped.
  for (int i = 0; i < 22; ++i) {
    files.push_back(WriteArrayFile("f" + std::to_string(i) + ".json", 1));
    FCache.GetReader(files.back());
  }
  EXPECT_EQ(FCache.Count(), TJsonNodeCache::MaxFiles);
  EXPECT_FALSE(FCache.Contains(files[0]));
  EXPECT_TRUE(FCache.Contains(files[1]));
  EXPECT_TRUE(FCache.Contains(files[21]));
}

TEST_F(JsonNodeCacheTest, MemoryBudgetEvictsTheOldestFiles) {
  const std::string a = WriteArrayFile("a.json", 2000);
  const std::string b = WriteArrayFile("b.json", 2000);
  const std::string c = WriteArrayFile("c.json", 2000);
  const std::size_t one = TJsonNodeCache::MemoryOf(*FCache.GetReader(a));
  FCache.Clear();
  // A budget of two and a half files: loading c pushes out a, and the weak pointer expires because
  // the cache held its only reference.
  FCache.SetMemoryBudget(one * 5 / 2);
  std::weak_ptr<TJsonObjectReader> first = FCache.GetReader(a);
  FCache.GetReader(b);
  FCache.GetReader(c);
  EXPECT_FALSE(FCache.Contains(a));
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(FCache.Contains(b));
  EXPECT_TRUE(FCache.Contains(c));
  EXPECT_LE(FCache.MemoryUsed(), FCache.MemoryBudget());
}

TEST_F(JsonNodeCacheTest, AFileLargerThanTheBudgetIsNotKept) {
  const std::string big = WriteArrayFile("big.json", 5000);
  const std::string small = WriteArrayFile("small.json", 1);
  FCache.SetMemoryBudget(4096);
  const auto reader = FCache.GetReader(big);
  EXPECT_EQ(reader->Document().Root().Count(), 5000u);
  EXPECT_FALSE(FCache.Contains(big));
  EXPECT_EQ(FCache.MemoryUsed(), 0u);
  // Asked again before any other file: the same parse serves.
  EXPECT_EQ(FCache.GetReader(big), reader);
  std::weak_ptr<TJsonObjectReader> held = reader;
  FCache.GetReader(small);
  EXPECT_FALSE(held.expired()) << "still held by this test";
  // Once another file has been asked for, the big file is parsed anew even though this test still
  // holds the old reader.
  EXPECT_NE(FCache.GetReader(big), reader);
}

TEST_F(JsonNodeCacheTest, EvictionLeavesAnOpenReaderReading) {
  const std::string a = WriteArrayFile("a.json", 3000);
  const std::string b = WriteArrayFile("b.json", 3000);
  // The budget holds a plus 16 bytes, so loading b evicts a while the reader below still has it
  // open.
  FCache.SetMemoryBudget(TJsonNodeCache::MemoryOf(*FCache.GetReader(a)) + 16);
  TJsonReader reader;
  reader.SetFileName(a);
  reader.SetDataItem("[]");
  reader.Open();
  FCache.GetReader(b);
  ASSERT_FALSE(FCache.Contains(a));
  for (int i = 0; i < 2999; ++i) {
    reader.Next();
  }
  // After 2999 Next calls the reader is on the last of a's 3000 elements.
  EXPECT_EQ(reader.ColumnValue(0), "2999");
}

}  // namespace
}  // namespace lumbrix
