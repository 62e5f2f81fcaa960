// lumbrix-test-labels: db2rig
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "base/StrUtils.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "support/Db2Rig.h"
#include "support/ProgramRun.h"
#include "support/RowAccounting.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;

const char* const kBad = "BAD";

// Imports by the real program with the DB2 kind into the rig's server, where the DB2 kind
// differs from SQLite: exact decimals and the server's own reading of date texts.
class ValueFidelityDb2RigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunUnitStartup();
    Rig = test::LoadDb2Rig();
    ASSERT_TRUE(Rig) << test::Db2RigMissingMessage();
    Schema = "fid_" + LowerCase(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  int Run(std::vector<std::string> arguments) {
    arguments.push_back("db2_username=" + Rig->User);
    arguments.push_back("db2_password=" + Rig->Password);
    arguments.push_back("db2_server=" + Rig->Dsn);
    arguments.push_back("db2_port=50000");
    arguments.push_back("logfile=" + Dir.File("run.log"));
    return test::RunProgram(LUMBRIX_EXE, arguments, Dir.Path().string());
  }
  std::string LogText() const {
    return fs::exists(Dir.File("run.log")) ? test::ReadWholeFile(Dir.File("run.log")) : "";
  }

  // Table t (k integer, v <type>) made afresh, records {"k":n,"v":member} imported with the
  // date format given for v; returns the program's exit code.
  int Import(const std::string& type, const std::vector<std::string>& members,
             const std::string& format = {}) {
    test::WriteFileCreatingFolders(Dir.File("create.sql"),
                                   "drop schema if exists " + Schema + " cascade;\ncreate schema " +
                                       Schema + ";\ncreate table " + Schema + ".t (k integer, v " +
                                       type + ");\n");
    EXPECT_EQ(Run({"dest_sql=create.sql"}), 0) << LogText();
    std::string source;
    for (std::size_t k = 0; k < members.size(); ++k)
      source += "{\"k\":" + std::to_string(k) + ",\"v\":" + members[k] + "}\n";
    test::WriteFileCreatingFolders(Dir.File("in.json"), source);
    fs::remove(Dir.File("in_bad.txt"));
    test::WriteFileCreatingFolders(
        Dir.File("in.jif"),
        "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\nDataItem=[]\n"
        "Sublevel=1\nErrorsToAllow=0\nDestSchema=" +
            Schema + "\nDestTable=t\nDestFields=k**|v**" + format + "*\nSourceFile=in.json\n");
    return Run({"session=in.jif"});
  }

  // "k:text of v" per row by k, and the k of every bad row as "k:BAD", in one list by k.
  std::vector<std::string> Outcomes(std::size_t count) {
    std::vector<std::string> outcome(count);
    TDBObjectFactory factory("DB2");
    TNameValueList params;
    params.Add("db2_username", Rig->User);
    params.Add("db2_password", Rig->Password);
    params.Add("db2_server", Rig->Dsn);
    params.Add("db2_port", "50000");
    EXPECT_TRUE(factory.GetLogon().LogonViaCmd(params));
    TDBQuery q(&factory.GetConnection());
    q.SetSQL("select k, cast(v as varchar(60)) from " + Schema + ".t order by k");
    q.Open();
    for (; !q.Eof(); q.Next()) {
      const auto k = static_cast<std::size_t>(std::stoi(q.Fields(0).AsString()));
      if (k < count)
        outcome[k] += q.Fields(1).AsString();
    }
    if (fs::exists(Dir.File("in_bad.txt")))
      for (const std::string& line : test::ReadBadFileLines(Dir.File("in_bad.txt"))) {
        const auto k = static_cast<std::size_t>(std::stoi(line.substr(1)));
        if (k < count)
          outcome[k] += kBad;
      }
    return outcome;
  }

  std::optional<test::TDb2Rig> Rig;
  std::string Schema;
  test::ScopedUserHome Home;
  test::TempDir Dir;
};

// Money keeps every digit: exact decimals are bound as decimals, never through a double; a
// value the column cannot hold is refused, not rounded.
TEST_F(ValueFidelityDb2RigTest, DecimalsKeepEveryDigit) {
  struct TCase {
    std::string Member;
    std::string Stored;
  };
  const std::vector<TCase> cases = {
      {"12345678901234567.89", "12345678901234567.89"},
      {"\"98765432109876543210.01\"", "98765432109876543210.01"},
      {"\"(1,234,567,890,123,456.78)\"", "-1234567890123456.78"},
      {"1E20", "100000000000000000000.00"},
      {"\"12,5\"", "12.50"},
      {"\"12.345\"", kBad},
      {"\"123456789012345678901234567890.5\"", kBad},
  };
  std::vector<std::string> members, expected;
  for (const TCase& c : cases) {
    members.push_back(c.Member);
    expected.push_back(c.Stored);
  }
  Import("decimal(31,2)", members);
  EXPECT_EQ(Outcomes(cases.size()), expected) << LogText();
}

// The DB2 kind reads date texts with TIMESTAMP_FORMAT, whose format text has no element for a
// zone: zones are applied before, and values detected per record are read before binding.
TEST_F(ValueFidelityDb2RigTest, DatesArriveAsTheMomentTheyName) {
  struct TCase {
    std::string Format;
    std::vector<std::string> Members;
    std::vector<std::string> Stored;
  };
  const std::vector<TCase> cases = {
      {"yyyy-mm-dd hh24:mi:ssTZR",
       {"\"2024-01-15 10:30:00+02:00\"", "\"2024-01-15 10:30:00-0530\""},
       {"2024-01-15 08:30:00", "2024-01-15 16:00:00"}},
      {"yyyy-mm-dd hh24:mi:ss UTC", {"\"2024-01-15 10:30:00 UTC\""}, {"2024-01-15 10:30:00"}},
      {"dy mon dd yyyy hh24:mi:ss GMTTZR",
       {"\"Fri Jan 15 2021 00:30:00 GMT+0100\""},
       {"2021-01-14 23:30:00"}},
      {"detect per record",
       {"\"15/01/2020\"", "\"2024-03-13T10:30:00Z\"", "\"no date\""},
       {"2020-01-15 00:00:00", "2024-03-13 10:30:00", kBad}},
      {"auto detect",
       {"\"13/03/2024\"", "\"07/03/2024\""},
       {"2024-03-13 00:00:00", "2024-03-07 00:00:00"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    Import("timestamp", c.Members, c.Format);
    EXPECT_EQ(Outcomes(c.Members.size()), c.Stored) << LogText();
  }
}

}  // namespace
}  // namespace lumbrix
