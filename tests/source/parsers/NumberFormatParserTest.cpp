/*
 * Tests for the number-format parser, which has three jobs. DetectFormat names the notation of one
 * value. Normalize rewrites a value in a given notation, giving SQL text with a point or parameter
 * text with the locale's separator. ReadExact gives the plain number or refuses the value. Each
 * parser is built from locale texts, so the same inputs are checked under point, comma and other
 * decimal separators. ScopedEnv sets LC_ALL for the test that reads the system locale and restores
 * it afterwards.
 */
#include "source/parsers/NumberFormatParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "source/parsers/ConvertError.h"

namespace lumbrix {
namespace {

using F = TNumberFormat;

// Text is the input and Format both the expected detection and the notation passed to Normalize.
// ForSql is the expected "SQL" output and ForParameter the expected "DB" output.
struct NumberCase {
  const char* Text;
  F Format;
  const char* ForSql;
  const char* ForParameter;
};

void CheckCases(const TNumberFormatParser& parser, const std::vector<NumberCase>& cases) {
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string("text ") + c.Text);
    // Compares names rather than enum values, so a failure prints readable format names.
    EXPECT_EQ(NumberFormatName(parser.DetectFormat(c.Text)), NumberFormatName(c.Format));
    EXPECT_EQ(parser.Normalize(c.Text, c.Format, "SQL"), c.ForSql);
    EXPECT_EQ(parser.Normalize(c.Text, c.Format, "DB"), c.ForParameter);
  }
}

TEST(NumberFormatParser, NotationsUnderPointLocale) {
  const TNumberFormatParser parser(TLocaleTexts::English("."));
  // Under a point locale, "12,5" and "0,125" read as comma decimals, while "1,234" reads as
  // grouping. Uppercase "1E5" is taken as hex: 1*256 + 14*16 + 5 = 485. Lowercase "1e5" stays an
  // exponent.
  CheckCases(parser, {
                         {"12,5", F::nfNethedland, "12.5", "12.5"},
                         {"1,234", F::nfNormal, "1234", "1234"},
                         {"0,125", F::nfNethedland, "0.125", "0.125"},
                         // The later mark is the decimal point.
                         {"1,234.5", F::nfNormal, "1234.5", "1234.5"},
                         {"1,234,567", F::nfNormal, "1234567", "1234567"},
                         {"150-", F::nfNormal, "-150", "-150"},
                         {"1E5", F::nfHex, "485", "485"},
                         {"1e5", F::nfNormal, "1e5", "1e5"},
                         {"yes", F::nfBoolean, "1", "1"},
                         {" TRUE ", F::nfBoolean, "1", "1"},
                         {"是", F::nfBoolean, "1", "1"},
                         {"no", F::nfBoolean, "0", "0"},
                         {"N", F::nfBoolean, "0", "0"},
                         {"否", F::nfBoolean, "0", "0"},
                         {"$12", F::nfDollar, "12", "12"},
                         {"US$1,200", F::nfDollar, "1,200", "1,200"},
                         {"NumberLong(42)", F::nfNumberLong, "42", "42"},
                         {"NumberInt(7)", F::nfNumberInt, "7", "7"},
                         {"'12.5'", F::nfNormal, "12.5", "12.5"},
                         {"\"-3.25\"", F::nfNormal, "-3.25", "-3.25"},
                         {"  42  ", F::nfNormal, "42", "42"},
                     });
}

