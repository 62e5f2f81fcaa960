/*
 * Tests TDateFormatDetector in three ways. A table of sample values checks which format name
 * DetectFormat reports. The list accessors check entry count, order and lookup by name or pattern.
 * A seeded generator renders values from every format name, plus mutated copies, and checks that
 * DetectFormat agrees with DetectFormatByFullScan on each one. Each test builds its own detector,
 * and the expected indices and counts assume the 88-entry list in its present order.
 */
#include "source/parsers/DateFormatDetector.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace lumbrix {
namespace {

TEST(DateFormatDetector, RecognisesTheCommonNotations) {
  struct Case {
    const char* Value;
    const char* Format;
  };
  // 01/02/2020 is read month first, while 13/02/2020, whose first part cannot be a month, is read
  // day first. The integer 43831 reads as an Excel date, but 123456 is not detected, and 21000115
  // is refused where 20200115 is yyyymmdd.
  const Case cases[] = {
      {"2020-01-15", "yyyy-mm-dd"},
      {"2020-01-15 10:30:00", "yyyy-mm-dd hh24:mi:ss"},
      {"2020-01-15T10:30:00.123Z", "yyyy-mm-ddThh24:mi:ss.fffZ"},
      {"2020-01-15t10:30:00z", "yyyy-mm-ddThh24:mi:ssZ"},
      {"\"2020-01-15\"", "yyyy-mm-dd"},
      {"  '2020-01-15'  ", "yyyy-mm-dd"},
      {"ISODate(\"2020-01-15T10:30:00.000Z\")", "ISODate"},
      {"43831", "Excel Date"},
      {"0.5", "Excel Time"},
      {"43831.25", "Excel DateTime"},
      {"123456", "Cannot Detect"},
      {"Fri, 15 Jan 2021", "dy, dd mon yyyy"},
      {"Fri, 15 Jan 2021 10:30:00 +0100", "dy, dd mon yyyy hh24:mi:ss TZR"},
      {"Fri Jan 15 2021 10:30:00 GMT+0100", "dy mon dd yyyy hh24:mi:ss GMTTZR"},
      {"15/Jan/2021:10:30:00 +0100", "dd/mon/yyyy:hh24:mi:ss TZR"},
      {"01/02/2020", "mm/dd/yyyy"},
      {"13/02/2020", "dd/mm/yyyy"},
      {"20200115", "yyyymmdd"},
      {"21000115", "Cannot Detect"},
      {"200115", "yymmdd"},
      {"202001", "yyyymm"},
      {"15.01.2020", "dd.mm.yyyy"},
      {"15.01.2020.", "dd.mm.yyyy."},
      {"Jan 15 2020 10:30AM", "mon dd yyyy hh:miAM"},
      {"01/15/20 10:30:00 PM", "mm/dd/yy hh:mi:ss AM"},
      {"2020-01-15-10.30.00.123456", "yyyy-mm-dd-hh24.mi.ss.ffffff"},
      {"2020-01-15 10:30:00 UTC", "yyyy-mm-dd hh24:mi:ss UTC"},
      {"2020_01_15 10_30_00", "yyyy_mm_dd hh24_mi_ss"},
      {"10:30:00", "hh24:mi:ss"},
      {"", "Cannot Detect"},
      {"not a date", "Cannot Detect"},
  };
  TDateFormatDetector detector;
  for (const Case& c : cases) {
    // Tags any failed expectation with the value, so the failing row of the table is named in the
    // output.
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(detector.DetectFormat(c.Value), c.Format);
  }
}

TEST(DateFormatDetector, KeepsTheListInItsOrder) {
  TDateFormatDetector detector;
  // The indices below are positions in this fixed order, so inserting or moving an entry shifts
  // them.
  ASSERT_EQ(detector.EntryCount(), 88u);
  EXPECT_EQ(detector.FormatName(0), "dd/mon/yyyy:hh24:mi:ss TZR");
  EXPECT_EQ(detector.FormatName(58), "ISODate");
  EXPECT_EQ(detector.FormatName(73), "dd-mm-yy hh24:mi");
  EXPECT_EQ(detector.FormatName(87), "Excel DateTime");
  // Lookups ignore letter case: the stored pattern "^ISODATE" is found from "^isodate", the format
  // "yyyy-mm-dd" from "YYYY-MM-DD", and an unknown name gives -1.
  EXPECT_EQ(detector.Pattern(58), "^ISODATE");
  EXPECT_EQ(detector.IndexOfPattern("^isodate"), 58);
  EXPECT_EQ(detector.IndexOfFormat("YYYY-MM-DD"), 40);
  EXPECT_EQ(detector.IndexOfFormat("no such format"), -1);
  // A set of 88 patterns from 88 entries shows that no two entries share a pattern.
  std::set<std::string> patterns;
  for (std::size_t i = 0; i < detector.EntryCount(); ++i)
    patterns.insert(detector.Pattern(i));
  EXPECT_EQ(patterns.size(), 88u);
}

TEST(DateFormatDetector, MatchesUnicodeAndSurvivesInvalidUtf8) {
  TDateFormatDetector detector;
  // "März" carries a multi-byte UTF-8 letter that must still match the month-word part, while
  // stray bytes and a trailing lone lead byte must give Cannot Detect, not an exception.
  EXPECT_EQ(detector.DetectFormat("15 März 2020"), "dd mon yyyy");
  EXPECT_EQ(detector.DetectFormat("15 \xff\xfe 2020"), "Cannot Detect");
  EXPECT_EQ(detector.DetectFormat("2020-01-15\xc3"), "Cannot Detect");
}

// Values rendered from every format name of the list with random parts, plus mutations of
// them, so that both matching and near-miss subjects reach every entry.
class DateValueGenerator {
 public:
  // The engine is seeded, so each run produces the same values and a failure can be reproduced.
  explicit DateValueGenerator(unsigned seed) : FRandom(seed) {}

