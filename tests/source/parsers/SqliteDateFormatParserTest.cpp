#include "source/parsers/SqliteDateFormatParser.h"

#include <gtest/gtest.h>

#include "app/Startup.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "source/parsers/ConvertError.h"

namespace lumbrix {
namespace {

TEST(SqliteDateFormatParserTest, RewritesValuesOfKnownFormatsToIsoText) {
  TSqliteDateFormatParser parser(TLocaleTexts::English());
  struct Case {
    const char* Value;
    const char* Format;
    const char* Expected;
  };
  const Case cases[] = {
      {"15/01/2020 10:30", "dd/mm/yyyy hh24:mi", "2020-01-15 10:30:00"},
      {"43831.5", "Excel DateTime", "2020-01-01 12:00:00"},
      {"2020-01-15T10:30:00.250Z", "detect per record", "2020-01-15 10:30:00.250"},
      {"07/03/2024", "dd/mm/yyyy", "2024-03-07 00:00:00"},
      {"", "dd/mm/yyyy", ""},
      // A format it does not know: the value goes to the database as it stands.
      {"next tuesday", "my own notation", "next tuesday"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(parser.ConvertValueText(c.Value, c.Format), c.Expected);
  }
}

TEST(SqliteDateFormatParserTest, AValueItsFormatDoesNotFitFailsTheRow) {
  TSqliteDateFormatParser parser(TLocaleTexts::English());
  try {
    parser.ConvertValueText("2020/13", "dd/mm/yyyy");
    FAIL() << "a value that is no date was passed on";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'2020/13' is not a valid date and time for the format dd/mm/yyyy");
  }
}

// Without a format the value is stored as it stands, so it must already be a date SQLite
// reads; anything else would sit in a date column as text that compares as no date.
TEST(SqliteDateFormatParserTest, WithoutAFormatOnlyValidIsoDateTimesPass) {
  TSqliteDateFormatParser parser(TLocaleTexts::English());
  for (const char* value : {"2020-01-15", "2020-02-29 23:59:59", "2020-01-15T10:30", "10:30:00.5",
                            "2020-01-15 10:30:00.250+02:00", "2020-01-15T10:30:00Z"}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(parser.ConvertValueText(value, ""), value);
  }
  for (const char* value : {"2021-02-29", "2001-13-01", "2001-00-10", "not a date", "2001-01-05x",
                            "20010105", "2001-01-05 24:00", "25:00", "2001-1-5"}) {
    SCOPED_TRACE(value);
    try {
      parser.ConvertValueText(value, "");
      FAIL() << "a value that is no date was passed on";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(value) + "' is not a valid date and time");
    }
  }
  // Detected per record: a value no format fits is refused the same way.
  EXPECT_THROW(parser.ConvertValueText("soon", "detect per record"), EConvertError);
}

TEST(SqliteDateFormatParserTest, IsTheParserOfTheSqliteKind) {
  RunUnitStartup();
  const auto parser = TDBConvertObjectFactory::CreateDateFormatParser("SQLite");
  EXPECT_EQ(parser->ClassName(), "TSqliteDateFormatParser");
}

}  // namespace
}  // namespace lumbrix
