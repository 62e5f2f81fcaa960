#include "source/parsers/DateShapeReader.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "source/parsers/DateFormatDetector.h"

namespace lumbrix {
namespace {

// Values at full width in the notations that have a shape, with the digits then varied.
const char* const kTemplates[] = {
    "2024-03-05 14:07:09",
    "2024-03-05 14:07",
    "2024-03-05",
    "2024-03-05 14:07:09.1",
    "2024-03-05 14:07:09.12",
    "2024-03-05 14:07:09.123",
    "2024-03-05 14:07:09.123456",
    "2024-03-05 14:07:09.1234567",
    "2024-03-05 14:07:09.123456789",
    "2024-03-05T14:07:09",
    "2024-03-05T14:07:09.123",
    "2024-03-05T14:07:09Z",
    "2024-03-05T14:07:09.123Z",
    "2024-03-05T14:07:09.123456Z",
    "2024-03-05 14:07:09Z",
    "2024/03/05 14:07:09",
    "2024/03/05",
    "14:07:09",
    "05/03/2024",
    "05.03.2024 14:07:09",
    "2024_03_05_14:07:09",
    "24.03.05",
    "03-05-24",
    "2024:03:05 14:07:09",
};

// Every value a shape accepts must be one its entry's pattern matches, with the same groups;
// otherwise a date would be read differently than before. Digits are varied over their whole
// range (months past 12, hours past 24, ...) and separators now and then changed.
TEST(DateShapeReaderTest, AcceptsOnlyWhatThePatternMatchesWithTheSameGroups) {
  TDateFormatDetector detector;
  std::vector<TDateShapeReader> readers;
  for (std::size_t i = 0; i < detector.EntryCount(); ++i)
    readers.emplace_back(detector.Pattern(i));

  std::mt19937 random(20240305);
  const std::string separators = "-:/_.TZ tz|";
  std::vector<std::string> values;
  for (const std::string text : kTemplates) {
    values.push_back(text);
    for (int n = 0; n < 3000; ++n) {
      std::string value = text;
      for (char& c : value) {
        if (c >= '0' && c <= '9')
          c = static_cast<char>('0' + random() % 10);
        else if (random() % 50 == 0)
          c = separators[random() % separators.size()];
      }
      values.push_back(value);
    }
  }

  std::set<std::string> shaped;
  TDateFormatDetector::TGroups byShape, byPattern;
  for (std::size_t i = 0; i < readers.size(); ++i) {
    for (const std::string& value : values) {
      if (!readers[i].Read(value, byShape))
        continue;
      shaped.insert(detector.FormatName(i));
      ASSERT_TRUE(detector.MatchEntry(i, value, &byPattern))
          << detector.FormatName(i) << ": " << value;
      EXPECT_EQ(byShape, byPattern) << detector.FormatName(i) << ": " << value;
    }
  }
  // The common notations are read by their shape; the rest are left to the patterns.
  for (const char* name : {"yyyy-mm-dd hh24:mi:ss", "yyyy-mm-dd", "yyyy-mm-ddThh24:mi:ss.fffZ",
                           "yyyy-mm-dd hh24:mi:ss.ffffff", "hh24:mi:ss", "dd/mm/yyyy"})
    EXPECT_TRUE(shaped.contains(name)) << name;
  for (const char* name :
       {"yyyymmdd", "yyyy.mm.dd hh24:mi:ss.fff", "yyyy-mm-dd hh24:mi:ssTZR", "Excel Date"})
    EXPECT_FALSE(shaped.contains(name)) << name;
}

// What the shape declines goes to the pattern: narrow groups, runs of blanks, lower-case
// letters, blanks around the value, a line break at the end.
TEST(DateShapeReaderTest, DeclinesValuesNotAtFullWidth) {
  TDateFormatDetector detector;
  const TDateShapeReader reader(detector.Pattern(detector.IndexOfFormat("yyyy-mm-dd hh24:mi:ss")));
  TDateFormatDetector::TGroups groups;
  ASSERT_TRUE(reader.Read("2024-03-05 14:07:09", groups));
  EXPECT_EQ(groups, (TDateFormatDetector::TGroups{"2024", "03", "05", "14", "07", "09"}));
  for (const char* value : {"2024-3-05 14:07:09", "2024-03-05  14:07:09", " 2024-03-05 14:07:09",
                            "2024-03-05 14:07:09\n", "2024-03-05\t14:07:09", "2024-03-05 4:07:09",
                            "2024-13-05 14:07:09", "2024-03-32 14:07:09", "2024-03-05 25:07:09"})
    EXPECT_FALSE(reader.Read(value, groups)) << value;
}

}  // namespace
}  // namespace lumbrix
