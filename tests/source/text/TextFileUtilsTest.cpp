/*
 * Tests text file helpers: line counting for 8-bit and UTF-16 files, and byte and 16-bit unit
 * counts at any alignment. It also covers byte order mark reading and encoding detection, size
 * formatting, and reading the whole text, its head, or its first or last lines, and excerpts. Each
 * case writes bytes into a TempDir file and checks the helper's result.
 */
#include "source/text/TextFileUtils.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/StrUtils.h"
#include "source/text/TxtFileLineCounter.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::TempDir;
using test::WriteWholeFile;

TEST(TxtFileLineCounterTest, CountsLineFeedsAndAnUnfinishedLastLine) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::int64_t Lines;
  };
  // Only a line feed ends a line, and trailing text after the last one counts as a line. A
  // carriage return alone ends none, and NUL bytes alone make no line.
  const std::vector<TCase> cases = {
      {"Empty", "", 0},
      {"SingleByte", "a", 1},
      {"OneLine", "a\n", 1},
      {"TwoLines", "a\nb", 2},
      {"CrLf", "a\r\nb\r\n", 2},
      {"CrOnlyIsOneLine", "a\rb\r", 1},
      {"NulAfterLineFeed", "a\n" + std::string(1, '\0'), 1},
      {"LoneNul", std::string(1, '\0'), 0},
      {"NulAfterText", "a" + std::string(1, '\0'), 1},
      {"Utf16LE",
       std::string("\xFF\xFE"
                   "a\0\n\0b\0",
                   8),
       2},
      {"Utf16LEFinalBreak",
       std::string("\xFF\xFE"
                   "a\0\n\0",
                   6),
       1},
      {"Utf16LEMisalignedPairIgnored", std::string("\xFF\xFE\x0A\x0A\x00\x61", 6), 1},
      {"Utf16BE", std::string("\xFE\xFF\0a\0\n\0b\0\n", 10), 2},
      {"Utf16WithoutBomGuessed", std::string("a\0\n\0b\0", 6), 2},
  };
  TempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = dir.File(std::string(c.Name) + ".txt");
    WriteWholeFile(file, c.Bytes);
    EXPECT_EQ(TTxtFileLineCounter::CountLines(file), c.Lines);
  }
  // A missing file counts as 0 lines instead of throwing.
  EXPECT_EQ(TTxtFileLineCounter::CountLines(dir.File("missing.txt")), 0);
}

TEST(TxtFileLineCounterTest, VectorCountsMatchAPlainCountAtEveryOffset) {
  // A fixed seed makes the data repeatable; about a quarter of the bytes are 0x0A and the rest are
  // 0 to 2, so 0A 00 pairs occur often.
  std::mt19937 random(11);
  std::vector<unsigned char> data(70000);
  for (auto& b : data) {
    b = static_cast<unsigned char>(random() % 4 == 0 ? 0x0A : random() % 3);
  }
  // Odd offsets misalign the start, and sizes such as 15, 16, 63, 64 and 65 fall on both sides of
  // 16- and 64-byte boundaries.
  for (const std::size_t offset : {0, 1, 3}) {
    for (const std::size_t size : {0, 15, 16, 63, 64, 65, 16 * 255 + 5, 69990}) {
      std::uint64_t bytes = 0, units = 0;
      for (std::size_t i = offset; i < offset + size; ++i) {
        bytes += data[i] == 0x0A;
      }
      // Reference units start at the offset in steps of two, and a trailing odd byte is not
      // counted.
      for (std::size_t i = offset; i + 1 < offset + size; i += 2) {
        units += data[i] == 0x0A && data[i + 1] == 0;
      }
      EXPECT_EQ(CountByte(data.data() + offset, size, 0x0A), bytes) << offset << " " << size;
      EXPECT_EQ(CountUnit16(data.data() + offset, size, 0x000A), units) << offset << " " << size;
    }
  }
}

TEST(TextFileUtilsTest, ByteOrderMarksAndEncodings) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::string Bom, Detected;
  };
  // A mark is returned only when it is complete: two of the three UTF-8 bytes give an empty mark.
  // Without a mark, the position of the zero bytes picks the byte order.
  const std::vector<TCase> cases = {
      {"Utf8Bom", "\xEF\xBB\xBF{}", "\xEF\xBB\xBF", "UTF-8"},
      {"Utf16LEBom", "\xFF\xFE{\0", "\xFF\xFE", "Unicode"},
      {"Utf16BEBom", std::string("\xFE\xFF\0{", 4), "\xFE\xFF", "Unicode Big Endian"},
      {"ShortUtf8BomPrefix", "\xEF\xBB", "", "UTF-8"},
      {"NoBom", "{\"a\":1}", "", "UTF-8"},
      {"GuessBigEndian", std::string("\0{\0}", 4), "", "Unicode Big Endian"},
      {"GuessLittleEndian", std::string("{\0}\0", 4), "", "Unicode"},
      {"Empty", "", "", "UTF-8"},
  };
  TempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = dir.File(std::string(c.Name) + ".txt");
    WriteWholeFile(file, c.Bytes);
    EXPECT_EQ(ReadBom(file), c.Bom);
    EXPECT_EQ(DetectFileEncoding(file), c.Detected);
  }
  // EncodingOfBom names no mark "Ansi", while DetectFileEncoding reports "UTF-8" for files without
  // one.
  EXPECT_EQ(EncodingOfBom(""), "Ansi");
  EXPECT_EQ(EncodingOfBom("\xFF\xFE"), "Unicode");
  // Both ReadBom and FileSize raise EInOutError on a missing file.
  EXPECT_THROW(ReadBom(dir.File("missing")), EInOutError);
  EXPECT_THROW(FileSize(dir.File("missing")), EInOutError);
}

