// The ODBC/CLI provider against a CLI library with 32-bit lengths (tests/db/access/fakecli,
// built as <build>/fakecli/lib/libdb2.so), and the choices the provider makes before
// loading a library. Length and indicator buffers are filled with a garbage pattern before
// every call that writes them, so a value read in the wrong width shows up at once.
#include <gtest/gtest.h>

#include "db/access/DBConnection.h"
#include "db/access/DBParamArray.h"
#include "db/access/DBQuery.h"
#include "db/access/OdbcProvider.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using dbaccess::TOdbcLen;
using dbaccess::TOdbcLenWidth;

TEST(OdbcLenTest, HalfWrittenIndicatorsReadCorrectlyOnlyInTheLibrarysWidth) {
  struct Case {
    std::int32_t Written;
    std::int64_t WrongWidthReads;
  };
  // What a 32-bit library leaves in a buffer poisoned with 0xA5: the low half is its value.
  const Case cases[] = {{1, static_cast<std::int64_t>(0xA5A5A5A500000001ULL)},
                        {-1, static_cast<std::int64_t>(0xA5A5A5A5FFFFFFFFULL)},
                        {1048576, static_cast<std::int64_t>(0xA5A5A5A500100000ULL)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Written);
    TOdbcLen len;
    len.Poison();
    std::memcpy(len.Ptr(), &c.Written, sizeof c.Written);
    EXPECT_EQ(len.Get(TOdbcLenWidth::Bits32), c.Written);
    EXPECT_EQ(len.Get(TOdbcLenWidth::Bits64), c.WrongWidthReads);
  }
  TOdbcLen len;
  len.Poison();
  len.Set(-1, TOdbcLenWidth::Bits32);
  std::int32_t low;
  std::memcpy(&low, len.Ptr(), 4);
  EXPECT_EQ(low, -1);
  len.Set(5000000000LL, TOdbcLenWidth::Bits64);
  EXPECT_EQ(len.Get(TOdbcLenWidth::Bits64), 5000000000LL);
}

