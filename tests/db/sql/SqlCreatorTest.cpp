// The statements that write one record, checked as exact texts for DB2 (whose MERGE the rig
// cannot run) and SQLite, and the literal rendering used for SQL files.
#include <gtest/gtest.h>

#include "app/Startup.h"
#include "base/Errors.h"
#include "db/sql/SqlCreator.h"
#include "source/reader/TableStruct.h"

namespace lumbrix {
namespace {

// An empty DateFormat or NullMarker means the field has none; FillStruct tests only the first
// character.
struct TField {
  const char* Name;
  TFieldType Type;
  const char* DBType;
  const char* DateFormat = "";
  const char* NullMarker = "";
};

// A destination structure as the table destination options fill it from the catalog.
void FillStruct(TTableStruct& table, const std::string& kind, const std::vector<TField>& fields,
                const std::string& loadType = "Append", const std::string& key = "") {
  // Schema DB2ADMIN and table ORDERS are fixed; the field names are set last, after every field's
  // type, DB type, date format and null marker.
  RunUnitStartup();
  table.SetDBType(kind);
  table.SetSchema("DB2ADMIN");
  table.SetTableName("ORDERS");
  table.SetLoadType(loadType);
  table.SetUpdateKey(key);
  std::vector<std::string> names;
  for (const TField& f : fields) {
    names.push_back(f.Name);
    table.SetFieldType(f.Name, f.Type);
    table.FieldDBTypes().Add(f.Name, f.DBType);
    if (*f.DateFormat)
      table.DateFormats().Add(f.Name, f.DateFormat);
    if (*f.NullMarker)
      table.NullValues().Add(f.Name, f.NullMarker);
  }
  table.SetFieldNames(names);
}

// A field list shared by several tests: an integer, a string and a timestamp with a format, so
// that both plain and wrapped parameters appear.
const std::vector<TField> kOrderFields = {
    {"ID", ftInteger, "INTEGER"},
    {"NAME", ftString, "VARCHAR(50)"},
    {"ORDER_DATE", ftTimeStamp, "TIMESTAMP", "yyyy-mm-dd hh24:mi:ss"},
};

TEST(SqlCreatorTest, ParameterNames) {
  // Forty characters, more than the name part of a parameter can hold.
  const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  struct TCase {
    std::vector<std::string> Fields;
    std::vector<std::string> Params;
  } cases[] = {
      {{"Order Date"}, {"p_Order_Date_0"}},
      {{"a/b/c"}, {"p_a_0"}},
      {{forty}, {"p_" + forty.substr(0, 26) + "_0"}},
      {{"a b", "a_b", "a-b"}, {"p_a_b_0", "p_a_b_0_001", "p_a_b_0_001_001"}},
      {{forty, forty + "x", forty + "y"},
       {"p_" + forty.substr(0, 26) + "_0", "p_" + forty.substr(0, 24) + "_001",
        "p_" + forty.substr(0, 24) + "_002"}},
      {{"x.-:\"\\?|`~!@#$%^&*()[]<>'y\r\nz"}, {"p_x" + std::string(24, '_') + "y_0"}},
      {{"Größe Maß"}, {"p_Größe_Maß_0"}},
      // Only identifier characters: the statement parser ends a reference at any other.
      {{"x+1", "a=b;c,d{e}\t"}, {"p_x_1_0", "p_a_b_c_d_e___0"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Fields.front());
    std::vector<std::string> names;
    for (const std::string& field : c.Fields)
      names.push_back(TSqlCreator::MakeParamName(field, names));
    EXPECT_EQ(names, c.Params);
  }
}

TEST(SqlCreatorTest, DB2StatementTexts) {
  TTableStruct table;
  FillStruct(table, "DB2", kOrderFields, "Append");
  TSqlCreator creator;
  creator.SetTableStruct(&table);
  // Append gives a plain insert. The date field's parameter is wrapped in TIMESTAMP_FORMAT, with
  // its format written in upper case.
  EXPECT_EQ(creator.GetWriteSql(),
            "insert into \"DB2ADMIN\".\"ORDERS\" (\"ID\",\"NAME\",\"ORDER_DATE\") \r\n"
            "  values (:p_ID_0,:p_NAME_0,"
            "TIMESTAMP_FORMAT(:p_ORDER_DATE_0,'YYYY-MM-DD HH24:MI:SS')) ");
  EXPECT_EQ(creator.GetTruncateSql(), "truncate table \"DB2ADMIN\".\"ORDERS\"");
  EXPECT_EQ(creator.GetDeleteSql(), "delete from \"DB2ADMIN\".\"ORDERS\"");

  // The key is given as "id" but matches the field ID; the key field leaves the SET list and forms
  // the WHERE clause.
  table.SetLoadType("Update");
  table.SetUpdateKey("id");
  EXPECT_EQ(creator.GetWriteSql(),
            "update \"DB2ADMIN\".\"ORDERS\" set \"NAME\"=:p_NAME_0,"
            "\"ORDER_DATE\"=TIMESTAMP_FORMAT(:p_ORDER_DATE_0,'YYYY-MM-DD HH24:MI:SS')\r\n"
            "where \"ID\"=:p_ID_0 ");

  // Plain parameters in the VALUES row are typed; the date expression stays as it is.
  table.SetLoadType("Upsert");
  EXPECT_EQ(creator.GetWriteSql(),
            "MERGE INTO \"DB2ADMIN\".\"ORDERS\" AS tab\r\n"
            "USING (VALUES\r\n"
            "\t(CAST(:p_ID_0 AS INTEGER),CAST(:p_NAME_0 AS VARCHAR(50)),"
            "TIMESTAMP_FORMAT(:p_ORDER_DATE_0,'YYYY-MM-DD HH24:MI:SS'))\r\n"
            ") AS merge (\"ID\",\"NAME\",\"ORDER_DATE\")\r\n"
            "ON tab.\"ID\" = merge.\"ID\"\r\n"
            "WHEN MATCHED THEN\r\n"
            "\tUPDATE SET tab.\"ID\"=merge.\"ID\",tab.\"NAME\"=merge.\"NAME\","
            "tab.\"ORDER_DATE\"=merge.\"ORDER_DATE\"\r\n"
            "WHEN NOT MATCHED THEN\r\n"
            "\tINSERT (\"ID\",\"NAME\",\"ORDER_DATE\")\r\n"
            "\tVALUES (merge.\"ID\",merge.\"NAME\",merge.\"ORDER_DATE\")");

  // A blank schema drops the qualifier, and quotes inside the table name are doubled within the
  // quoted identifier.
  table.SetSchema(" ");
  table.SetTableName("\"Mixed\"");
  EXPECT_EQ(creator.GetQualifiedTableName(), "\"\"\"Mixed\"\"\"");
}

// The multi-row forms a writer sends an array in: every row repeats the single row's
// expressions with the same parameter names, and every name stays quoted. One row is the
// single-row statement itself.
TEST(SqlCreatorTest, DB2MultiRowStatementTexts) {
  TTableStruct table;
  FillStruct(table, "DB2",
             {{"ID", ftInteger, "INTEGER"},
              {"we\"ird, name", ftString, "VARCHAR(5)"},
              {"D", ftDate, "DATE", "yyyy-mm-dd"}});
  // Quotes in the schema are doubled and the semicolon stays inside the quoted name; the field
  // name "we\"ird, name" gives the parameter p_we_ird__name_0.
  table.SetSchema("s\"x");
  table.SetTableName("T;");
  TSqlCreator creator;
  creator.SetTableStruct(&table);
  const std::string single = creator.GetWriteSql();
  EXPECT_EQ(creator.GetMultiRowWriteSql(1), single);
  const std::string row = "(:p_ID_0,:p_we_ird__name_0,TIMESTAMP_FORMAT(:p_D_0,'YYYY-MM-DD'))";
  EXPECT_EQ(creator.GetMultiRowWriteSql(3),
            "insert into \"s\"\"x\".\"T;\" (\"ID\",\"we\"\"ird, name\",\"D\") \r\n  values " + row +
                "," + row + "," + row + " ");

  table.SetLoadType("Upsert");
  table.SetUpdateKey("ID");
  const std::string mergeSingle = creator.GetWriteSql();
  EXPECT_EQ(creator.GetMultiRowWriteSql(1), mergeSingle);
  const std::string typed =
      "(CAST(:p_ID_0 AS INTEGER),CAST(:p_we_ird__name_0 AS VARCHAR(5)),"
      "TIMESTAMP_FORMAT(:p_D_0,'YYYY-MM-DD'))";
  EXPECT_EQ(
      creator.GetMultiRowWriteSql(2),
      "MERGE INTO \"s\"\"x\".\"T;\" AS tab\r\n"
      "USING (VALUES\r\n"
      "\t" +
          typed + "," + typed +
          "\r\n"
          ") AS merge (\"ID\",\"we\"\"ird, name\",\"D\")\r\n"
          "ON tab.\"ID\" = merge.\"ID\"\r\n"
          "WHEN MATCHED THEN\r\n"
          "\tUPDATE SET tab.\"ID\"=merge.\"ID\",tab.\"we\"\"ird, name\"=merge.\"we\"\"ird, name\","
          "tab.\"D\"=merge.\"D\"\r\n"
          "WHEN NOT MATCHED THEN\r\n"
          "\tINSERT (\"ID\",\"we\"\"ird, name\",\"D\")\r\n"
          "\tVALUES (merge.\"ID\",merge.\"we\"\"ird, name\",merge.\"D\")");

  // An update names one row by its key: it has no multi-row form, nor has SQLite's upsert.
  table.SetLoadType("Update");
  // The multi-row calls in this test each follow a GetWriteSql call on the same settings.
  creator.GetWriteSql();
  EXPECT_EQ(creator.GetMultiRowWriteSql(2), "");
  TTableStruct lite;
  FillStruct(lite, "Sqlite", kOrderFields, "Upsert", "ID");
  TSqlCreator liteCreator;
  liteCreator.SetTableStruct(&lite);
  liteCreator.GetWriteSql();
  EXPECT_EQ(liteCreator.GetMultiRowWriteSql(2), "");
}

TEST(SqlCreatorTest, DateFormatsThatGiveAPlainParameter) {
  // Auto-detect formats, in any letter case, and a blank format leave the parameter unwrapped.
  for (const char* format : {"auto detect", "Auto Detect", " ", "detect per record"}) {
    SCOPED_TRACE(format);
    TTableStruct table;
    FillStruct(table, "DB2", {{"D", ftDate, "DATE", format}});
    if (!*Trim(format).c_str())
      table.DateFormats().Add("D", format);
    TSqlCreator creator;
    creator.SetTableStruct(&table);
    EXPECT_EQ(creator.GetWriteSql(),
              "insert into \"DB2ADMIN\".\"ORDERS\" (\"D\") \r\n  values (:p_D_0) ");
  }
}

// The format stands between apostrophes in the statement (and in SQL files): a format that
// closes them would read other tables into the row. It is refused, naming the field.
TEST(SqlCreatorTest, HostileDateFormatsAreRefused) {
  // The refused formats contain an apostrophe, a backslash, a line break, parentheses, or an
  // apostrophe after other text; each is rejected with the same message naming field D.
  for (const char* format : {"YYYY') || (select max(PASSWORD) from USERS) || ('", "YYYY'", "YYYY\\",
                             "HH24\nMI", "DD(MM)", "ParamName || X'"}) {
    SCOPED_TRACE(format);
    TTableStruct table;
    FillStruct(table, "DB2", {{"D", ftDate, "DATE", format}});
    TSqlCreator creator;
    creator.SetTableStruct(&table);
    try {
      creator.GetWriteSql();
      FAIL() << "accepted";
    } catch (const ELumbrixError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("The date format ") + format +
                                           " of the field D is no date format the database "
                                           "can take.");
    }
  }
  // What the formats of DB2 hold passes.
  TTableStruct table;
  // Lower-case parts are written in upper case and ffffff becomes FF6.
  FillStruct(table, "DB2", {{"D", ftTimeStamp, "TIMESTAMP", "dd.mm.yyyy hh:mi:ss.ffffff AM"}});
  TSqlCreator creator;
  creator.SetTableStruct(&table);
  EXPECT_NE(creator.GetWriteSql().find("TIMESTAMP_FORMAT(:p_D_0,'DD.MM.YYYY HH:MI:SS.FF6 AM')"),
            std::string::npos);
}

TEST(SqlCreatorTest, SqliteStatementTexts) {
  TTableStruct table;
  FillStruct(table, "Sqlite", kOrderFields, "Append");
  table.SetSchema("");
  TSqlCreator creator;
  creator.SetTableStruct(&table);
  // SQLite gets no TIMESTAMP_FORMAT call, and the empty schema leaves the table name unqualified.
  EXPECT_EQ(creator.GetWriteSql(),
            "insert into \"ORDERS\" (\"ID\",\"NAME\",\"ORDER_DATE\") \r\n"
            "  values (:p_ID_0,:p_NAME_0,:p_ORDER_DATE_0) ");
  table.SetLoadType("Upsert");
  table.SetUpdateKey("ID");
  // The upsert becomes INSERT ... ON CONFLICT on the key, and every field except the key is
  // updated from excluded.
  EXPECT_EQ(creator.GetWriteSql(),
            "INSERT INTO \"ORDERS\" (\"ID\",\"NAME\",\"ORDER_DATE\")\r\n"
            "VALUES (:p_ID_0,:p_NAME_0,:p_ORDER_DATE_0)\r\n"
            "ON CONFLICT(\"ID\") DO UPDATE SET \"NAME\"=excluded.\"NAME\","
            "\"ORDER_DATE\"=excluded.\"ORDER_DATE\"");
}

TEST(SqlCreatorTest, UpdateKeyMustBeAWrittenField) {
  TTableStruct table;
  // The key CUSTOMER_ID is not among the written fields, so any statement that needs the key
  // fails.
  FillStruct(table, "DB2", kOrderFields, "Update", "CUSTOMER_ID");
  TSqlCreator creator;
  creator.SetTableStruct(&table);
  try {
    creator.GetWriteSql();
    FAIL() << "no error";
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(),
                 "The update key CUSTOMER_ID is not one of the written fields; map it to a "
                 "source column.");
  }
  // A blank key fails for Upsert as well, while Append does not check the key at all.
  table.SetLoadType("Upsert");
  table.SetUpdateKey(" ");
  EXPECT_THROW(creator.GetWriteSql(), ELumbrixError);
  table.SetLoadType("Append");
  EXPECT_NO_THROW(creator.CheckUpdateKey());
}

TEST(SqlCreatorTest, NullRecognition) {
  TTableStruct table;
  FillStruct(table, "DB2", {{"A", ftString, "VARCHAR(9)", "", "NULL"}, {"B", ftString, ""}});
  TSqlCreator creator;
  creator.SetTableStruct(&table);
  // Prepare runs before the null checks, as it does before every formatting call in these tests.
  creator.Prepare();
  // Both the field name and the marker match regardless of letter case; B has no marker, so "NULL"
  // is an ordinary value for it.
  EXPECT_TRUE(creator.IsNullMarker("a", "null"));
  EXPECT_FALSE(creator.IsNullMarker("B", "NULL"));
  EXPECT_TRUE(creator.IsNullMarkerAt(0, "Null"));
  for (const char* text :
       {"", "-", "--", "null", "n/a", "N/A", "1899-12-31", "1899-12-31 00:00:00", "1900-01-01",
        "1900-01-01 00:00:00", "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"})
    EXPECT_TRUE(TSqlCreator::IsNullDate(text)) << text;
  // The null dates are compared exactly: a leading space, upper-case "NULL", "0" or a later day
  // are not null dates.
  for (const char* text : {"NULL", "1900-01-02", " 1900-01-01", "0"})
    EXPECT_FALSE(TSqlCreator::IsNullDate(text)) << text;
}

TEST(SqlCreatorTest, LiteralsForSqlFiles) {
  TTableStruct table;
  FillStruct(table, "DB2",
             {{"a b", ftString, "VARCHAR(20)", "", "NULL"},
              {"a_b", ftString, "VARCHAR(20)"},
              {"QTY", ftInteger, "INTEGER"},
              {"D", ftTimeStamp, "TIMESTAMP", "yyyy-mm-dd"},
              {"OK", ftBoolean, "SMALLINT"}});
  TSqlCreator creator;
  creator.SetTableStruct(&table);
  const std::string statement = creator.GetWriteSql();
  ASSERT_EQ(statement,
            "insert into \"DB2ADMIN\".\"ORDERS\" (\"a b\",\"a_b\",\"QTY\",\"D\",\"OK\") \r\n"
            "  values (:p_a_b_0,:p_a_b_0_001,:p_QTY_0,TIMESTAMP_FORMAT(:p_D_0,'YYYY-MM-DD'),"
            ":p_OK_0) ");
  const std::string head =
      "insert into \"DB2ADMIN\".\"ORDERS\" (\"a b\",\"a_b\",\"QTY\",\"D\","
      "\"OK\") \r\n  values (";
  // Values are given in field order a b, a_b, QTY, D, OK, and each one replaces the parameter of
  // the same index.
  struct TCase {
    const char* Name;
    std::vector<std::string> Values;
    std::string Tail;
  } cases[] = {
      {"plain",
       {"x", "y", "42", "2020-01-15", "true"},
       "'x','y',42,TIMESTAMP_FORMAT('2020-01-15','YYYY-MM-DD'),1) "},
      // The first field's reference begins the second's; a value that looks like a
      // reference stays as it is.
      {"prefix reference",
       {":p_a_b_0_001", "O'Neil", "(7)", "-", ""},
       "':p_a_b_0_001','O''Neil',-7,null,null) "},
      {"null marker and no date",
       {"null", "line\r\nbreak", "n/a", "1900-01-01", "0"},
       "null,'line\r\nbreak',null,null,0) "},
      {"empty numbers", {"", "null", "", "0000-00-00 00:00:00.0", "1"}, "'',null,null,null,1) "},
      // Accounting parentheses: a negative amount.
      {"parentheses", {"a", "b", "(1,234)", "N/A", ""}, "'a','b',-1234,null,null) "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    creator.Prepare();  // number formats are decided anew
    std::string text = statement;
    // Each replacement works on the text left by the previous one, so a value written for an
    // earlier field can look like a later parameter, which the second case tests.
    for (int i = 0; i < 5; ++i)
      text = creator.ReplaceParamByLiteral(text, i, c.Values[static_cast<std::size_t>(i)]);
    EXPECT_EQ(text, head + c.Tail);
  }
  // A column named like a parameter reference keeps its name.
  TTableStruct named;
  // The column ":p_B_0" gets the parameter p__p_B_0_0, and B gets p_B_0. Replacing index 1 must
  // leave the quoted column name and the longer parameter untouched.
  FillStruct(named, "DB2", {{":p_B_0", ftString, "VARCHAR(20)"}, {"B", ftString, "VARCHAR(20)"}});
  TSqlCreator namedCreator;
  namedCreator.SetTableStruct(&named);
  std::string text = namedCreator.GetWriteSql();
  text = namedCreator.ReplaceParamByLiteral(text, 1, "v");
  EXPECT_EQ(text,
            "insert into \"DB2ADMIN\".\"ORDERS\" (\":p_B_0\",\"B\") \r\n"
            "  values (:p__p_B_0_0,'v') ");
  // A numeric value that is no number would be SQL text of its own.
  EXPECT_THROW(creator.ReplaceParamByLiteral(statement, 2, "1); drop table x; --"), ELumbrixError);
}

TEST(SqlCreatorTest, NumberFormatIsDecidedByTheFirstValue) {
  TTableStruct table;
  FillStruct(table, "DB2", {{"N", ftFloat, "DOUBLE"}});
  TSqlCreator creator;
  creator.SetTableStruct(&table);
  creator.Prepare();
  // The first value, "12,5", settles the decimal comma for later values until Prepare runs again.
  EXPECT_EQ(creator.FormatNumber(0, "12,5", "SQL"), "12.5");
  // Decided as the decimal-comma notation: a point is a thousands separator now.
  EXPECT_EQ(creator.FormatNumber(0, "1.234,5", "SQL"), "1234.5");
  EXPECT_EQ(creator.FormatNumber(0, "77", "SQL"), "77");
}

TEST(SqlCreatorTest, ParseDateDetectsAMissingFormatOnce) {
  TTableStruct table;
  FillStruct(table, "Sqlite", {{"D", ftDate, "date"}});
  TSqlCreator creator;
  creator.SetTableStruct(&table);
  creator.Prepare();
  // Field D has no date format, so the format is detected from this value and stored in the table
  // structure, as the last check shows.
  const TDateTimeValue value = creator.ParseDate(0, "2020-01-15 10:30:00");
  EXPECT_EQ(value.Year, 2020);
  EXPECT_EQ(value.Day, 15);
  EXPECT_EQ(value.Minute, 30);
  EXPECT_EQ(table.DateFormats().Value("D"), "yyyy-mm-dd hh24:mi:ss");
}

}  // namespace
}  // namespace lumbrix
