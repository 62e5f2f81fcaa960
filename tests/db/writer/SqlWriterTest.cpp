// The SQL file written instead of the database: one statement per record with literals.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Startup.h"
#include "base/Errors.h"
#include "db/sql/SqlCreator.h"
#include "db/writer/SqlWriter.h"
#include "source/reader/TableStruct.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

// Fixture: before each test, SetUp gives a fresh temp folder and writer and the DB2-typed table
// APP.T with five fields; each test sets the load type itself before anything is written.
class SqlWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunUnitStartup();
    FTable.SetDBType("DB2");
    FTable.SetSchema("APP");
    FTable.SetTableName("T");
    // "a b" and "a_b" differ only by a space and an underscore, so the expected statements show
    // that the two names stay apart once quoted.
    FTable.SetFieldNames({"name", "qty", "a b", "a_b", "d"});
    FTable.SetFieldType("name", ftString);
    FTable.SetFieldType("qty", ftInteger);
    FTable.SetFieldType("a b", ftString);
    FTable.SetFieldType("a_b", ftString);
    FTable.SetFieldType("d", ftDate);
    // The yyyy-mm-dd format is what makes a date come out as TIMESTAMP_FORMAT(value,'YYYY-MM-DD')
    // in the expected text.
    FTable.DateFormats().Add("d", "yyyy-mm-dd");
    // "-" stands for null only in the name field: in the first append test, the row with "-" in
    // name writes null there.
    FTable.NullValues().Add("name", "-");
  }

  // Calls the writer in the order it is driven: BeforeWork, then BeginRecord, SetValue by field
  // index and Write for each row, then AfterWork; returns the whole file.
  std::string WriteRows(const std::vector<std::vector<std::string>>& rows) {
    FWriter.SetTableStruct(&FTable);
    FWriter.SetFileName(FFile);
    FWriter.SetEncoding("UTF-8");
    FWriter.BeforeWork();
    for (const auto& row : rows) {
      FWriter.BeginRecord();
      for (std::size_t i = 0; i < row.size(); ++i)
        FWriter.SetValue(static_cast<int>(i), row[i]);
      FWriter.Write();
    }
    FWriter.AfterWork();
    return test::ReadWholeFile(FFile);
  }

  test::TempDir FDir;
  std::string FFile = FDir.File("out.sql");
  TTableStruct FTable;
  TSqlWriter FWriter;
};

// The statement head that every record repeats: schema, table and each field are double-quoted,
// and "values (" follows CR LF and two spaces.
const std::string kInsert =
    "insert into \"APP\".\"T\" (\"name\",\"qty\",\"a b\",\"a_b\",\"d\") \r\n  values (";

TEST_F(SqlWriterTest, AppendWritesOneStatementPerRecord) {
  FTable.SetLoadType("Append");
  const std::string text = WriteRows({
      {"O'Neil", "12", "x", ":p_a_b_0", "2020-01-15"},
      {"-", "", "y'&z", "line\r\nbreak", "1900-01-01"},
      {"null", "(1,234)", "null", "", "N/A"},
  });
  // Traced: O'Neil doubles its quote, ':p_a_b_0' stays a plain literal, "" in qty and "null" in a
  // string field give null, "(1,234)" gives -1234, "" in a_b stays '', and "N/A" in the date gives
  // null.
  EXPECT_EQ(text, kInsert +
                      "'O''Neil',12,'x',':p_a_b_0',TIMESTAMP_FORMAT('2020-01-15','YYYY-MM-DD')) "
                      ";\r\n" +
                      kInsert + "null,null,'y&z','line\r\nbreak',null) ;\r\n" + kInsert +
                      "null,-1234,null,'',null) ;\r\n");
  EXPECT_EQ(FWriter.GetDescription(), "To File: " + FFile);
}