// The exact reading per value: the column's notation where the value fits it, the value's
// own notation otherwise, nothing where no notation reads one number.
TEST(NumberFormatParser, ReadExactKeepsTheValueOrRefusesIt) {
  const TNumberFormatParser parser(TLocaleTexts::English("."));
  struct TCase {
    const char* Text;
    F Column;
    std::optional<std::string> Plain;
  };
  // Notable rows: parentheses mean negative, so "(42)" gives -42, but "(-5)" is refused. "10" in a
  // hex column gives 16, yet "1e5" there reads as an exponent. "9007199254740993" (2^53 + 1) and
  // the 17-digit decimal come back digit for digit, beyond what a double holds. An overflowing
  // exponent, stray text, a doubled sign and empty text all give nullopt.
  const TCase cases[] = {
      {"1,234.56", F::nfUndefined, "1234.56"},
      {"1.234,56", F::nfNormal, "1234.56"},
      {"12,5", F::nfNormal, "12.5"},
      {"1,234", F::nfNormal, "1234"},
      {"1,234", F::nfNethedland, "1.234"},  // the column settles the ambiguous reading
      {"1", F::nfBoolean, "1"},
      {"1", F::nfDollar, "1"},
      {"10", F::nfHex, "16"},
      {"1e5", F::nfHex, "100000"},
      {"1.5e-3", F::nfNormal, "0.0015"},
      {"-2.50E+2", F::nfNormal, "-250"},
      {"+5", F::nfNormal, "5"},
      {"(42)", F::nfNormal, "-42"},
      {"($1,200.50)", F::nfNormal, "-1200.5"},
      {"'007'", F::nfNormal, "7"},
      {"-0", F::nfNormal, "0"},
      {"NumberLong(\"9007199254740993\")", F::nfNormal, "9007199254740993"},
      {"12345678901234567.89", F::nfNormal, "12345678901234567.89"},
      {"1,2,3", F::nfNormal, std::nullopt},
      {"12x", F::nfNormal, std::nullopt},
      {"(-5)", F::nfNormal, std::nullopt},
      {"--5", F::nfNormal, std::nullopt},
      {"1e100000", F::nfNormal, std::nullopt},
      {"-no", F::nfBoolean, std::nullopt},
      {"", F::nfNormal, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(parser.ReadExact(c.Text, c.Column), c.Plain);
  }
}

TEST(NumberFormatParser, NotationsUnderCommaLocale) {
  const TNumberFormatParser parser(TLocaleTexts::English(","));
  // Under a comma locale, "1,234" now reads as a comma decimal. The "DB" output keeps the locale's
  // comma, while "SQL" output always uses a point.
  CheckCases(parser, {
                         {"1,234", F::nfNethedland, "1.234", "1,234"},
                         {"1.234,5", F::nfNethedland, "1234.5", "1.234,5"},
                         {"12.5", F::nfNormal, "12.5", "12,5"},
                         {"1,5", F::nfNethedland, "1.5", "1,5"},
                         // The sign moves for the parameter too: "150-" is no number anywhere.
                         {"150-", F::nfNormal, "-150", "-150"},
                         {"$3.5", F::nfDollar, "3.5", "3.5"},
                     });
}

TEST(NumberFormatParser, OtherLocaleSeparatorIsUsedForParameters) {
  // Any separator string from the locale, here a non-ASCII one, goes into parameter text. SQL text
  // still gets a point.
  const TNumberFormatParser parser(TLocaleTexts::English("٫"));
  EXPECT_EQ(parser.Normalize("12.5", F::nfNormal, "DB"), "12٫5");
  EXPECT_EQ(parser.Normalize("12.5", F::nfNormal, "SQL"), "12.5");
}

TEST(NumberFormatParser, ColumnKeepsTheFormatOfItsFirstValue) {
  const TNumberFormatParser parser(TLocaleTexts::English("."));
  const F columnFormat = parser.DetectFormat("12");
  EXPECT_EQ(columnFormat, F::nfNormal);
  // Once "12" fixes the column as nfNormal, the comma in "12,5" is read as grouping, giving 125
  // rather than 12.5.
  EXPECT_EQ(parser.Normalize("12,5", columnFormat, "SQL"), "125");
}

TEST(NumberFormatParser, HexKeepsEverySixtyFourBitDigit) {
  const TNumberFormatParser parser(TLocaleTexts::English("."));
  // Sixteen F digits is 2^64 - 1, the largest accepted value. Leading zeros beyond sixteen digits
  // are fine, as the second call shows. A seventeenth significant digit makes Normalize throw.
  EXPECT_EQ(parser.Normalize("FFFFFFFFFFFFFFFF", F::nfHex, "SQL"), "18446744073709551615");
  EXPECT_EQ(parser.Normalize("00000000000000001A", F::nfHex, "SQL"), "26");
  try {
    parser.Normalize("1FFFFFFFFFFFFFFFF", F::nfHex, "SQL");
    FAIL() << "a 65-bit value was accepted";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1FFFFFFFFFFFFFFFF' is not a valid integer value");
  }
}

TEST(NumberFormatParser, FormatNamesAsLogged) {
  // The names spell the enumerators exactly, including the "Nethedland" spelling.
  EXPECT_EQ(NumberFormatName(F::nfUndefined), "nfUndefined");
  EXPECT_EQ(NumberFormatName(F::nfNethedland), "nfNethedland");
  EXPECT_EQ(NumberFormatName(F::nfNumberLong), "nfNumberLong");
  EXPECT_EQ(NumberFormatName(F::nfNormal), "nfNormal");
}

// Restores one environment variable when it goes out of scope.
class ScopedEnv {
 public:
  // Saves the current value only if the variable is set, then overwrites it (third argument 1).
  ScopedEnv(const char* name, const char* value) : FName(name) {
    if (const char* old = std::getenv(name))
      FOld = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // Restores the saved value, or removes the variable if it was unset before.
    if (FOld)
      setenv(FName, FOld->c_str(), 1);
    else
      unsetenv(FName);
  }

 private:
  // Kept as a pointer, so the name must outlive this object; the string literals used here do.
  const char* FName;
  // Empty when the variable did not exist before the constructor ran.
  std::optional<std::string> FOld;
};

TEST(NumberFormatParser, SeparatorComesFromTheSystemLocaleUnlessPinned) {
  {
    ScopedEnv locale("LC_ALL", "C");
    // Under LC_ALL=C, the system texts are the English ones. ShortMonthNames is zero-based, so
    // index 2 is March.
    const TLocaleTexts system = TLocaleTexts::FromSystem();
    EXPECT_EQ(system.DecimalSeparator, ".");
    EXPECT_EQ(system.ShortMonthNames[2], "Mar");
    EXPECT_EQ(system.TimePMString, "PM");
    EXPECT_EQ(TNumberFormatParser().DecimalSeparator(), ".");
  }
  // Pins comma texts for the rest of the test, and a default-constructed parser then uses them
  // instead of the system locale.
  const TScopedLocaleTexts pinned(TLocaleTexts::English(","));
  EXPECT_EQ(TNumberFormatParser().DecimalSeparator(), ",");
}

}  // namespace
}  // namespace lumbrix
