#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/RttiUtil.h"
#include "base/StrUtils.h"
#include "source/parsers/DateFormatDetector.h"
#include "source/parsers/DateLocaleTranslator.h"
#include "source/parsers/DateShapeReader.h"
#include "source/parsers/DateTimeValue.h"
#include "source/parsers/LocaleTexts.h"

namespace lumbrix {

// Sample rows of a source: one list of column values per row.
using TSampleRows = std::vector<std::vector<std::string>>;

// Decides which notation a date column or value uses, rewrites a value into the text the
// database reads, parses it into a date-time, and translates format names into the target
// database's notation. This base class passes values and formats through unchanged; a
// subclass per database kind supplies the translation (see TDB2DateFormatParser).
//
// Format names are the detector's names ("yyyy-mm-dd hh24:mi:ss", "Excel Date", ...) or
// their translations. One parser serves one table structure, on the main thread.
class TDateFormatParser : public TObject {
 public:
  // Uses the texts of the user's default locale (TLocaleTexts::Current).
  TDateFormatParser();
  explicit TDateFormatParser(const TLocaleTexts& locale);
  virtual ~TDateFormatParser();
  TDateFormatParser(const TDateFormatParser&) = delete;
  TDateFormatParser& operator=(const TDateFormatParser&) = delete;

  static const std::string& AutoDetect();       // "Auto Detect", the first choice of a field
  static const std::string& DetectPerRecord();  // "detect per record"

  // Forgets which formats were seen with local month names or AM/PM designators.
  void ResetCaches();
  // The translation of "yyyy-mm-dd hh24:mi:ss".
  std::string DefaultFormat() const;
  // The detector's format name for the value, or "Cannot Detect". Resets the caches.
  std::string DetectFormat(std::string_view value);
  // The translated format of the value; DefaultFormat when it cannot be detected.
  virtual std::string DetectValueFormat(std::string_view value);
  // The detection of the last non-empty value of column `index`, untranslated; "CANNOT
  // DETECT" when there are no rows or the first row has no such column.
  std::string DetectColumnFormat(const TSampleRows& samples, int index);
  // The translated detection of the last value of column `index` that is neither empty nor
  // "N/A"; DefaultFormat when there is none or it cannot be detected.
  std::string DetectWriteFormat(const TSampleRows& samples, int index);

  // The value as the database should receive it. `format` is a detector name, a translated
  // name, or "detect per record". Throws EConvertError for a spreadsheet serial beyond the
  // calendar. The text is the parser's own, valid until its next conversion: a row loop
  // converts every date into the same buffer.
  const std::string& ConvertValueText(std::string_view value, std::string_view format);
  // The value read by the pattern of `format`; 1900-01-01 00:00:00.000 when the pattern does
  // not fit. Throws EConvertError when the parts read do not form a valid date-time.
  TDateTimeValue ParseDateTime(std::string_view value, std::string_view format);
  // As ParseDateTime, but nothing when the format is unknown, its pattern does not fit or its
  // month word names no month. A value with a zone offset is read as the moment it names,
  // in UTC.
  std::optional<TDateTimeValue> TryParseDateTime(std::string_view value, std::string_view format);
  // Whether the last value converted or parsed carried a time zone (an offset or a zone
  // name), so that the time it gave is UTC.
  bool LastZoneApplied() const { return FLastZoneApplied; }
  // The format carries a time zone: an offset ("TZR"), a zone name ("UTC", "GMT") or ISODate.
  static bool HasZoneName(std::string_view format);
  // "detect per record" or "Auto Detect" (any case): no format to read by, but detection per
  // value.
  static bool IsDetectRequest(std::string_view format);
  // A format name this parser can read values of (a detector name or its translation).
  bool IsKnownFormat(std::string_view format);

  // "Auto Detect" followed by every translated format name: the choices for a field.
  const std::vector<std::string>& GetFormatList();

  virtual std::string TranslateFormat(std::string_view format) const;
  // The format as the database's string-to-date function takes it. The field type (the
  // data-access enumeration name) is not consulted by the kinds that exist so far.
  virtual std::string GetSqlFormat(std::string_view format, std::string_view fieldType = {}) const;

