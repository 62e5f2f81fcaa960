/*
 * Checks that gzip and zstd input is recognised by its leading bytes rather than its file name,
 * and is decoded so that OpenByteSource, TBlockTextReader and FirstLine see the same text as the
 * plain file. It also checks that a cut or corrupt stream first hands out the content before the
 * fault. Only then does it raise an error naming the file and the position, and it repeats that
 * error on later reads. Each test writes files into a TempDir and compares what comes out with
 * text built by Line and Lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/text/BlockTextReader.h"
#include "source/text/ByteSource.h"
#include "source/text/TextFileUtils.h"
#include "support/Compress.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::ErrorOf;
using test::TempDir;
using test::WriteWholeFile;

// Each line differs by its number, so its position can be checked: Line(7) gives
// {"id":7,"name":"n7"}.
std::string Line(int i) {
  return "{\"id\":" + std::to_string(i) + ",\"name\":\"n" + std::to_string(i) + "\"}";
}

// Numbers run from 1, and every line ends in a line feed; Lines(0) is empty.
std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += Line(i) + "\n";
  }
  return text;
}

// Every line through a block reader with small blocks, so that lines straddle reads.
std::vector<std::string> ReadLines(const std::string& file) {
  TBlockTextReader reader(4096);
  reader.Open(file);
  std::vector<std::string> lines;
  // HasMoreLines is asked before each ReadLine, and CurrentLine is read only after it, which is
  // the call order these tests keep.
  while (reader.HasMoreLines()) {
    reader.ReadLine();
    lines.push_back(reader.CurrentLine());
  }
  return lines;
}

TEST(ByteSourceTest, CompressedFilesReadAsTheirContentByTheirFirstBytes) {
  TempDir dir;
  // The text starts with a UTF-8 byte order mark that the decoders must pass through, and it is
  // far longer than the 20000-byte split below.
  const std::string text = "\xEF\xBB\xBF" + Lines(3000);
  const std::string plain = dir.File("plain.json");
  WriteWholeFile(plain, text);
  // The names say nothing: the first bytes tell.
  const std::string gz = dir.File("a.json");
  // Two gzip streams are joined, split at byte 20000, which is likely mid-line, so decoding must
  // go on into the second stream.
  WriteWholeFile(gz, test::GzipText(text.substr(0, 20000)) + test::GzipText(text.substr(20000)));
  const std::string zst = dir.File("b.dat");
  WriteWholeFile(zst, test::ZstdText(text));
  EXPECT_EQ(CompressionOfFile(plain), TCompression::None);
  EXPECT_EQ(CompressionOfFile(gz), TCompression::Gzip);
  EXPECT_EQ(CompressionOfFile(zst), TCompression::Zstd);
  // The plain file read through the same reader is the reference, so only decompression can make
  // the lines differ.
  const std::vector<std::string> expected = ReadLines(plain);
  ASSERT_EQ(expected.size(), 3000u);
  for (const std::string& file : {gz, zst}) {
    SCOPED_TRACE(file);
    // ReadWholeSource compares every byte, including the byte order mark, where ReadLines compares
    // lines.
    EXPECT_EQ(ReadWholeSource(*OpenByteSource(file)), text);
    const std::vector<std::string> lines = ReadLines(file);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i], expected[i]) << i;
    }
    // Going back to the start reads the stream again.
    TBlockTextReader reader;
    reader.Open(file);
    EXPECT_EQ(reader.EncodingName(), "UTF-8");
    reader.ReadLine();
    reader.ReadLine();
    // Reset comes after two lines have already been decompressed, so the next ReadLine only gives
    // the first line if the stream is rewound.
    reader.Reset();
    reader.ReadLine();
    EXPECT_EQ(reader.CurrentLine(), expected.front());
    EXPECT_EQ(FirstLine(file), expected.front());
  }
}

TEST(ByteSourceTest, ACutOrCorruptStreamGivesItsContentFirstThenNamesFileAndPosition) {
  TempDir dir;
  const std::string text = Lines(20000);
  const std::string gz = test::GzipText(text);
  const std::string zst = test::ZstdText(text);
  std::string corrupt = gz;
  // Flips four bits of one byte in the middle of the gzip data.
  corrupt[corrupt.size() / 2] ^= 0x55;
  struct TCase {
    std::string Name;
    std::string Bytes;
    std::string Fault;
  };
  // Each case pairs its bytes with the start of the expected message, which quotes the full path.
  const std::vector<TCase> cases = {
      {"cut.json.gz", gz.substr(0, gz.size() / 2),
       "The gzip file \"" + dir.File("cut.json.gz") + "\" ends early at byte "},
      {"cut.ndjson.zst", zst.substr(0, zst.size() / 2),
       "The zstd file \"" + dir.File("cut.ndjson.zst") + "\" ends early at byte "},
      {"bad.json.gz", corrupt, "The gzip file \"" + dir.File("bad.json.gz") + "\" is corrupt ("},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = dir.File(c.Name);
    WriteWholeFile(file, c.Bytes);
    TBlockTextReader reader(4096);
    reader.Open(file);
    std::size_t lines = 0;
    // ErrorOf returns the text of what the loop raised; an ASSERT failing inside the lambda
    // returns only from the lambda.
    const std::string error = ErrorOf([&] {
      while (reader.HasMoreLines()) {
        reader.ReadLine();
        ++lines;
        // A cut stream hands out its whole lines in order, and no piece of a line.
        if (!c.Name.starts_with("bad")) {
          ASSERT_EQ(reader.CurrentLine(), Line(int(lines)));
        }
      }
    });
    EXPECT_TRUE(error.starts_with(c.Fault)) << error;
    EXPECT_NE(error.find(" of the file, after "), std::string::npos) << error;
    // Whatever came out before the fault came out: at least the lines of the first half.
    EXPECT_GT(lines, c.Name.starts_with("bad") ? 0u : 4000u);
  }
}

// Both decoders share one rule: the content before a fault first, then the fault on every
// read that follows, with the same text and the content counted once.
TEST(ByteSourceTest, TheFaultComesAfterItsContentAndOnEveryLaterRead) {
  TempDir dir;
  const std::string text = Lines(20000);
  const std::string gz = test::GzipText(text);
  const std::string zst = test::ZstdText(text);
  for (const auto& [name, bytes] : {std::pair{"cut.gz", gz.substr(0, gz.size() / 2)},
                                    std::pair{"cut.zst", zst.substr(0, zst.size() / 2)}}) {
    SCOPED_TRACE(name);
    const std::string file = dir.File(name);
    WriteWholeFile(file, bytes);
    auto source = OpenByteSource(file);
    // The buffer holds the whole text, so each read can ask for everything not yet received
    // without overrunning it.
    std::string content(text.size(), '\0');
    std::size_t got = 0;
    // none is what ErrorOf returns when nothing is raised; the loop stops at the first error, or
    // after 1000 reads.
    const std::string none = ErrorOf([] {});
    std::string first = none;
    for (int reads = 0; first == none && reads < 1000; ++reads) {
      // got grows only when Read returns, so the read that raises adds nothing.
      first = ErrorOf([&] { got += source->Read(content.data() + got, content.size() - got); });
    }
    EXPECT_GT(got, 0u);
    EXPECT_EQ(content.substr(0, got), text.substr(0, got));
    EXPECT_EQ(source->Delivered(), std::int64_t(got));
    // The message must state exactly the number of content bytes handed out before the fault.
    EXPECT_NE(first.find(" after " + std::to_string(got) + " bytes of content."), std::string::npos)
        << first;
    // A further read raises the same text and hands out nothing, so Delivered stays at got.
    EXPECT_EQ(ErrorOf([&] { source->Read(content.data(), 1); }), first);
    EXPECT_EQ(source->Delivered(), std::int64_t(got));
  }
}

}  // namespace
}  // namespace lumbrix
