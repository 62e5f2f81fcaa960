// Feeds arbitrary text to the date detector and the date parsers (DB2's, the SQLite kind's
// and the plain one). The first byte picks the
// format the value is converted and parsed with; the rest is the value. Besides crashes it
// checks that the detector's shortcut answers exactly as the ordered scan does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "source/parsers/ConvertError.h"
#include "source/parsers/DB2DateFormatParser.h"
#include "source/parsers/SqliteDateFormatParser.h"

namespace {

lumbrix::TLocaleTexts GermanTexts() {
  lumbrix::TLocaleTexts texts = lumbrix::TLocaleTexts::English(",");
  texts.ShortMonthNames = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                           "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  texts.TimeAMString = "vorm.";
  texts.TimePMString = "nachm.";
  return texts;
}

template <typename Parser>
void Exercise(Parser& parser, std::string_view value, const std::string& format) {
  try {
    parser.ConvertValueText(value, format);
  } catch (const lumbrix::EConvertError&) {
  }
  try {
    parser.ParseDateTime(value, format);
  } catch (const lumbrix::EConvertError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lumbrix::TDB2DateFormatParser db2(GermanTexts());
  static lumbrix::TDateFormatParser plain(lumbrix::TLocaleTexts::English());
  static lumbrix::TSqliteDateFormatParser sqlite(lumbrix::TLocaleTexts::English());
  if (size == 0)
    return 0;
  const std::string_view value(reinterpret_cast<const char*>(data) + 1, size - 1);

  lumbrix::TDateFormatDetector& detector = plain.Detector();
  const std::string detected = detector.DetectFormat(value);
  if (detected != detector.DetectFormatByFullScan(value))
    std::abort();

  const std::size_t choice = data[0] % (detector.EntryCount() + 2);
  std::string format;
  if (choice < detector.EntryCount())
    format = detector.FormatName(choice);
  else if (choice == detector.EntryCount())
    format = "detect per record";
  else
    format = detected;
  Exercise(db2, value, format);
  Exercise(db2, value, db2.TranslateFormat(format));
  Exercise(plain, value, format);
  Exercise(sqlite, value, format);
  db2.GetSqlFormat(format);
  db2.Translator().MonthNumber(value);
  return 0;
}
