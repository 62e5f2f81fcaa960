/*
 * Tests for the block text reader, which reads a file in fixed-size blocks and returns decoded
 * lines as UTF-8. Open detects the encoding from a byte-order mark, or falls back to Ansi. A
 * UTF-16 file is decoded by byte order, and invalid UTF-8 is taken as Windows-1252. The tests read
 * each file with many block sizes and compare the lines. They also cover Reset, line counting,
 * read limits, start positions, logging and refused or missing files.
 */
#include "source/text/BlockTextReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Log.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::TempDir;
using test::WriteWholeFile;

// Writes each code unit as two bytes, high byte first for big-endian. A FEFF mark comes first
// unless withBom is false.
std::string Utf16(const std::u16string& text, bool bigEndian, bool withBom = true) {
  std::string bytes;
  auto put = [&](char16_t unit) {
    const char hi = char(unit >> 8), lo = char(unit & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  };
  if (withBom) {
    put(0xFEFF);
  }
  for (const char16_t unit : text) {
    put(unit);
  }
  return bytes;
}

// Calls HasMoreLines before each ReadLine, the order in which the reader is driven.
std::vector<std::string> ReadAllLines(TBlockTextReader& reader) {
  std::vector<std::string> lines;
  while (reader.HasMoreLines()) {
    reader.ReadLine();
    lines.push_back(reader.CurrentLine());
  }
  return lines;
}

struct TDecodeCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Lines;
  // The name EncodingName is expected to report after Open.
  std::string Encoding;
};

