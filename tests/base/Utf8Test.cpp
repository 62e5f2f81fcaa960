/*
 * Checks the UTF-8 helpers. They validate text, repair stray bytes in place, and convert to and
 * from UTF-16, putting replacement characters in for bad input. They also strip byte order marks,
 * and they count and cut text by whole characters rather than by bytes. Each table case carries a
 * name that SCOPED_TRACE prints when it fails, so a failure shows which kind of malformed input
 * was misjudged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Utf8.h"

namespace lumbrix {
namespace {

TEST(Utf8Test, ValidatesWellFormedUtf8Only) {
  struct TCase {
    const char* FName;
    std::string FText;
    bool FValid;
  };
  const std::vector<TCase> cases = {
      {"ascii", "plain text, long enough for the word loop", true},
      {"two to four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", true},
      {"lone continuation byte", "a\x80", false},
      {"overlong two bytes", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"encoded surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"truncated at the end", "abc\xE2\x82", false},
      {"latin-1 byte", "caf\xE9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    EXPECT_EQ(IsValidUtf8(c.FText), c.FValid);
  }
}

TEST(Utf8Test, EnsureUtf8ReadsStrayBytesAsWindows1252AndKeepsValidSequences) {
  // Each byte that is not part of a valid sequence becomes a multi-byte sequence of its own. The
  // valid two-byte sequence near the end passes through untouched.
  std::string text = "caf\xE9 \x80 \x9F \x81 \xC3\xA9 ok";
  EnsureUtf8(text);
  EXPECT_EQ(text, "caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8 \xC2\x81 \xC3\xA9 ok");
  std::string valid = "\xE2\x82\xAC";
  // Text that is already valid comes back unchanged.
  EnsureUtf8(valid);
  EXPECT_EQ(valid, "\xE2\x82\xAC");
}

TEST(Utf8Test, DecodesUtf16AndByteOrderMarks) {
  // The flag picks the byte order: with false the low byte of each unit comes first, as the
  // leading "A\0" shows, and with true the high byte comes first.
  EXPECT_EQ(Utf16ToUtf8(std::string("A\0\xAC\x20\x3D\xD8\x00\xDE", 8), false),
            "A\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(std::string("\0A\xD8\x00\0B", 6), true),
            "A\xEF\xBF\xBD"
            "B")
      << "a lone surrogate becomes U+FFFD";
  // A leading two-byte mark chooses the byte order and is dropped from the result.
  EXPECT_EQ(DecodeTextBytes(std::string("\xFF\xFE"
                                        "A\0",
                                        4)),
            "A");
  EXPECT_EQ(DecodeTextBytes(std::string("\xFE\xFF\0A", 4)), "A");
  // Once the three-byte mark is dropped, a stray byte in the rest is repaired as it is in
  // EnsureUtf8.
  EXPECT_EQ(DecodeTextBytes("\xEF\xBB\xBF"
                            "A\xE9"),
            "A\xC3\xA9");
  // Text without any mark passes through as it is.
  EXPECT_EQ(DecodeTextBytes("no mark"), "no mark");
  // Counts characters, not bytes: these seven bytes hold three characters.
  EXPECT_EQ(Utf8Length("a\xC3\xA9\xF0\x9F\x98\x80"), 3u);
}

TEST(Utf8Test, Utf8ToUtf16ReplacesEachBadByte) {
  struct TCase {
    const char* FName;
    std::string FUtf8;
    std::u16string FUnits;
  };
  const std::vector<TCase> cases = {
      {"ascii", "ab", u"ab"},
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
      {"surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"stray byte", "a\xFF", u"a\uFFFD"},
      {"truncated sequence", "\xE2\x82z", u"\uFFFD\uFFFDz"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FName);
    EXPECT_EQ(Utf8ToUtf16(c.FUtf8), c.FUnits);
    // The round trip is checked only for valid input, because bytes that were replaced cannot come
    // back.
    if (IsValidUtf8(c.FUtf8)) {
      EXPECT_EQ(Utf16ToUtf8(c.FUnits), c.FUtf8);
    }
  }
  // A low surrogate that comes before a high one pairs with nothing, so each becomes a replacement
  // of its own.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a") + char16_t(0xDC00) + char16_t(0xD800)),
            "a\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_TRUE(IsAsciiText("plain text, long enough for the word loop"));
  // A single non-ASCII sequence at the very end is enough to make the text non-ASCII, so the tail
  // past the long prefix is checked too.
  EXPECT_FALSE(IsAsciiText("plain text, long enough for the word loop\xC3\xA9"));
}

TEST(Utf8Test, Utf16BytesCarrySurrogatePairsAndReplaceInvalidBytes) {
  std::string out;
  AppendUtf8AsUtf16Bytes("\xF0\x9F\x98\x80", false, out);  // U+1F600
  EXPECT_EQ(out, std::string("\x3D\xD8\x00\xDE", 4));
  out.clear();
  // With true the high byte of each unit comes first, and the invalid byte becomes a single
  // replacement unit.
  AppendUtf8AsUtf16Bytes("a\xFF", true, out);
  EXPECT_EQ(out, std::string("\0a\xFF\xFD", 4));
}

TEST(Utf8Test, HeadCutsWholeCharacters) {
  // The count is in characters: three of them span seven bytes, and the trailing "z" is cut off.
  EXPECT_EQ(Utf8Head("a\xC3\xA9\xF0\x9F\x98\x80z", 3), "a\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8Head("ab", 5), "ab");
  // A count past the end returns the whole text, and zero returns an empty string.
  EXPECT_EQ(Utf8Head("ab", 0), "");
}

}  // namespace
}  // namespace lumbrix
