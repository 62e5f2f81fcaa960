// Feeds arbitrary bytes to the JSON parser. Besides not crashing, it checks that a parsed
// value serializes to text that parses back to the same serialization, and that a parse
// error always carries its position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "base/Utf8.h"
#include "source/json/JsonDocument.h"

namespace {

using lumbrix::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static lumbrix::TJsonDocument document;  // reused as the record readers reuse theirs
  std::string first;
  try {
    first = document.ParseText(bytes).ToJsonText();
  } catch (const lumbrix::EdwsJSONParseError& e) {
    Check(std::string_view(e.what()).find(", at line ") != std::string_view::npos);
    Check(e.Column() >= 1 && e.Offset() >= e.Column() - 1);
    return 0;
  }
  lumbrix::TJsonDocument again;
  Check(again.ParseText(first).ToJsonText() == first);

  const std::string repaired = lumbrix::ToValidUtf8(bytes);
  Check(lumbrix::IsValidUtf8(repaired));
  return 0;
}