TEST(TextFileUtilsTest, FileSizeText) {
  // Below 1024 the size is exact; above it, it is shown with three decimals, so 1536 / 1024 gives
  // "1.500 KB", and megabytes are padded with leading spaces.
  EXPECT_EQ(FileSizeText(std::int64_t(1023)), "1023 Bytes");
  EXPECT_EQ(FileSizeText(std::int64_t(1024)), "1.000 KB");
  EXPECT_EQ(FileSizeText(std::int64_t(1048576)), "   1.000 MB");
  EXPECT_EQ(FileSizeText(std::int64_t(1536)), "1.500 KB");
}

TEST(TextFileUtilsTest, LoadFileTextAndHeadText) {
  TempDir dir;
  const std::string file = dir.File("text.json");
  WriteWholeFile(file,
                 "\xEF\xBB\xBF"
                 "ab\n\xC3\xA9t\xC3\xA9\r\nlast");
  // The byte order mark is dropped, every line break becomes CRLF, and the last line gets one too.
  EXPECT_EQ(LoadFileText(file), "ab\r\n\xC3\xA9t\xC3\xA9\r\nlast\r\n");
  // Characters, not bytes: the cut never splits the two-byte é.
  EXPECT_EQ(FileHeadText(file, 6), "ab\r\n\xC3\xA9t");
  EXPECT_EQ(FirstLine(file), "ab");
  std::vector<std::string> lines;
  WriteWholeFile(file, "a  \n b\t\nc\n");
  // Trailing spaces and tabs are trimmed but leading ones are kept: "a  " becomes "a" and " b\t"
  // becomes " b".
  ReadFirstLines(file, 2, lines, "Auto Detect");
  EXPECT_EQ(lines, (std::vector<std::string>{"a", " b"}));
  // Asking for 5 lines from a 3-line file gives all of them.
  EXPECT_EQ(FirstLinesText(file, 5), "a\r\n b\r\nc\r\n");
  // Two last lines keep their trailing whitespace but end in CRLF, while asking for 3, the whole
  // file, returns its bytes unchanged.
  EXPECT_EQ(LastLinesText(file, 2), " b\t\r\nc\r\n");
  EXPECT_EQ(LastLinesText(file, 3), "a  \n b\t\nc\n");
}

TEST(TextFileUtilsTest, FileExcerptPicksHeadOrBothEnds) {
  TempDir dir;
  const std::string lines = dir.File("lines.txt");
  std::string content;
  for (int i = 1; i <= 150; ++i) {
    content += "line " + std::to_string(i) + "\n";
  }
  WriteWholeFile(lines, content);
  const std::string excerpt = FileExcerpt(lines, 150);
  EXPECT_EQ(excerpt.rfind("line 1\r\n", 0), 0u);
  EXPECT_NE(excerpt.find("line 80\r\n\r\n\r\n...\r\n\r\n\r\nline 131\r\n"), std::string::npos);
  EXPECT_EQ(excerpt.find("line 81\r\n"), std::string::npos);
  EXPECT_TRUE(excerpt.ends_with("line 150\r\n"));
  EXPECT_EQ(FileExcerpt(lines, 100).find("..."), std::string::npos);

  const std::string wide = dir.File("wide.json");
  // A single line of 200002 bytes.
  WriteWholeFile(wide, "[" + std::string(200000, '1') + "]");
  const std::string head = FileExcerpt(wide, 1);
  // The head is cut at 100000 bytes and followed by the 13-byte marker "\r\n\r\n...\r\n\r\n\r\n".
  EXPECT_EQ(head.size(), 100000u + 13u);
  EXPECT_TRUE(head.ends_with("111\r\n\r\n...\r\n\r\n\r\n"));
}

TEST(TextFileUtilsTest, FileNameWithoutExtKeepsInnerDots) {
  // Only the last extension and the folder are removed.
  EXPECT_EQ(FileNameWithoutExt("/data/in/orders.2024.json"), "orders.2024");
  EXPECT_EQ(FileNameWithoutExt("plain"), "plain");
}

}  // namespace
}  // namespace lumbrix