// Every case is read with block sizes that put a block boundary at every possible place,
// including inside CR LF pairs, UTF-8 sequences, UTF-16 code units and surrogate pairs.
TEST(BlockTextReaderTest, DecodesLinesWhateverTheBlockBoundaries) {
  // A final break adds no empty line. CR, LF and CR LF each end one line, so "a\r\n\rb" gives a,
  // an empty line and b. A file holding only a UTF-8 mark gives one empty line, while an empty
  // file gives none. Valid UTF-8 without a mark still reports Ansi. Bytes that are not valid UTF-8
  // are read as Windows-1252. Bad UTF-16 units become U+FFFD.
  const std::vector<TDecodeCase> cases = {
      {"Empty", "", {}, "Ansi"},
      {"OnlyLineFeed", "\n", {""}, "Ansi"},
      {"LfNoFinalBreak", "ab\ncd", {"ab", "cd"}, "Ansi"},
      {"LfFinalBreak", "ab\ncd\n", {"ab", "cd"}, "Ansi"},
      {"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}, "Ansi"},
      {"CrOnly", "ab\rcd\r", {"ab", "cd"}, "Ansi"},
      {"Mixed", "a\r\n\rb\n\nc", {"a", "", "b", "", "c"}, "Ansi"},
      {"BlankLines", "\n\n{}\n", {"", "", "{}"}, "Ansi"},
      {"Utf8Bom", "\xEF\xBB\xBF{\"a\":1}\r\n{}", {"{\"a\":1}", "{}"}, "UTF-8"},
      {"Utf8BomOnly", "\xEF\xBB\xBF", {""}, "UTF-8"},
      // Only a mark at the very start goes; one inside the first line is content.
      {"FeffInsideFirstLine",
       "{\"a\":\"x\xEF\xBB\xBFy\"}\n",
       {"{\"a\":\"x\xEF\xBB\xBFy\"}"},
       "Ansi"},
      {"Utf8MultiByte",
       "\xC3\xA9t\xC3\xA9\n\xE2\x82\xAC\xF0\x9F\x98\x80",
       {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
       "Ansi"},
      {"InvalidUtf8AsWindows1252",
       "caf\xE9\n\x80\x9F\xC3",
       {"caf\xC3\xA9", "\xE2\x82\xAC\xC5\xB8\xC3\x83"},
       "Ansi"},
      {"TruncatedUtf8Sequence", "a\xE2\x82", {"a\xC3\xA2\xE2\x80\x9A"}, "Ansi"},
      {"Utf16LE",
       Utf16(u"{\"\u00e9\":1}\r\n\U0001F600x\n", false),
       {"{\"\xC3\xA9\":1}", "\xF0\x9F\x98\x80x"},
       "Unicode"},
      {"Utf16BE", Utf16(u"ab\rc\u20ac", true), {"ab", "c\xE2\x82\xAC"}, "Unicode Big Endian"},
      {"Utf16LoneSurrogates",
       Utf16(std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00), false),
       {"a\xEF\xBF\xBD"
        "b\xEF\xBF\xBD"},
       "Unicode"},
      {"Utf16OddTrailingByte", Utf16(u"ab", false) + "x", {"ab\xEF\xBF\xBD"}, "Unicode"},
      {"Utf16HighSurrogateAtEnd",
       Utf16(std::u16string(u"a") + char16_t(0xD83D), true),
       {"a\xEF\xBF\xBD"},
       "Unicode Big Endian"},
  };
  TempDir dir;
  for (const TDecodeCase& c : cases) {
    const std::string file = dir.File(std::string(c.Name) + ".txt");
    WriteWholeFile(file, c.Bytes);
    // Block sizes 4 to 7 and 11 put a boundary at every offset of these short files; 1 << 20 holds
    // each whole file in one block.
    for (const std::size_t blockSize : {4, 5, 6, 7, 11, 64, 1 << 20}) {
      SCOPED_TRACE(std::string(c.Name) + " block " + std::to_string(blockSize));
      TBlockTextReader reader(blockSize);
      reader.Open(file);
      EXPECT_EQ(reader.EncodingName(), c.Encoding);
      EXPECT_EQ(ReadAllLines(reader), c.Lines);
      // LineNo counts every line read.
      EXPECT_EQ(reader.LineNo(), std::int64_t(c.Lines.size()));
    }
  }
}

TEST(BlockTextReaderTest, ResetReadsTheSameLinesAgain) {
  TempDir dir;
  const std::string file = dir.File("reset.txt");
  std::string content;
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    expected.push_back("{\"row\":" + std::to_string(i) + std::string(i % 17, ' ') + "}");
    // Lines vary in length, and every third line (i divisible by 3) ends in LF, the others in CR
    // LF.
    content += expected.back() + (i % 3 ? "\r\n" : "\n");
  }
  WriteWholeFile(file, content);
  // One block size keeps the whole file in the buffer, the others make Reset read again.
  for (const std::size_t blockSize : {std::size_t(7), std::size_t(1000), std::size_t(1) << 20}) {
    SCOPED_TRACE(blockSize);
    TBlockTextReader reader(blockSize);
    reader.Open(file);
    for (int i = 0; i < 10; ++i) {
      reader.ReadLine();
    }
    EXPECT_EQ(reader.CurrentLine(), expected[9]);
    reader.Reset();
    // Reset rewinds the line count to zero as well as the position.
    EXPECT_EQ(reader.LineNo(), 0);
    EXPECT_EQ(ReadAllLines(reader), expected);
    reader.Reset();
    reader.ReadLine();
    EXPECT_EQ(reader.CurrentLine(), expected[0]);
    EXPECT_EQ(reader.LineNo(), 1);
  }
}

TEST(BlockTextReaderTest, LongLinesAcrossBlocksOfATenMebibyteFile) {
  TempDir dir;
  const std::string file = dir.File("big.txt");
  // The fixed seed makes the same 10 MiB file on every run.
  std::mt19937 random(7);
  std::vector<std::string> expected;
  std::string content;
  while (content.size() < 10 * 1024 * 1024) {
    std::string line(1000, 'x');
    for (char& ch : line) {
      ch = char('a' + random() % 26);
    }
    content += line + "\n";
    expected.push_back(std::move(line));
  }
  WriteWholeFile(file, content);
  TBlockTextReader reader;
  reader.Open(file);
  const std::vector<std::string> lines = ReadAllLines(reader);
  ASSERT_EQ(lines.size(), expected.size());
  EXPECT_EQ(lines, expected);
  // After the last line, BytesRead equals the file size.
  EXPECT_EQ(reader.BytesRead(), std::int64_t(content.size()));
}