// Wide decimals (more than 18 digits) and DECFLOAT reach the writer as ftFMTBcd: numbers too,
// written bare in any notation, and null for the texts that mean none.
TEST_F(SqlWriterTest, WideDecimalsAreWrittenAsNumbers) {
  FTable.SetLoadType("Append");
  FTable.SetFieldType("a b", ftFMTBcd);
  const std::string text = WriteRows({
      {"a", "1", "12,5", "x", ""},
      {"b", "2", "n/a", "y", ""},
      {"c", "3", "$7", "z", ""},
      {"d", "4", "98765432109876543210.01", "w", ""},
  });
  // Traced: "12,5" gives 12.5, "n/a" gives null, "$7" gives 7, the 22-digit value is written
  // unchanged, and an empty date gives null.
  EXPECT_EQ(text, kInsert + "'a',1,12.5,'x',null) ;\r\n" + kInsert + "'b',2,null,'y',null) ;\r\n" +
                      kInsert + "'c',3,7,'z',null) ;\r\n" + kInsert +
                      "'d',4,98765432109876543210.01,'w',null) ;\r\n");
}

// A session that names no encoding gets UTF-8; UTF-16 always carries its byte-order mark.
TEST_F(SqlWriterTest, EncodingNamesGiveFilesEveryToolReads) {
  FTable.SetLoadType("Append");
  const std::string head = "insert into \"APP\"";
  const struct {
    const char* Encoding;
    std::string Start;
  } cases[] = {
      {"", "insert into \"APP\""},
      {"UTF-8", "insert into \"APP\""},
      {"Unicode", std::string("\xFF\xFEi\0", 4)},
      {"UTF-16LE", std::string("\xFF\xFEi\0", 4)},
      {"Unicode Big Endian", std::string("\xFE\xFF\0i", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Encoding);
    FWriter.SetTableStruct(&FTable);
    FWriter.SetFileName(FFile);
    FWriter.SetEncoding(c.Encoding);
    FWriter.BeforeWork();
    FWriter.BeginRecord();
    for (int i = 0; i < 5; ++i)
      FWriter.SetValue(i, i == 1 ? "1" : "Ä");
    FWriter.Write();
    FWriter.AfterWork();
    const std::string text = test::ReadWholeFile(FFile);
    EXPECT_EQ(text.substr(0, c.Start.size()), c.Start);
    if (c.Start == head) {
      // Without a byte-order mark the file is UTF-8, so Ä must appear as its two bytes C3 84
      // inside quotes.
      EXPECT_NE(text.find("'\xC3\x84'"), std::string::npos);
    }
  }
}

TEST_F(SqlWriterTest, ReplaceStartsWithDeleteAndKeepsTheOlderFile) {
  test::WriteWholeFile(FFile, "older");
  FTable.SetLoadType("Replace");
  const std::string text = WriteRows({{"a", "1", "b", "c", ""}});
  // Replace writes a delete of the whole table before the first insert.
  EXPECT_EQ(text, "delete from \"APP\".\"T\";\r\n" + kInsert + "'a',1,'b','c',null) ;\r\n");
  EXPECT_EQ(test::ReadWholeFile(FFile + ".bak"), "older");
}

TEST_F(SqlWriterTest, UnwrittenUpdateKeyLeavesTheFileAlone) {
  test::WriteWholeFile(FFile, "older");
  FTable.SetLoadType("Update");
  FTable.SetUpdateKey("id");
  // The update key names a field the table does not write, so the throw comes before the file is
  // opened: the old file is neither replaced nor copied to .bak.
  EXPECT_THROW(WriteRows({}), ELumbrixError);
  EXPECT_EQ(test::ReadWholeFile(FFile), "older");
  EXPECT_FALSE(std::filesystem::exists(FFile + ".bak"));
}

TEST_F(SqlWriterTest, ARecordWhoseValueFailsIsNotWritten) {
  FTable.SetLoadType("Append");
  FWriter.SetTableStruct(&FTable);
  FWriter.SetFileName(FFile);
  FWriter.BeforeWork();
  FWriter.BeginRecord();
  FWriter.SetValue(0, "a");
  // An integer field given this text throws, and the half-built record is dropped: the file stays
  // empty after AfterWork.
  EXPECT_THROW(FWriter.SetValue(1, "1; drop table T"), ELumbrixError);
  FWriter.AfterWork();
  EXPECT_EQ(test::ReadWholeFile(FFile), "");
}

}  // namespace
}  // namespace lumbrix
