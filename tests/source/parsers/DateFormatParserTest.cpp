/*
 * Tests the date format parsers. The base TDateFormatParser reads values into TDateTimeValue by
 * format name and passes values and names through unchanged. TDB2DateFormatParser translates names
 * into upper-case DB2 timestamp notation and rewrites values into text that notation reads. The
 * matchers propose a format per field from sample rows, and TDateLocaleTranslator maps a locale's
 * month names and AM/PM designators to English. GermanTexts supplies a locale with different month
 * names and designators, and Text renders a parsed value at fixed widths so results compare as
 * strings.
 */
#include "source/parsers/DateFormatParser.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "source/parsers/ConvertError.h"
#include "source/parsers/DB2DateFormatParser.h"
#include "source/parsers/DateFormatMatcher.h"

namespace lumbrix {
namespace {

// Only the short month names and the two designators are replaced; every other text stays as
// TLocaleTexts::English builds it with the "," argument.
TLocaleTexts GermanTexts() {
  TLocaleTexts texts = TLocaleTexts::English(",");
  texts.ShortMonthNames = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                           "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  texts.TimeAMString = "vorm.";
  texts.TimePMString = "nachm.";
  return texts;
}

// A normal value fills 23 characters, e.g. "2020-01-15 10:30:00.123"; snprintf truncates rather
// than overruns if a field is unexpectedly wide.
std::string Text(const TDateTimeValue& v) {
  char buffer[40];
  std::snprintf(buffer, sizeof(buffer), "%04d-%02d-%02d %02d:%02d:%02d.%03d", v.Year, v.Month,
                v.Day, v.Hour, v.Minute, v.Second, v.Millisecond);
  return buffer;
}

TEST(DB2DateFormatParser, TranslatesFormatNamesForTimestampFormat) {
  const TDB2DateFormatParser parser(TLocaleTexts::English());
  // The count of f's becomes the FFn digit count: three give FF3, six FF6, nine FF9.
  EXPECT_EQ(parser.TranslateFormat("yyyy-mm-dd hh24:mi:ss.fff"), "YYYY-MM-DD HH24:MI:SS.FF3");
  EXPECT_EQ(parser.TranslateFormat("yyyy-mm-dd hh24:mi:ss.ffffff"), "YYYY-MM-DD HH24:MI:SS.FF6");
  EXPECT_EQ(parser.TranslateFormat("yyyy-mm-dd hh24:mi:ss.fffffffff"), "YYYY-MM-DD HH24:MI:SS.FF9");
  EXPECT_EQ(parser.DefaultFormat(), "YYYY-MM-DD HH24:MI:SS");

  struct Case {
    const char* Format;
    const char* Sql;
  };
  // Names are matched regardless of case ("ISODATE" and "ISODate"). A zone-free name such as
  // "yyyy-mm-ddThh24:mi:ss" keeps seconds precision, and "dd.mm.yyyy" is only upper-cased.
  const Case cases[] = {
      {"Excel DateTime", "YYYY-MM-DD HH24:MI:SS"},
      {"Excel Date", "YYYY-MM-DD"},
      {"Excel Time", "HH24:MI:SS"},
      {"yyyy-mm-ddThh24:mi:ss.fffZ", "YYYY-MM-DD HH24:MI:SS.FF3"},
      // Values with a zone are handed over as their UTC moment, in one notation.
      {"yyyy-mm-dd hh24:mi:ss.fffffff TZR", "YYYY-MM-DD HH24:MI:SS.FF3"},
      {"YYYY-MM-DDTHH24:MI:SSTZR", "YYYY-MM-DD HH24:MI:SS.FF3"},
      {"yyyy-mm-dd hh24:mi:ss UTC", "YYYY-MM-DD HH24:MI:SS.FF3"},
      {"dy mon dd yyyy hh24:mi:ss GMTTZR", "YYYY-MM-DD HH24:MI:SS.FF3"},
      {"yyyy-mm-ddThh24:mi:ss", "YYYY-MM-DD HH24:MI:SS"},
      {"ISODATE", "YYYY-MM-DD HH24:MI:SS.FF3"},
      {"ISODate", "YYYY-MM-DD HH24:MI:SS.FF3"},
      {"dd.mm.yyyy", "DD.MM.YYYY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    EXPECT_EQ(parser.GetSqlFormat(c.Format), c.Sql);
  }
}

TEST(DB2DateFormatParser, ConvertsValuesIntoTextTimestampFormatReads) {
  TDB2DateFormatParser parser(TLocaleTexts::English());
  struct Case {
    const char* Value;
    const char* Format;
    const char* Expected;
  };
  // Serial 43831.25 adds a quarter day, so 06:00:00. Zone offsets are subtracted: 00:30 at -0530
  // becomes 06:00 the same day, and 00:30 at +0100 falls back to 23:30 the day before. "Jan" is
  // lower-cased because it matches the locale's month name exactly, while "OCT" does not and
  // stays. An empty value stays empty.
  const Case cases[] = {
      {"2020-01-15T10:30:00Z", "yyyy-mm-ddThh24:mi:ssZ", "2020-01-15 10:30:00"},
      {"2020-01-15T10:30:00.123Z", "YYYY-MM-DDTHH24:MI:SS.FF3Z", "2020-01-15 10:30:00.123"},
      {"2020-01-15t10:30:00z", "detect per record", "2020-01-15 10:30:00"},
      {"43831", "Excel Date", "2020-01-01"},
      {"0.5", "Excel Time", "12:00:00"},
      {"43831.25", "Excel DateTime", "2020-01-01 06:00:00"},
      {"43831.25", "EXCEL DATETIME", "2020-01-01 06:00:00"},
      // A zone offset is applied: the value becomes the UTC moment it names.
      {"2020-01-15 10:30:00+01:00", "yyyy-mm-dd hh24:mi:ssTZR", "2020-01-15 09:30:00.000"},
      {"2020-01-15 00:30:00-0530", "yyyy-mm-dd hh24:mi:ssTZR", "2020-01-15 06:00:00.000"},
      {"15/Jan/2021:00:30:00 +0100", "dd/mon/yyyy:hh24:mi:ss TZR", "2021-01-14 23:30:00.000"},
      {"Fri Jan 15 2021 10:30:00 GMT+0100", "dy mon dd yyyy hh24:mi:ss GMTTZR",
       "2021-01-15 09:30:00.000"},
      {"2020-01-15 10:30:00 UTC", "yyyy-mm-dd hh24:mi:ss UTC", "2020-01-15 10:30:00.000"},
      {"ISODate(\"2020-01-15T10:30:00.000+01:00\")", "ISODate", "2020-01-15 09:30:00.000"},
      // Detected per value, the value is read here and handed over as ISO text.
      {"isodate(\"2020-01-15T10:30:00.000Z\")", "detect per record", "2020-01-15 10:30:00"},
      {"13/03/2024", "detect per record", "2024-03-13 00:00:00"},
      // A "T" inside a word is no date/time separator.
      {"Tue, 15 Jan 2021", "dy, dd mon yyyy", "Tue, 15 jan 2021"},
      {"15 OCT 2020", "dd mon yyyy", "15 OCT 2020"},
      {"", "yyyy-mm-dd", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Value) + " as " + c.Format);
    EXPECT_EQ(parser.ConvertValueText(c.Value, c.Format), c.Expected);
  }
  // Left to detection, a value no pattern reads is refused, not handed on for the database
  // to guess at; so is one its zone format does not fit.
  EXPECT_THROW(parser.ConvertValueText("15 Jan 2021 10:30", "Auto Detect"), EConvertError);
  EXPECT_THROW(parser.ConvertValueText("2020-01-15", "yyyy-mm-dd hh24:mi:ssTZR"), EConvertError);
}

TEST(DB2DateFormatParser, TranslatesLocalMonthNamesAndDesignators) {
  TDB2DateFormatParser parser(GermanTexts());
  // Local words become English ones ("Mär" to "mar", "nachm." to "PM"), whether the format name is
  // written in lower or upper case.
  EXPECT_EQ(parser.ConvertValueText("15 Mär 2020", "dd mon yyyy"), "15 mar 2020");
  EXPECT_EQ(parser.ConvertValueText("01:30:00 nachm.", "hh24:mi:ss AM"), "01:30:00 PM");
  EXPECT_EQ(parser.ConvertValueText("01:30:00 vorm.", "HH24:MI:SS AM"), "01:30:00 AM");
  // Formats without a month word or designator leave such texts alone.
  EXPECT_EQ(parser.ConvertValueText("Mär", "yyyy-mm-dd"), "Mär");
}

TEST(DB2DateFormatParser, ReadsSpreadsheetSerialsInEitherDecimalNotation) {
  TDB2DateFormatParser parser(GermanTexts());
  EXPECT_EQ(parser.ConvertValueText("43831.25", "Excel DateTime"), "2020-01-01 06:00:00");
  // A comma as decimal separator is read the same as a point.
  EXPECT_EQ(parser.ConvertValueText("43831,25", "Excel DateTime"), "2020-01-01 06:00:00");
  EXPECT_EQ(parser.ConvertValueText("abc", "Excel Date"), "00:00:00");
  EXPECT_THROW(parser.ConvertValueText("1e10", "Excel Date"), EConvertError);
}

TEST(DB2DateFormatParser, ParsesValuesByTranslatedFormatNames) {
  TDB2DateFormatParser parser(TLocaleTexts::English());
  // ParseDateTime also accepts the translated DB2 names.
  EXPECT_EQ(Text(parser.ParseDateTime("2020-01-15 10:30:00.123", "YYYY-MM-DD HH24:MI:SS.FF3")),
            "2020-01-15 10:30:00.123");
  EXPECT_EQ(Text(parser.ParseDateTime("15.01.2020", "DD.MM.YYYY")), "2020-01-15 00:00:00.000");
}

TEST(DB2DateFormatParser, DetectsEveryValueWhenAskedPerRecord) {
  TDB2DateFormatParser parser(TLocaleTexts::English());
  // The "detect per record" name is matched in any letter case, and a detected serial date becomes
  // date-only text.
  EXPECT_EQ(parser.ConvertValueText("43831", "detect per record"), "2020-01-01");
  EXPECT_EQ(parser.ConvertValueText("2020-01-15T10:30:00Z", "Detect Per Record"),
            "2020-01-15 10:30:00");
  EXPECT_EQ(parser.DetectValueFormat("2020-01-15 10:30:00.123"), "YYYY-MM-DD HH24:MI:SS.FF3");
  // When no pattern matches, DetectValueFormat falls back to DefaultFormat.
  EXPECT_EQ(parser.DetectValueFormat("gibberish"), "YYYY-MM-DD HH24:MI:SS");
}

TEST(DateFormatParser, ParsesValuesByTheirFormat) {
  TDateFormatParser parser(TLocaleTexts::English());
  struct Case {
    const char* Value;
    const char* Format;
    const char* Expected;
  };
  // Unmatched values and unknown formats yield 1900-01-01 00:00:00 without throwing, and a
  // time-only value gets that date, while the Excel Time serial 0.25 lands on 1899-12-30. PM adds
  // 12 except at 12, and 12 AM becomes hour 0. Fractions scale to milliseconds (".5" is 500) and
  // longer ones are cut to three digits. A -0100 offset adds an hour: 10:30 becomes 11:30. "15
  // SEPTEMBER 20" shows a full month word and year 20 read as 2020.
  const Case cases[] = {
      {"15/01/2020", "dd/mm/yyyy", "2020-01-15 00:00:00.000"},
      {"20-01-15 10:30", "dd-mm-yy hh24:mi", "2020-01-15 10:30:00.000"},
      {"01:30:00 PM", "hh24:mi:ss AM", "1900-01-01 13:30:00.000"},
      {"12:15:00 PM", "hh24:mi:ss AM", "1900-01-01 12:15:00.000"},
      {"12:15:00 AM", "hh24:mi:ss AM", "1900-01-01 00:15:00.000"},
      {"hello", "yyyy-mm-dd", "1900-01-01 00:00:00.000"},
      {"2020-01-15", "no such format", "1900-01-01 00:00:00.000"},
      {"2020-01-15 10:30:00.12", "yyyy-mm-dd hh24:mi:ss.ff", "2020-01-15 10:30:00.120"},
      {"2020-01-15 10:30:00.5", "yyyy-mm-dd hh24:mi:ss.f", "2020-01-15 10:30:00.500"},
      {"2020-01-15 10:30:00.123456", "yyyy-mm-dd hh24:mi:ss.ffffff", "2020-01-15 10:30:00.123"},
      {"2020-01-15 10:30:00.123456789", "YYYY-MM-DD HH24:MI:SS.FFFFFFFFF",
       "2020-01-15 10:30:00.123"},
      {"19991231", "yyyymmdd", "1999-12-31 00:00:00.000"},
      {"20200115", "yyyymmdd", "2020-01-15 00:00:00.000"},
      {"March 15, 2020", "mon dd, yyyy", "2020-03-15 00:00:00.000"},
      {"Mar 15, 2020", "mon dd, yyyy", "2020-03-15 00:00:00.000"},
      {"15 SEPTEMBER 20", "dd mon yy", "2020-09-15 00:00:00.000"},
      {"2020-01-15t10:30:00z", "yyyy-mm-ddThh24:mi:ssZ", "2020-01-15 10:30:00.000"},
      {" \"2020-01-15\" ", "yyyy-mm-dd", "2020-01-15 00:00:00.000"},
      // Read as the UTC moment the zone offset names.
      {"Fri Jan 15 2021 10:30:00 GMT+0100", "dy mon dd yyyy hh24:mi:ss GMTTZR",
       "2021-01-15 09:30:00.000"},
      {"Fri Jan 15 10:30:00 -0100 2021", "dy mon dd hh24:mi:ss TZR yyyy",
       "2021-01-15 11:30:00.000"},
      // A month word that names no month is no date at all.
      {"15 Mrz 2020", "dd mon yyyy", "1900-01-01 00:00:00.000"},
      {"43831", "Excel Date", "2020-01-01 00:00:00.000"},
      {"43831.75", "excel datetime", "2020-01-01 18:00:00.000"},
      {"0.25", "Excel Time", "1899-12-30 06:00:00.000"},
      {"ISODate(\"2020-01-15T10:30:00.250Z\")", "ISODate", "2020-01-15 10:30:00.250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Value) + " as " + c.Format);
    EXPECT_EQ(Text(parser.ParseDateTime(c.Value, c.Format)), c.Expected);
  }
}

TEST(DateFormatParser, InvalidPartsRaiseAConversionError) {
  TDateFormatParser parser(TLocaleTexts::English());
  // A value that matches its format but names an impossible day or hour throws, unlike an
  // unmatched value; 29 February is accepted in the leap year 2020.
  EXPECT_THROW(parser.ParseDateTime("2020-02-30", "yyyy-mm-dd"), EConvertError);
  EXPECT_THROW(parser.ParseDateTime("2020-01-15 24:00:00", "yyyy-mm-dd hh24:mi:ss"), EConvertError);
  EXPECT_EQ(Text(parser.ParseDateTime("2020-02-29", "yyyy-mm-dd")), "2020-02-29 00:00:00.000");
}

TEST(DateFormatParser, PlainParserPassesValuesAndFormatsThrough) {
  TDateFormatParser parser(TLocaleTexts::English());
  // The base parser leaves names and ISO text unchanged, yet still turns an Excel serial into date
  // text.
  EXPECT_EQ(parser.DefaultFormat(), "yyyy-mm-dd hh24:mi:ss");
  EXPECT_EQ(parser.TranslateFormat("yyyy-mm-dd hh24:mi:ss.fff"), "yyyy-mm-dd hh24:mi:ss.fff");
  EXPECT_EQ(parser.ConvertValueText("2020-01-15T10:30:00Z", "yyyy-mm-ddThh24:mi:ssZ"),
            "2020-01-15T10:30:00Z");
  EXPECT_EQ(parser.ConvertValueText("43831", "Excel Date"), "2020-01-01");
  const auto& list = parser.GetFormatList();
  // 89 is "Auto Detect" followed by the detector's 88 names in their own order, so list[1] is the
  // detector's entry 0.
  ASSERT_EQ(list.size(), 89u);
  EXPECT_EQ(list.front(), "Auto Detect");
  EXPECT_EQ(list[1], "dd/mon/yyyy:hh24:mi:ss TZR");
}

TEST(DateFormatParser, FormatListOffersTheTranslatedNames) {
  TDB2DateFormatParser parser(TLocaleTexts::English());
  const auto& list = parser.GetFormatList();
  EXPECT_EQ(list.front(), "Auto Detect");
  // The DB2 list holds only translated names, with the same count, so no lower-case original is
  // left in it.
  EXPECT_NE(std::find(list.begin(), list.end(), "YYYY-MM-DD HH24:MI:SS.FF3"), list.end());
  EXPECT_EQ(std::find(list.begin(), list.end(), "yyyy-mm-dd"), list.end());
  EXPECT_EQ(list.size(), 89u);
}

TEST(DateFormatParser, DetectsColumnsFromSampleRows) {
  TDB2DateFormatParser parser(TLocaleTexts::English());
  // With nothing recognised, DetectWriteFormat falls back to the DB2 default, while
  // DetectColumnFormat reports "Cannot Detect".
  const TSampleRows unrecognised = {{"a", "x"}, {"b", "y"}};
  EXPECT_EQ(parser.DetectWriteFormat(unrecognised, 1), "YYYY-MM-DD HH24:MI:SS");
  EXPECT_EQ(parser.DetectColumnFormat(unrecognised, 1), "Cannot Detect");

  const TSampleRows mixed = {
      {"1", "2020-01-15"}, {"2", ""}, {"3", "2020-01-15 10:30:00.123"}, {"4", "N/A"}};
  // The write format takes the millisecond format even though another row is a plain date and one
  // is "N/A".
  EXPECT_EQ(parser.DetectWriteFormat(mixed, 1), "YYYY-MM-DD HH24:MI:SS.FF3");
  EXPECT_EQ(parser.DetectColumnFormat(mixed, 1), "Cannot Detect");  // "N/A" is last
  // Here, as with "N/A" in the mixed rows, the result is the format of the last row, whatever the
  // rows before it were.
  EXPECT_EQ(parser.DetectColumnFormat({{"2020-01-15"}, {"x"}, {"15.01.2020"}}, 0), "dd.mm.yyyy");

  // An empty sample, a column past the row width and a negative column all give the upper-case
  // "CANNOT DETECT", unlike the "Cannot Detect" for unrecognised values.
  EXPECT_EQ(parser.DetectColumnFormat({}, 0), "CANNOT DETECT");
  EXPECT_EQ(parser.DetectColumnFormat(mixed, 2), "CANNOT DETECT");
  EXPECT_EQ(parser.DetectColumnFormat(mixed, -1), "CANNOT DETECT");
  EXPECT_EQ(parser.DetectWriteFormat({}, 0), "YYYY-MM-DD HH24:MI:SS");
  EXPECT_EQ(parser.DetectWriteFormat(mixed, 5), "YYYY-MM-DD HH24:MI:SS");
}

TEST(DateFormatMatcher, ProposesFormatsPerField) {
  TDB2DateFormatParser parser(TLocaleTexts::English());
  // Each matcher calls this source to reach its parser; the orphan below shows that a null parser
  // yields empty proposals and an empty name list.
  const auto source = [&parser]() -> TDateFormatParser* { return &parser; };
  const TSampleRows samples = {{"2020-01-15T10:30:00.123Z", "43831", "202001", "x"}};

  TFileDateFormatMatcher file(source);
  // The file matcher proposes only for recognised values it can translate, returning empty for a
  // serial, for yyyymm and for unrecognised text.
  EXPECT_EQ(file.MatchFormat("ANY", 0, samples), "YYYY-MM-DDTHH24:MI:SS.FF3Z");
  EXPECT_EQ(file.MatchFormat("ANY", 1, samples), "");  // spreadsheet serial
  EXPECT_EQ(file.MatchFormat("ANY", 2, samples), "");  // yyyymm
  EXPECT_EQ(file.MatchFormat("ANY", 3, samples), "");

  TTableDateFormatMatcher table(source, [](std::string_view name) { return name == "ORDER_DATE"; });
  // The table matcher works only on fields its predicate accepts; for an accepted field with an
  // unrecognised value it proposes the default format, and for any other field nothing.
  EXPECT_EQ(table.MatchFormat("ORDER_DATE", 0, samples), "YYYY-MM-DDTHH24:MI:SS.FF3Z");
  EXPECT_EQ(table.MatchFormat("ORDER_DATE", 3, samples), "YYYY-MM-DD HH24:MI:SS");
  EXPECT_EQ(table.MatchFormat("AMOUNT", 0, samples), "");
  EXPECT_EQ(table.GetFormatNames().front(), "Auto Detect");

  TDateFormatMatcher base(source);
  EXPECT_EQ(base.MatchFormat("ORDER_DATE", 0, samples), "");

  TTableDateFormatMatcher orphan([]() -> TDateFormatParser* { return nullptr; },
                                 [](std::string_view) { return true; });
  EXPECT_EQ(orphan.MatchFormat("ORDER_DATE", 0, samples), "");
  EXPECT_TRUE(orphan.GetFormatNames().empty());
}

// A database kind that stores date-times as ISO 8601 text needs nothing but AdjustValue.
class IsoTextDateFormatParser : public TDateFormatParser {
 public:
  using TDateFormatParser::TDateFormatParser;

 protected:
  // Parses the source value with the chosen format and stores ISO text as the result, so
  // ConvertValueText returns ISO text for Excel serials and per-record detection alike.
  void AdjustValue() override { FValue = ParseDateTime(SourceValue(), FFormat).FormatIso(); }
};

TEST(DateFormatParser, SubclassRewritesValuesToIsoText) {
  IsoTextDateFormatParser parser(TLocaleTexts::English());
  EXPECT_EQ(parser.ConvertValueText("15/01/2020 10:30", "dd/mm/yyyy hh24:mi"),
            "2020-01-15 10:30:00");
  EXPECT_EQ(parser.ConvertValueText("43831.5", "Excel DateTime"), "2020-01-01 12:00:00");
  EXPECT_EQ(parser.ConvertValueText("2020-01-15T10:30:00.250Z", "detect per record"),
            "2020-01-15 10:30:00.250");
}

TEST(DateLocaleTranslator, MapsLocalTextsToEnglish) {
  const TDateLocaleTranslator translator(GermanTexts());
  // Local month names are matched case-sensitively ("Okt" yes, "okt" no) and translate to
  // lower-case English ("Mai" to "may"). MonthNumber also accepts upper-case English and replaces
  // only the three-letter prefix, so "March" gives "3ch".
  EXPECT_TRUE(translator.HasLocalMonthName("15 Okt 2020"));
  EXPECT_FALSE(translator.HasLocalMonthName("15 okt 2020"));
  EXPECT_EQ(translator.TranslateMonthNames("Mär bis Mai"), "mar bis may");
  EXPECT_EQ(translator.MonthNumber("Dez"), "12");
  EXPECT_EQ(translator.MonthNumber("MAR"), "3");
  EXPECT_EQ(translator.MonthNumber("March"), "3ch");
  EXPECT_TRUE(translator.HasLocalAmPm("1:00 nachm."));
  // Only the first occurrence of each designator is replaced: the second "vorm." stays.
  EXPECT_EQ(translator.TranslateAmPm("vorm. vorm. nachm."), "AM vorm. PM");

  TLocaleTexts noDesignators = TLocaleTexts::English();
  noDesignators.TimeAMString.clear();
  noDesignators.TimePMString.clear();
  // With empty designators, nothing counts as a local AM/PM and text passes through unchanged.
  const TDateLocaleTranslator twentyFourHours(noDesignators);
  EXPECT_FALSE(twentyFourHours.HasLocalAmPm("13:00"));
  EXPECT_EQ(twentyFourHours.TranslateAmPm("13:00"), "13:00");
}

}  // namespace
}  // namespace lumbrix