TEST(OdbcProviderTest, ConnectionStringsForDb2Keywords) {
  struct Case {
    const char* Name;
    const char* Server;
    int Port;
    const char* Protocol;
    const char* Expected;
  };
  const Case cases[] = {
      {"TCPIP", "db.example", 50000, "TCPIP",
       "DATABASE=SAMPLE;HOSTNAME=db.example;PORT=50000;PROTOCOL=TCPIP;UID=u;PWD={p;w}}d};"},
      {"TCPIP from a server", "db.example", 0, "",
       "DATABASE=SAMPLE;HOSTNAME=db.example;PROTOCOL=TCPIP;UID=u;PWD={p;w}}d};"},
      {"Standard", "ignored", 50000, "Standard", "DSN=SAMPLE;UID=u;PWD={p;w}}d};"},
      {"no server", "", 0, "", "DSN=SAMPLE;UID=u;PWD={p;w}}d};"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TDBConnectParams p;
    p.Server = c.Server;
    p.Port = c.Port;
    p.Database = "SAMPLE";
    p.Username = "u";
    p.Password = "p;w}d";
    p.SpecificOptions.SetValue("Protocol", c.Protocol);
    EXPECT_EQ(BuildOdbcConnectionString(p, true), c.Expected);
  }
  TDBConnectParams p;
  p.SpecificOptions.SetValue("ConnectionString", "DSN=x;Opt=1");
  EXPECT_EQ(BuildOdbcConnectionString(p, true), "DSN=x;Opt=1");
}

TEST(OdbcProviderTest, CatalogPatternsEscapeWildcardsAndWidenOnlyAtTheEscape) {
  const struct {
    const char* Name;
    const char* Escape;
    const char* Pattern;
    bool Wider;
  } cases[] = {
      {"plain", "\\", "plain", false},
      {"a_b%c", "\\", "a\\_b\\%c", false},
      {"a\\b", "\\", "a_b", true},
      {"\\_", "\\", "_\\_", true},
      {"a_b", "", "a_b", false},
      {"a!b_c", "!", "a_b!_c", true},
      {"x\\\\y_", "\\\\", "x__y\\\\_", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CatalogSearchPattern(c.Name, c.Escape), c.Pattern);
    EXPECT_EQ(CatalogPatternIsWider(c.Name, c.Escape), c.Wider);
  }
}

TEST(OdbcProviderTest, LibraryChoiceFollowsTheCliDriverFolder) {
  test::TempDir dir;
  TDBConnectParams p;
  EXPECT_EQ(ChooseOdbcLibrary(p).Path, "libodbc.so.2");
  EXPECT_EQ(ChooseOdbcLibrary(p).Width, TOdbcLenWidth::Bits64);

  p.SpecificOptions.SetValue("CliDriverFolder", dir.Path().string());
  try {
    ChooseOdbcLibrary(p);
    FAIL() << "an empty folder was accepted";
  } catch (const EDBError& e) {
    EXPECT_NE(std::string(e.what()).find("neither lib/libdb2o.so nor lib/libdb2.so"),
              std::string::npos);
  }
  std::filesystem::create_directories(dir.Path() / "lib");
  test::WriteWholeFile(dir.File("lib/libdb2.so"), "");
  EXPECT_EQ(ChooseOdbcLibrary(p).Path, dir.File("lib/libdb2.so"));
  EXPECT_EQ(ChooseOdbcLibrary(p).Width, TOdbcLenWidth::Bits32);
  test::WriteWholeFile(dir.File("lib/libdb2o.so"), "");
  EXPECT_EQ(ChooseOdbcLibrary(p).Path, dir.File("lib/libdb2o.so"));
  EXPECT_EQ(ChooseOdbcLibrary(p).Width, TOdbcLenWidth::Bits64);
  p.SpecificOptions.SetValue("OdbcLengthBits", "32");
  EXPECT_EQ(ChooseOdbcLibrary(p).Width, TOdbcLenWidth::Bits32);
}

class OdbcCliTest : public ::testing::Test {
 protected:
  void Configure(TDBConnection& c, const std::string& password = "secret") {
    c.SetProviderName("DB2");
    c.SetServer("db.example");
    c.SetPort(50000);
    c.SetDatabase("SAMPLE");
    c.SetUsername("db2inst1");
    c.SetPassword(password);
    c.SpecificOptions().SetValue("CliDriverFolder", LUMBRIX_FAKECLI_DIR);
  }
};

TEST_F(OdbcCliTest, ThirtyTwoBitLibraryRoundTripsLengthsAndIndicators) {
  TDBConnection c;
  Configure(c);
  c.Connect();
  EXPECT_EQ(c.ServerVersion(), "11.05.0800");

  TDBQuery q(&c);
  q.SetSQL("fake connection");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(),
            "DATABASE=SAMPLE;HOSTNAME=db.example;PORT=50000;PROTOCOL=TCPIP;UID=db2inst1;"
            "PWD=secret;");

  q.SetSQL("update t set c = 1");
  q.Execute();
  EXPECT_EQ(q.RowsAffected(), 1);

  std::string longText;
  for (int i = 0; i < 3000; ++i)
    longText += "é" + std::to_string(i % 10);
  q.SetSQL("select :text, :big, :none, :int, :ascii, :f");
  q.ParamByName("text").SetAsWideString(longText);
  q.ParamByName("big").SetAsLargeInt(-5000000000LL);
  q.ParamByName("none").SetDataType(ftInteger);
  q.ParamByName("int").SetAsInteger(-7);
  q.ParamByName("ascii").SetAsString("plain");
  q.ParamByName("f").SetAsFloat(2.5);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    q.Open();
    ASSERT_EQ(q.FieldCount(), 6u);
    EXPECT_TRUE(q.Fields(0).AsString() == longText);
    EXPECT_EQ(q.Fields(1).AsString(), "-5000000000");
    EXPECT_EQ(q.Fields(1).DataType(), ftLargeint);
    EXPECT_TRUE(q.Fields(2).IsNull());
    EXPECT_EQ(q.Fields(3).AsString(), "-7");
    EXPECT_EQ(q.Fields(3).DataType(), ftInteger);
    EXPECT_EQ(q.Fields(4).AsString(), "plain");
    EXPECT_EQ(q.Fields(5).AsString(), "2.5");
    EXPECT_EQ(q.Fields(0).Size(), 100);
    q.Next();
    EXPECT_TRUE(q.Eof());
    q.ParamByName("none").SetAsInteger(3);
    q.ParamByName("none").Clear();
  }
}

// Three rows in two runs: the quantity is an integer on one row and a double on the next, so
// the rows cannot share one binding; within the first run a 32-bit and a 64-bit id share a
// 64-bit one, and a plain and a non-ASCII name a UTF-16 one.
void AppendThreeRows(TDBQuery& q, TDBParamArray& rows) {
  TDBParam& id = q.ParamByName("id");
  TDBParam& name = q.ParamByName("name");
  TDBParam& qty = q.ParamByName("qty");
  id.SetAsInteger(1), name.SetAsString("plain"), qty.Clear(), qty.SetDataType(ftInteger);
  rows.AppendRow(q.ParamList());
  id.SetAsLargeInt(-5000000000LL), name.SetAsString("\xC3\xA9t\xC3\xA9"), qty.SetAsInteger(7);
  rows.AppendRow(q.ParamList());
  id.SetAsInteger(3), name.Clear(), qty.SetAsFloat(2.5);
  rows.AppendRow(q.ParamList());
}

