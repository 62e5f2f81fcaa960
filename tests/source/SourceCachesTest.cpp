/*
 * Tests that the shared source caches (line counts, one-line and multi-line record counts, parsed
 * JSON nodes) answer repeat queries and drop an entry once its file changes. Each case gives a
 * probe, the first content and two edits, one of them the same length in bytes. The fixture resets
 * the shared caches before and after each test, so no entry carries over between tests. The second
 * test keeps the old file time to show that the cache relies on the file's stamp, and that Reset
 * clears every entry.
 */
#include "source/SourceCaches.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteWholeFile;

// What each cache gives for a file, as text.
std::string LineCount(const std::string& file) {
  return std::to_string(TSourceCaches::Process().LineCounts().GetCount(file));
}
std::string OneLineRecords(const std::string& file) {
  return std::to_string(TSourceCaches::Process().OneLineRecordCounts().GetCount(file));
}
std::string MultiLineRecords(const std::string& file) {
  return std::to_string(TSourceCaches::Process().MultiLineRecordCounts().GetCount(file));
}
// The first member of the first record and the number of records.
std::string JsonNodes(const std::string& file) {
  const auto reader = TSourceCaches::Process().JsonNodes().GetReader(file);
  return reader->Document().Root().NameAt(0) + "/" + std::to_string(reader->RecordCount());
}

struct TCacheCase {
  const char* Name;
  std::string (*Probe)(const std::string& file);
  std::string Before, ExpectBefore;
  // Each edit gives ExpectAfter: one keeps the size of Before, the other does not.
  std::string SameSize, Resized, ExpectAfter;
};

const std::vector<TCacheCase>& Cases() {
  // For LineCounts, "1\n2\n3\n" is 6 bytes and 3 lines, and the same-size edit "12345\n" is also 6
  // bytes but 1 line.
  static const std::vector<TCacheCase> cases = {
      {"LineCounts", LineCount, "1\n2\n3\n", "3", "12345\n", "1\n", "1"},
      {"OneLineRecordCounts", OneLineRecords, "{\"a\":1}\n{\"a\":2}\n", "2", "{\"a\":123456789}\n",
       "{\"a\":1}\n", "1"},
      {"MultiLineRecordCounts", MultiLineRecords, "{\n\"a\":1\n}\n{\n\"a\":2\n}\n", "2",
       "{\n\"a\":12345678901\n}\n", "{\n\"a\":1\n}\n", "1"},
      {"JsonNodes", JsonNodes, "{\"a\":1}\n{\"a\":2}\n", "a/2", "{\"bb\":12345678}\n",
       "{\"bb\":1}\n", "bb/1"},
  };
  return cases;
}

class SourceCachesTest : public ::testing::Test {
 protected:
  void SetUp() override { FCaches.Reset(); }
  void TearDown() override { FCaches.Reset(); }

  // A reference to the single cache object for the process, so Reset here clears what every probe
  // reads.
  TSourceCaches& FCaches = TSourceCaches::Process();
  TempDir FDir;
};

TEST_F(SourceCachesTest, AnEditedFileIsReadAfresh) {
  for (const TCacheCase& c : Cases()) {
    // The same-size edit must match Before in length; otherwise only the size would change and the
    // file time would go untested.
    ASSERT_EQ(c.SameSize.size(), c.Before.size()) << c.Name;
    for (const bool sameSize : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (sameSize ? " same size" : " resized"));
      // Each variant gets its own file, so an entry left by the resized run cannot answer the
      // same-size run.
      const std::string file = FDir.File(std::string(c.Name) + (sameSize ? "1" : "2"));
      WriteWholeFile(file, c.Before);
      EXPECT_EQ(c.Probe(file), c.ExpectBefore);
      // The second probe is answered from the cache and must give the same result.
      EXPECT_EQ(c.Probe(file), c.ExpectBefore);
      // The stamp is read so the same-size edit can be given a time only 1 ns later, which leaves
      // the file time as the only sign of change.
      const fs::file_time_type written = fs::last_write_time(file);
      WriteWholeFile(file, sameSize ? c.SameSize : c.Resized);
      if (sameSize) {
        // Within the same second, and even the same tick of the file system's clock.
        fs::last_write_time(file, written + std::chrono::nanoseconds(1));
      }
      EXPECT_EQ(c.Probe(file), c.ExpectAfter);
    }
  }
}

TEST_F(SourceCachesTest, ResetForgetsEntriesTheStampWouldStillServe) {
  for (const TCacheCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const std::string file = FDir.File(c.Name);
    WriteWholeFile(file, c.Before);
    EXPECT_EQ(c.Probe(file), c.ExpectBefore);
    // New content under the old stamp: the cache keeps answering from memory.
    const fs::file_time_type written = fs::last_write_time(file);
    WriteWholeFile(file, c.SameSize);
    // Putting back the exact old time with the same size makes the edited file look unchanged to
    // the cache.
    fs::last_write_time(file, written);
    EXPECT_EQ(c.Probe(file), c.ExpectBefore);
    EXPECT_GT(FCaches.EntryCount(), 0u);
    FCaches.Reset();
    EXPECT_EQ(FCaches.EntryCount(), 0u);
    EXPECT_EQ(c.Probe(file), c.ExpectAfter);
  }
}

}  // namespace
}  // namespace lumbrix