TEST(BlockTextReaderTest, ReadingPastTheEndGivesEmptyLinesAndCountsThem) {
  TempDir dir;
  const std::string file = dir.File("one.txt");
  WriteWholeFile(file, "only\n");
  TBlockTextReader reader;
  reader.Open(file);
  reader.ReadLine();
  EXPECT_FALSE(reader.HasMoreLines());
  // A read past the end still counts a line: LineNo becomes 2 with an empty line.
  reader.ReadLine();
  EXPECT_EQ(reader.CurrentLine(), "");
  EXPECT_EQ(reader.LineNo(), 2);
}

TEST(BlockTextReaderTest, ReadLimitCutsTheLineThatRunsPastIt) {
  TempDir dir;
  const std::string file = dir.File("limit.txt");
  WriteWholeFile(file, "first\nsecond line\nthird\n");
  TBlockTextReader reader(4);
  reader.Open(file);
  // "first\n" takes 6 of the 10 bytes, so only 4 bytes of the next line fit: "seco", flagged as
  // cut.
  reader.SetReadLimit(10);
  reader.ReadLine();
  EXPECT_EQ(reader.CurrentLine(), "first");
  EXPECT_FALSE(reader.CurrentLineCut());
  reader.ReadLine();
  EXPECT_EQ(reader.CurrentLine(), "seco");
  EXPECT_TRUE(reader.CurrentLineCut());
  EXPECT_FALSE(reader.HasMoreLines());
  EXPECT_LE(reader.BytesRead(), 10);
}

TEST(BlockTextReaderTest, ExplicitEncodingAndStartPosition) {
  TempDir dir;
  const std::string file = dir.File("nobom16.txt");
  WriteWholeFile(file, Utf16(u"x\ny", false, false));
  TBlockTextReader reader;
  reader.Open(file);
  // Without a mark, UTF-16 bytes are taken as Ansi until SetEncoding names the encoding.
  EXPECT_EQ(reader.EncodingName(), "Ansi");
  reader.SetEncoding("Unicode");
  EXPECT_EQ(ReadAllLines(reader), (std::vector<std::string>{"x", "y"}));
  // The position is in bytes: "x\n" is 4 bytes in UTF-16, so reading starts at "y".
  reader.SetStartPosition(4);
  EXPECT_EQ(ReadAllLines(reader), (std::vector<std::string>{"y"}));
}

TEST(BlockTextReaderTest, LogsTheEncodingInForce) {
  TDebugHelper::Initialize();
  TDebugHelper::ClearDebugLog();
  TempDir dir;
  const std::string file = dir.File("bom.txt");
  WriteWholeFile(file, "\xEF\xBB\xBFx");
  TBlockTextReader reader;
  reader.Open(file);
  EXPECT_NE(TDebugHelper::DebugLog().find("BlockTextReader EncodingName UTF-8"), std::string::npos);
}

TEST(BlockTextReaderTest, OpenMissingFileRaisesFileError) {
  TempDir dir;
  TBlockTextReader reader;
  try {
    reader.Open(dir.File("missing.json"));
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    // Checks only the start of the message; rfind at position 0 succeeds only for a prefix.
    EXPECT_EQ(
        std::string(e.what()).rfind("Cannot open file \"" + dir.File("missing.json") + "\". ", 0),
        0u);
  }
}

TEST(BlockTextReaderTest, Utf32IsRefusedByItsMark) {
  TempDir dir;
  using namespace std::string_literals;
  // The little-endian mark starts with the UTF-16 little-endian mark, so UTF-32 must be told apart
  // by all four bytes.
  for (const auto& [name, bytes] : {std::pair{"le.json", "\xFF\xFE\0\0{\0\0\0}\0\0\0"s},
                                    std::pair{"be.json", "\0\0\xFE\xFF\0\0\0{\0\0\0}"s}}) {
    SCOPED_TRACE(name);
    const std::string file = dir.File(name);
    WriteWholeFile(file, bytes);
    TBlockTextReader reader;
    EXPECT_EQ(test::ErrorOf([&] { reader.Open(file); }),
              "The file \"" + file +
                  "\" is UTF-32 text, which can not be read: save it as UTF-8 or UTF-16.");
  }
}

}  // namespace
}  // namespace lumbrix