  // The four special names are built directly; any other name is scanned left to right, tokens
  // becoming random digits or words and every other character copied. Longer tokens are tried
  // before their prefixes: in "hh24:mi", "hh24" yields 00 to 23, whereas trying "hh" first would
  // copy "24" literally.
  std::string Render(const std::string& format) {
    if (format == "ISODate")
      return "ISODate(\"" + Render("yyyy-mm-ddThh24:mi:ss.fffZ") + "\")";
    if (format == "Excel Date")
      return std::to_string(Pick(1, 99999));
    if (format == "Excel Time")
      return "0." + std::to_string(Pick(0, 99999));
    if (format == "Excel DateTime")
      return std::to_string(Pick(1, 99999)) + "." + std::to_string(Pick(0, 999));
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
      const std::string_view rest = std::string_view(format).substr(i);
      if (Eat(rest, "yyyy", i))
        out += Number(Pick(1990, 2030), 4);
      else if (Eat(rest, "yy", i))
        out += Number(Pick(0, 99), 2);
      else if (Eat(rest, "mon", i))
        out += Month();
      else if (Eat(rest, "mm", i))
        out += Number(Pick(1, 12), Pick(1, 2));
      else if (Eat(rest, "mi", i))
        out += Number(Pick(0, 59), 2);
      else if (Eat(rest, "dd", i))
        out += Number(Pick(1, 31), Pick(1, 2));
      else if (Eat(rest, "dy", i))
        out += Day();
      else if (Eat(rest, "hh24", i))
        out += Number(Pick(0, 23), 2);
      else if (Eat(rest, "hh", i))
        out += Number(Pick(1, 12), 2);
      else if (Eat(rest, "ss", i))
        out += Number(Pick(0, 59), 2);
      else if (Eat(rest, "AM", i))
        out += Pick(0, 1) ? "AM" : "pm";
      else if (Eat(rest, "TZR", i))
        out += Zone();
      else if (rest[0] == 'f') {
        while (i < format.size() && format[i] == 'f') {
          out += char('0' + Pick(0, 9));
          ++i;
        }
      } else {
        out += format[i++];
      }
    }
    return out;
  }

