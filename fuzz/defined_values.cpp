// SQL scripts come from any file the user opens: the DEFINE and "&&" handling must take any
// bytes without crashing, and a script without "&&" must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "source/parsers/DefinedValuesParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  const std::vector<std::string> original = lines;
  lumbrix::TDefinedValuesParser parser(lines);
  parser.CollectDefines();
  parser.Substitute();
  parser.UsedNames();
  if (text.find("&&") == std::string::npos && lines != original)
    __builtin_trap();
  return 0;
}
