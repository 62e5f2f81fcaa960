// The fidelity property at the parsers, for long runs: the input seeds a generator of numbers
// in every notation the number parser knows and of dates in the detector's formats (the
// generator of the fidelity property test). A column of numbers is read as the writer reads
// it (notation from its first value, then per value) and every date is converted as a field
// with "detect per record" is on the SQLite kind: each value must come out as the one meant,
// or be refused. Any third outcome aborts. The raw input is read as a number as well.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/support/ValueNotations.h"
#include "FuzzSupport.h"
#include "source/parsers/ConvertError.h"
#include "source/parsers/DateFormatDetector.h"
#include "source/parsers/NumberFormatParser.h"
#include "source/parsers/SqliteDateFormatParser.h"

namespace {

// The text the JSON reader hands on for a member: a string's contents, or a number's literal
// with its exponent marker in lower case.
std::string ReaderText(const std::string& member) {
  if (member.starts_with('"')) {
    std::string text;
    for (std::size_t i = 1; i + 1 < member.size(); ++i) {
      if (member[i] == '\\')
        ++i;
      text += member[i];
    }
    return text;
  }
  std::string text = member;
  for (char& c : text)
    if (c == 'E')
      c = 'e';
  return text;
}

void CheckNumbers(std::mt19937_64& random, const lumbrix::TNumberFormatParser& parser) {
  lumbrix::TNumberFormat column = lumbrix::TNumberFormat::nfUndefined;
  for (int k = 0; k < 8; ++k) {
    const int decimals = static_cast<int>(random() % 3);
    const auto units =
        static_cast<std::int64_t>(random() % 2'000'000'000'000'000ULL) - 1'000'000'000'000'000LL;
    const lumbrix::test::TNumberSample sample =
        lumbrix::test::WriteNumber(units / static_cast<std::int64_t>(1 + random() % 1'000'000),
                                   decimals < 2 ? decimals : 2, static_cast<unsigned>(random()));
    const std::string text = ReaderText(sample.Member);
    if (column == lumbrix::TNumberFormat::nfUndefined)
      column = parser.DetectFormat(text);
    const std::optional<std::string> read = parser.ReadExact(text, column);
    lumbrix::fuzz::Check(!read || *read == sample.Plain);
  }
}

void CheckDate(std::mt19937_64& random, lumbrix::TDateFormatDetector& detector,
               lumbrix::TSqliteDateFormatParser& parser) {
  const std::size_t entry = random() % detector.EntryCount();
  const std::string& format = detector.FormatName(entry);
  if (format == "dd-mm-yy hh24:mi")
    return;
  lumbrix::test::TMoment m;
  m.Year = 2000 + static_cast<int>(random() % 70);
  m.Month = 1 + static_cast<int>(random() % 12);
  m.Day = 1 + static_cast<int>(random() % lumbrix::test::DaysInMonth(m.Year, m.Month));
  m.Hour = static_cast<int>(random() % 24);
  m.Minute = static_cast<int>(random() % 60);
  m.Second = static_cast<int>(random() % 60);
  m.Millisecond = static_cast<int>(random() % 1000);
  const int offset = (static_cast<int>(random() % 57) - 28) * 30;
  const lumbrix::test::TDateSample sample =
      lumbrix::test::WriteDate(format, m, offset, static_cast<unsigned>(random()));
  if (sample.Text.empty() || detector.DetectFormat(sample.Text) != format)
    return;
  try {
    lumbrix::fuzz::Check(parser.ConvertValueText(sample.Text, "detect per record") ==
                         lumbrix::test::IsoText(sample.Utc));
  } catch (const lumbrix::EConvertError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const lumbrix::TNumberFormatParser parser(lumbrix::TLocaleTexts::English("."));
  static lumbrix::TDateFormatDetector detector;
  static lumbrix::TSqliteDateFormatParser dates(lumbrix::TLocaleTexts::English("."));
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::uint64_t seed = 1469598103934665603ULL;
  for (const char c : input)
    seed = (seed ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  std::mt19937_64 random(seed);
  CheckNumbers(random, parser);
  for (int k = 0; k < 4; ++k)
    CheckDate(random, detector, dates);
  // Arbitrary text: read or refused, never a crash.
  for (int f = 0; f <= static_cast<int>(lumbrix::TNumberFormat::nfNormal); ++f)
    parser.ReadExact(input, static_cast<lumbrix::TNumberFormat>(f));
  return 0;
}