  // Applies one of eight edits: replacing, deleting or inserting a noise character, quoting,
  // padding with blanks and a tab, prefixing a two-byte é, appending a lone lead byte, or (case 7)
  // nothing. Replace and delete are skipped on an empty value, which has no position to pick.
  std::string Mutate(std::string value) {
    switch (Pick(0, 7)) {
      case 0:
        if (!value.empty())
          value[Pick(0, int(value.size()) - 1)] = Noise();
        break;
      case 1:
        if (!value.empty())
          value.erase(Pick(0, int(value.size()) - 1), 1);
        break;
      case 2:
        // The position may equal the size, which appends, so this works on an empty value too.
        value.insert(value.begin() + Pick(0, int(value.size())), Noise());
        break;
      case 3:
        return "\"" + value + "\"";
      case 4:
        return "  " + value + "\t";
      case 5:
        return "é" + value;
      case 6:
        return value + "\xc3";
      default:
        break;
    }
    return value;
  }

 private:
  // Bounds are inclusive; a fresh distribution is built per call, drawing from the one shared
  // engine.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
  static bool Eat(std::string_view rest, std::string_view token, std::size_t& i) {
    // On no match the index is left alone, so the caller's next token is tried at the same
    // position.
    if (!rest.starts_with(token))
      return false;
    i += token.size();
    return true;
  }
  std::string Number(int value, int width) {
    std::string text = std::to_string(value);
    while (int(text.size()) < width)
      text.insert(text.begin(), '0');
    return text;
  }
  std::string Month() {
    // Upper- and lower-case, full and German month words make some rendered values near misses
    // rather than matches.
    static const char* const kMonths[] = {"Jan", "FEB", "mar", "Apr", "May",      "June",
                                          "Jul", "Aug", "Sep", "Okt", "Dezember", "Mär"};
    return kMonths[Pick(0, 11)];
  }
  std::string Day() {
    static const char* const kDays[] = {"Mon", "Tue", "wed", "Thu", "Fri", "Sat", "Sun"};
    return kDays[Pick(0, 6)];
  }
  std::string Zone() {
    static const char* const kZones[] = {"+01:00", "-0500", "+1", "+0530", "-12"};
    return kZones[Pick(0, 4)];
  }
  char Noise() {
    // sizeof counts the terminating NUL, so subtracting 2 keeps the pick on real characters; the
    // single bytes of é and \x80 produce broken UTF-8 when inserted alone.
    static const char kNoise[] = "0123456789 -/:.T Z_,\"'\\|+a\n\xc3\xa9\x80";
    return kNoise[Pick(0, int(sizeof(kNoise)) - 2)];
  }

  std::mt19937 FRandom;
};

// For each entry, every round checks a rendered value and one mutation of it; ASSERT stops at the
// first value where the two detection paths disagree.
TEST(DateFormatDetector, StartCharacterShortcutGivesTheOrderedScansAnswer) {
  TDateFormatDetector detector;
  DateValueGenerator generator(20260115);
  std::set<std::string> formatsSeen;
  std::size_t values = 0;
  for (int round = 0; round < 40; ++round) {
    for (std::size_t i = 0; i < detector.EntryCount(); ++i) {
      const std::string rendered = generator.Render(detector.FormatName(i));
      // Mutate runs once per round and entry, when the braced list is built.
      for (const std::string& value : {rendered, generator.Mutate(rendered)}) {
        const std::string expected = detector.DetectFormatByFullScan(value);
        ASSERT_EQ(detector.DetectFormat(value), expected) << "value [" << value << "]";
        formatsSeen.insert(expected);
        ++values;
      }
    }
  }
  // 40 rounds times 88 entries times 2 values gives 7040.
  EXPECT_EQ(values, 40u * 88u * 2u);
  // The generated set reaches every entry and "Cannot Detect".
  EXPECT_EQ(formatsSeen.size(), 89u);
}

}  // namespace
}  // namespace lumbrix
