// Feeds arbitrary text to the number format parser under a "." and a "," locale, for both
// targets, with the detected notation and with every other one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "source/parsers/ConvertError.h"
#include "source/parsers/NumberFormatParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const lumbrix::TNumberFormatParser point(lumbrix::TLocaleTexts::English("."));
  static const lumbrix::TNumberFormatParser comma(lumbrix::TLocaleTexts::English(","));
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const lumbrix::TNumberFormatParser* parser : {&point, &comma}) {
    const lumbrix::TNumberFormat detected = parser->DetectFormat(text);
    if (detected == lumbrix::TNumberFormat::nfUndefined)
      __builtin_trap();
    for (int f = 0; f <= static_cast<int>(lumbrix::TNumberFormat::nfNormal); ++f) {
      for (const char* target : {"DB", "SQL"}) {
        try {
          parser->Normalize(text, static_cast<lumbrix::TNumberFormat>(f), target);
        } catch (const lumbrix::EConvertError&) {
        }
      }
    }
  }
  return 0;
}