  const TDateLocaleTranslator& Translator() const { return FTranslator; }
  TDateFormatDetector& Detector() { return FDetector; }

 protected:
  // Formats the database takes without conversion go into FNativeFormats here.
  virtual void LoadNativeFormats() {}
  // Rewrites FValue of a native format.
  virtual void ConvertNativeValue() {}
  // Last rewrite of FValue (format FFormat) before it is handed to the database.
  virtual void AdjustValue() {}

  // The value ConvertValueText was given, before any rewrite.
  const std::string& SourceValue() const { return FSourceValue; }
  bool IsExcelFormat(std::string_view format) const;
  // The text inside ISODate("...") (the opening found without regard to case); empty when
  // the value has no such opening.
  static std::string IsoDateInnerText(std::string_view value);

  using TFormatSet = std::unordered_set<std::string, TextHash, TextEqual>;

  TFormatSet FNativeFormats;
  TFormatSet FMonthFormats;
  TFormatSet FAmPmFormats;
  std::string FRequestedFormat;
  std::string FFormat;
  std::string FValue;

 private:
  enum class TToken;
  struct TParts;

  // What a format name stands for: an Excel day count, ISODate, a detector entry (its
  // index), a known name without an entry of its own, or nothing known.
  enum class TFormatClass { Excel, IsoDate, Entry, NamedOnly, Unknown };
  struct TFormatKind {
    TFormatClass Class = TFormatClass::Unknown;
    int Entry = -1;
  };

  void EnsureFormatNames();
  const std::string& ResolveFormatName(std::string_view format);
  const TFormatKind& ClassifyFormat(std::string_view format);
  void ConvertExcelValue();
  double ReadDayCount(std::string_view text) const;
  bool HasDecimalPoint(std::string_view text) const;
  TDateTimeValue ParseExcelValue(std::string_view value, std::string_view format) const;
  std::optional<TDateTimeValue> ParseIsoDateValue(std::string_view value);
  void ReadGroup(TToken token, std::string_view text, TParts& parts) const;
  std::optional<int> MonthFromWord(std::string_view word) const;

  TDateFormatDetector FDetector;
  TDateLocaleTranslator FTranslator;
  std::string FDecimalSeparator;
  std::unordered_map<std::string, TToken, TextHash, TextEqual> FTokens;
  // Per detector entry, the vocabulary token of each parenthesised fragment of its pattern.
  std::vector<std::vector<TToken>> FEntryTokens;
  // Per detector entry: its format carries a time zone.
  std::vector<char> FEntryHasZone;
  // Per detector entry, the reader of its values written at full width, which spares the
  // pattern engine for the common numeric notations.
  std::vector<TDateShapeReader> FEntryShapes;
  // Translated format name -> detector's format name; built on first use because the
  // translation is a virtual operation of the subclass.
  std::unordered_map<std::string, std::string, TextHash, TextEqual> FFormatNames;
  std::vector<std::string> FFormatList;
  bool FFormatNamesBuilt = false;
  // The last format name ResolveFormatName was asked for and what it stands for, with
  // whether that is a native or a spreadsheet format.
  std::string FResolvedFrom;
  std::string FResolvedFormat;
  bool FResolvedValid = false;
  bool FResolvedNative = false;
  bool FResolvedExcel = false;
  // The last format name ClassifyFormat was asked for and its class.
  std::string FClassifiedFrom;
  TFormatKind FClassified;
  bool FClassifiedValid = false;
  std::string FSourceValue;
  TDateFormatDetector::TGroups FGroups;
  bool FLastZoneApplied = false;
};

// The date parser of a database kind, made by name through the class registry; a plain
// parser for an empty kind. Raises the registry's "Can not find class type: " for a kind
// without a parser and its "Cast Error: " when the registered class is not a date parser.
std::unique_ptr<TDateFormatParser> CreateDateFormatParserOfKind(std::string_view dbType);

}  // namespace lumbrix
