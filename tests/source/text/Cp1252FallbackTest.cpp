/*
 * Checks ToValidUtf8 and IsValidUtf8 on a table of inputs. Well-formed UTF-8 is kept as it is, and
 * every other byte is read as one Windows-1252 character and written as UTF-8.
 */
#include "base/Utf8.h"

#include <gtest/gtest.h>

namespace lumbrix {
namespace {

TEST(Cp1252FallbackTest, KeepsUtf8AndReadsOtherBytesAsWindows1252) {
  struct Case {
    const char* Name;
    std::string Input;
    std::string Expected;
  };
  // Each byte of an ill-formed sequence is converted on its own: the 4-byte input above U+10FFFF
  // gives four characters, and the overlong 2-byte input gives two.
  const Case cases[] = {
      {"ascii", "plain", "plain"},
      {"two to four byte forms", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"latin-1 letter", "caf\xE9", "caf\xC3\xA9"},
      {"1252 specials", "\x80\x93\x9F", "\xE2\x82\xAC\xE2\x80\x9C\xC5\xB8"},
      {"undefined 1252 byte", "\x81", "\xC2\x81"},
      {"overlong NUL", std::string("\xC0\x80", 2), "\xC3\x80\xE2\x82\xAC"},
      {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
      {"truncated at end", "a\xE2\x82", "a\xC3\xA2\xE2\x80\x9A"},
      {"lone continuation", "\xA9x", "\xC2\xA9x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ToValidUtf8(c.Input), c.Expected);
    // An input counts as valid exactly when conversion leaves it unchanged.
    EXPECT_EQ(IsValidUtf8(c.Input), c.Input == c.Expected);
    // Whatever the input, the converted text must itself be valid.
    EXPECT_TRUE(IsValidUtf8(ToValidUtf8(c.Input)));
  }
}

}  // namespace
}  // namespace lumbrix
