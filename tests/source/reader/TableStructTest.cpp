/*
 * Tests for the table structure, which infers field types and date formats from sample rows. Field
 * names are set first. The ReadSourceSample methods then scan the sample columns that match each
 * field by index, using a date parser chosen by database type. Field lookups ignore case. Static
 * column checks classify one sample column, and Clear resets everything but the database type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Startup.h"
#include "base/Errors.h"
#include "source/parsers/DB2DateFormatParser.h"
#include "source/reader/TableStruct.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::ErrorOf;

// One sample column per case, beside a plain text column so that the column index matters.
TSampleRows ColumnSamples(const std::vector<std::string>& values) {
  // Each row pairs a fixed "text" label with the sample, so the sample is always column 1.
  TSampleRows rows;
  for (const std::string& value : values) {
    rows.push_back({"text", value});
  }
  return rows;
}

class TableStructTest : public ::testing::Test {
 protected:
  // Runs the application startup before each test in this fixture.
  void SetUp() override { RunUnitStartup(); }
};

TEST_F(TableStructTest, InfersFieldTypesFromSamples) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Values;
    TFieldType Expected;
  };
  const std::string longText(300, 'x');
  // "N/A" and blanks are skipped. Integers must fit 32 bits, and 4294967296 (2^32) becomes float,
  // as do 15 digits. An 11-digit number is taken as a date, and one 300-character value makes the
  // column a memo even among numbers.
  const std::vector<TCase> cases = {
      {"IntegersWithGaps", {"12", "N/A", ""}, ftInteger},
      {"NegativeInteger", {"-2147483648", "+7"}, ftInteger},
      {"Decimal", {"12.5", "3"}, ftFloat},
      {"FifteenDigits", {"123456789012345"}, ftFloat},
      {"TenDigitsBeyond32Bits", {"4294967296"}, ftFloat},
      {"ElevenDigitsLookLikeADate", {"20200101123"}, ftDateTime},
      {"LongValueAmongNumbers", {"1", longText, "2"}, ftMemo},
      {"OnlyMarkersAndBlanks", {"N/A", "", "n/a"}, ftString},
      {"Words", {"12", "abc"}, ftString},
      {"Dates", {"2024-01-15", "2024-02-01"}, ftDateTime},
      {"FractionsOfASecond", {"2024-01-15 10:20:30.123"}, ftTimeStamp},
      {"Infinity", {"inf"}, ftString},
      {"Hex", {"0x1F"}, ftString},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTableStruct table;
    table.SetFieldNames({"label", "value"});
    table.ReadSourceSampleForFieldTypes(ColumnSamples(c.Values));
    // "VALUE" finds the field named "value", so lookups ignore case.
    EXPECT_EQ(FieldTypeName(table.FieldType("VALUE")), FieldTypeName(c.Expected));
    EXPECT_EQ(table.FieldType("label"), ftString);
  }
}

TEST_F(TableStructTest, TimestampsAreFoundWithTheDB2Parser) {
  // DB2 writes fractions as "FF3"; the column must still become a timestamp.
  TTableStruct table;
  table.SetDBType("DB2");
  table.SetFieldNames({"label", "at"});
  table.ReadSourceSampleForFieldTypes(ColumnSamples({"2024-01-15 10:20:30.123"}));
  EXPECT_EQ(table.FieldType("at"), ftTimeStamp);
  EXPECT_TRUE(table.IsDateTimeField("AT"));
  EXPECT_FALSE(table.IsDateTimeField("label"));
  // Returns one entry per field in field order, with the type names as values.
  const TNameValueList names = table.GetFieldTypeNames();
  ASSERT_EQ(names.Count(), 2u);
  EXPECT_EQ(names.ValueAt(0), "ftString");
  EXPECT_EQ(names.ValueAt(1), "ftTimeStamp");
}

TEST_F(TableStructTest, NoSamplesLeaveEveryFieldAString) {
  TTableStruct table;
  // "a" and "A" are kept as two names, as the count of 3 shows.
  table.SetFieldNames({"a", "b", "A"});
  table.ReadSourceSampleForFieldTypes({});
  EXPECT_EQ(table.FieldType("a"), ftString);
  EXPECT_EQ(table.FieldType("b"), ftString);
  EXPECT_EQ(table.GetFieldTypeNames().Count(), 3u);
}

TEST_F(TableStructTest, NarrowSamplesNameTheFieldAndIndex) {
  TTableStruct table;
  table.SetFieldNames({"a", "b", "c"});
  const TSampleRows samples = {{"1", "2"}};
  // Three fields but only two sample columns: each method names itself and the first field whose
  // index is past the sample width.
  EXPECT_EQ(ErrorOf([&] { table.ReadSourceSampleForFieldTypes(samples); }),
            "TTableStruct.ReadSourceSampleForFieldTypes, FieldName: c FieldIndex: 2 >  Source "
            "Column Count: 2 - 1");
  EXPECT_EQ(ErrorOf([&] { table.ReadSourceSampleForToFile(samples); }),
            "TTableStruct.ReadSourceSampleForToFile, FieldName: c FieldIndex: 2 >  Source Column "
            "Count: 2 - 1");
  // ReadSourceSample checks the width only once c has an Auto Detect format.
  table.DateFormats().Add("c", "Auto Detect");
  EXPECT_EQ(ErrorOf([&] { table.ReadSourceSample(samples); }),
            "TTableStruct.ReadSourceSample, FieldName: c FieldIndex: 2 >  Source Column Count: 2 "
            "- 1");
}

TEST_F(TableStructTest, ReadSourceSampleDetectsOnlyAutoDetectFormats) {
  TTableStruct table;
  table.SetFieldNames({"id", "born", "fixed"});
  // "AUTO DETECT" matches whatever its case. "born" gets the format of its first usable value,
  // with "N/A" skipped.
  table.DateFormats().Add("born", "AUTO DETECT");
  table.DateFormats().Add("fixed", "dd.mm.yyyy");
  table.DateFormats().Add("elsewhere", "auto detect");
  EXPECT_TRUE(table.NeedReadSourceSample());
  table.ReadSourceSample({{"1", "2024-01-15", "x"}, {"2", "N/A", "y"}});
  EXPECT_EQ(table.DateFormats().Value("born"), "yyyy-mm-dd");
  EXPECT_EQ(table.DateFormats().Value("fixed"), "dd.mm.yyyy");
  // Not a source column: nothing to detect from.
  EXPECT_EQ(table.DateFormats().Value("elsewhere"), "auto detect");
}

TEST_F(TableStructTest, ReadSourceSampleForToFileSplitsDatesAndNumbers) {
  TTableStruct table;
  table.SetDBType("DB2");
  table.SetFieldNames({"id", "at", "name", "price", "serial"});
  // These stale entries are cleared: afterwards only fields found in the samples are listed.
  table.DateFormats().Add("stale", "x");
  table.NumericFields().push_back("stale");
  table.ReadSourceSampleForToFile(
      {{"1", "2024-01-15 10:20:30", "ann", "1.5e3", "45000"}, {"2", "", "bob", "-2", "46000"}});
  ASSERT_EQ(table.DateFormats().Count(), 1u);
  EXPECT_EQ(table.DateFormats().NameAt(0), "at");
  EXPECT_EQ(table.DateFormats().ValueAt(0), "YYYY-MM-DD HH24:MI:SS");
  // "45000" stays numeric here, while "1.5e3" and "-2" also count as numbers.
  EXPECT_EQ(table.NumericFields(), (std::vector<std::string>{"id", "price", "serial"}));
}

TEST_F(TableStructTest, SetDBTypeReplacesTheParserOnlyOnChange) {
  TTableStruct table;
  EXPECT_EQ(table.DateParser().ClassName(), "TDateFormatParser");
  table.SetDBType("DB2");
  TDateFormatParser* parser = &table.DateParser();
  EXPECT_NE(dynamic_cast<TDB2DateFormatParser*>(parser), nullptr);
  // Setting the same type again keeps the same parser object.
  table.SetDBType("DB2");
  EXPECT_EQ(&table.DateParser(), parser);
  // An unknown type throws, and the previous type and parser both stay.
  EXPECT_EQ(ErrorOf([&] { table.SetDBType("Oracle"); }),
            "Can not find class type: UOracleDateFormatParser.TOracleDateFormatParser");
  EXPECT_EQ(table.DBType(), "DB2");
  EXPECT_EQ(&table.DateParser(), parser);
  table.SetDBType("");
  EXPECT_EQ(table.DateParser().ClassName(), "TDateFormatParser");
}

TEST_F(TableStructTest, ClearKeepsTheDatabaseType) {
  TTableStruct table;
  table.SetDBType("DB2");
  table.SetSchema("S");
  table.SetTableName("T");
  table.SetUpdateKey("id");
  table.SetLoadType("Append");
  table.SetFieldNames({"a"});
  table.SetFieldType("a", ftInteger);
  table.NullValues().Add("a", "N/A");
  table.AllFieldNames().push_back("a");
  table.FieldDBTypes().Add("a", "INTEGER");
  table.Clear();
  EXPECT_EQ(table.Schema(), "");
  EXPECT_EQ(table.TableName(), "");
  EXPECT_EQ(table.UpdateKey(), "");
  // Clear resets the load type to "Replace".
  EXPECT_EQ(table.LoadType(), "Replace");
  EXPECT_TRUE(table.FieldNames().empty());
  EXPECT_EQ(table.FieldType("a"), ftUnknown);
  EXPECT_TRUE(table.NullValues().Empty());
  EXPECT_TRUE(table.AllFieldNames().empty());
  EXPECT_TRUE(table.FieldDBTypes().Empty());
  EXPECT_EQ(table.DBType(), "DB2");
}

TEST_F(TableStructTest, SampleChecksNeedAColumnAndAValue) {
  const TSampleRows samples = {{"1", "x"}, {"2"}};
  EXPECT_TRUE(TTableStruct::IsIntegerColumn(samples, 0));
  // An index past a row's width is not an integer column, even though column 0 is one.
  EXPECT_FALSE(TTableStruct::IsIntegerColumn(samples, 2));
  EXPECT_FALSE(TTableStruct::IsNumericColumn({}, 0));
  EXPECT_FALSE(TTableStruct::IsNumericColumn({{"N/A"}, {""}}, 0));
  // Blanks around a value, an exponent and a bare leading point all pass; a comma decimal does
  // not.
  EXPECT_TRUE(TTableStruct::IsNumericColumn({{" 1.5e-3 "}, {"-.5"}}, 0));
  EXPECT_FALSE(TTableStruct::IsNumericColumn({{"1,5"}}, 0));
  EXPECT_FALSE(TTableStruct::IsIntegerColumn({{"2147483648"}}, 0));
  // 2^31 is too big for an integer column, but the largest 64-bit integer still counts as float.
  EXPECT_TRUE(TTableStruct::IsFloatColumn({{"9223372036854775807"}}, 0));
  // Characters, not bytes: 255 two-byte letters are not long.
  std::string letters;
  for (int i = 0; i < 255; ++i) {
    letters += "\xC3\xA9";
  }
  EXPECT_FALSE(TTableStruct::HasLongValue({{letters}}, 0));
  // 256 characters are long while 255 are not, so the limit is 255 characters.
  EXPECT_TRUE(TTableStruct::HasLongValue({{letters + "e"}}, 0));
}

}  // namespace
}  // namespace lumbrix
