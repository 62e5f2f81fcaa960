#pragma once

#include <string>
#include <string_view>

// UTF-8 <-> UTF-16 conversions for drivers that speak UTF-16 (ODBC's SQLWCHAR). Invalid UTF-8
// bytes become U+FFFD, unpaired surrogates too, so a bad byte never ends a conversion early.
namespace lumbrix::dbaccess {

void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out);
inline std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  AppendUtf8AsUtf16(utf8, out);
  return out;
}
void AppendUtf16AsUtf8(const char16_t* text, std::size_t length, std::string& out);
inline std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf16AsUtf8(text.data(), text.size(), out);
  return out;
}
// True when every byte is below 0x80.
bool IsAsciiText(std::string_view text);

}  // namespace lumbrix::dbaccess