std::string InsertArray(TDBConnection& c) {
  TDBQuery q(&c);
  q.SetSQL("insert :id, :name, :qty");
  TDBParamArray rows;
  AppendThreeRows(q, rows);
  q.ExecuteArray(rows, 0, rows.RowCount());
  q.SetSQL("fake rows");
  q.Open();
  return q.Fields(0).AsString();
}

TEST_F(OdbcCliTest, ParameterArraysCarryThirtyTwoBitIndicators) {
  TDBConnection c;
  Configure(c);
  c.Connect();
  EXPECT_TRUE(c.SupportsParamArrays());
  EXPECT_EQ(InsertArray(c), "1|plain|(null);-5000000000|\xC3\xA9t\xC3\xA9|7;3|(null)|2.5;");
}

// A multi-row statement: its i-th row of markers takes row first + i of the array, each
// marker with its own cell's binding (an integer row beside a double one, a null beside a
// text). Sent again with other values (a longer text, a double where an integer was), every
// marker carries its new value, whether its binding was kept or made again; rows that the
// markers do not repeat evenly are refused.
TEST_F(OdbcCliTest, MultiRowStatementsTakeOneArrayRowPerValuesRow) {
  TDBConnection c;
  Configure(c);
  c.Connect();
  TDBQuery q(&c);
  q.SetSQL("insert (:id, :name, :qty), (:id, :name, :qty)");
  TDBParamArray rows;
  AppendThreeRows(q, rows);
  TDBParam& id = q.ParamByName("id");
  TDBParam& name = q.ParamByName("name");
  TDBParam& qty = q.ParamByName("qty");
  q.ExecuteRowGroups(rows, 1, 2);
  rows.Clear();
  id.SetAsInteger(4), name.SetAsString("a much longer name than before"), qty.SetAsInteger(8);
  rows.AppendRow(q.ParamList());
  id.SetAsInteger(5), name.SetAsString("x"), qty.SetAsFloat(0.5);
  rows.AppendRow(q.ParamList());
  q.ExecuteRowGroups(rows, 0, 2);
  EXPECT_THROW(q.ExecuteRowGroups(rows, 0, 4), EDBError);

  TDBQuery read(&c);
  read.SetSQL("fake rows");
  read.Open();
  EXPECT_EQ(read.Fields(0).AsString(),
            "-5000000000|\xC3\xA9t\xC3\xA9|7|3|(null)|2.5;"
            "4|a much longer name than before|8|5|x|0.5;");
}

TEST_F(OdbcCliTest, ParameterArraysInTheWrongWidthAreCaught) {
  TDBConnection c;
  Configure(c);
  c.SpecificOptions().SetValue("OdbcLengthBits", "64");
  c.Connect();
  std::string rows;
  try {
    rows = InsertArray(c);
  } catch (const EDBError&) {
  }
  EXPECT_NE(rows, "1|plain|(null);-5000000000|\xC3\xA9t\xC3\xA9|7;3|(null)|2.5;");
}

TEST_F(OdbcCliTest, ReadingInTheWrongWidthIsCaught) {
  TDBConnection c;
  Configure(c);
  c.SpecificOptions().SetValue("OdbcLengthBits", "64");
  c.Connect();
  TDBQuery q(&c);
  q.SetSQL("update t set c = 1");
  q.Execute();
  EXPECT_NE(q.RowsAffected(), 1);
  q.SetSQL("select :a");
  q.ParamByName("a").SetAsString("x");
  EXPECT_THROW(q.Open(), EDBError);
}

TEST_F(OdbcCliTest, FailedConnectCarriesStateAndNativeCode) {
  TDBConnection c;
  Configure(c, "bad");
  try {
    c.Connect();
    FAIL() << "connected";
  } catch (const EDBError& e) {
    EXPECT_EQ(std::string(e.what()),
              "[FakeCLI] SQL30082N  Security processing failed with reason \"24\". (SQLSTATE "
              "08001, native error -30082)");
    EXPECT_EQ(e.SqlState(), "08001");
    EXPECT_EQ(e.NativeError(), -30082);
  }
  EXPECT_FALSE(c.Connected());
}

}  // namespace
}  // namespace lumbrix
