// Session and settings files are user-editable text: any bytes must parse, read and rewrite
// without a crash, and a rewrite must change nothing but the key written.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "FuzzSupport.h"
#include "base/IniDocument.h"
#include "base/StrUtils.h"
#include "base/Utf8.h"

using namespace lumbrix;

namespace {

using lumbrix::fuzz::Check;

using TValues = std::map<std::pair<std::string, std::string>, std::string>;

TValues AllValues(const TIniDocument& doc) {
  TValues values;
  for (const std::string& section : doc.SectionNames())
    for (const std::string& key : doc.KeyNames(section)) {
      const auto value = doc.FindValue(section, key);
      Check(value.has_value());
      values[{UpperCase(section), UpperCase(key)}] = *value;
    }
  return values;
}

std::string Processed(std::string_view value) {
  value = TrimView(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// Writes one key and checks that it reads back and that every other key kept its value.
void CheckWrite(TIniDocument& doc, std::string_view sectionBytes, std::string_view keyBytes,
                std::string_view valueBytes) {
  // The document stores what is not UTF-8 as the reader would decode it.
  const std::string section = ToValidUtf8(sectionBytes);
  const std::string key = ToValidUtf8(keyBytes);
  const std::string value = ToValidUtf8(valueBytes);
  TValues before = AllValues(doc);
  try {
    doc.WriteValue(section, key, value);
  } catch (const EIniFileException&) {
    Check(AllValues(doc) == before);  // a refused write changes nothing
    return;
  }
  const auto read = doc.FindValue(section, key);
  Check(read && *read == Processed(value));
  TValues after = AllValues(doc);
  before.erase({UpperCase(Trim(section)), UpperCase(Trim(key))});
  after.erase({UpperCase(Trim(section)), UpperCase(Trim(key))});
  Check(before == after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TIniDocument doc;
  doc.Parse(bytes);
  const TValues values = AllValues(doc);

  // Serialising is stable and loses no value.
  const std::string once = doc.Serialize();
  TIniDocument again;
  again.Parse(once);
  Check(again.Serialize() == once);
  Check(AllValues(again) == values);

  CheckWrite(doc, "Load", "FuzzKey", " \"value = with|bars\" ");
  // Names and a value taken from the input itself, split at the first two bytes 0x01.
  const std::size_t a = bytes.find('\x01');
  const std::size_t b = a == bytes.npos ? bytes.npos : bytes.find('\x01', a + 1);
  if (b != bytes.npos)
    CheckWrite(doc, bytes.substr(0, a), bytes.substr(a + 1, b - a - 1), bytes.substr(b + 1));

  TIniDocument reread;
  reread.Parse(doc.Serialize());
  Check(AllValues(reread) == AllValues(doc));
  return 0;
}
