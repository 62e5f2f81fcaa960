// lumbrix-test-labels: db2rig slow
#include <gtest/gtest.h>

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

using test::ReadWholeFile;

const std::int64_t kRecords = 1'000'000;
const std::string kSchema = "accounting";

// A million records with one in a hundred bad, imported by the program with the DB2 kind and
// no error limit over ODBC into the rig's server, which refuses too long names and duplicate
// keys itself.
class RowAccountingDb2RigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunUnitStartup();
    Rig = test::LoadDb2Rig();
    ASSERT_TRUE(Rig) << test::Db2RigMissingMessage();
    test::WriteWholeFile(Dir.File("create.sql"),
                         "drop schema if exists " + kSchema + " cascade;\ncreate schema " +
                             kSchema + ";\ncreate table " + kSchema +
                             ".acc (id integer primary key, name varchar(20), amount integer, "
                             "born date);\n");
    ASSERT_EQ(Run({"dest_sql=create.sql"}), 0) << ReadWholeFile(Log());
  }

  std::string Log() const { return Dir.File("run.log"); }

  TNameValueList Logon() const {
    TNameValueList params;
    params.Add("db2_username", Rig->User);
    params.Add("db2_password", Rig->Password);
    params.Add("db2_server", Rig->Dsn);
    // Not used by a catalogued data source, but the logon reads it as a number.
    params.Add("db2_port", "50000");
    return params;
  }

  int Run(std::vector<std::string> arguments) {
    const TNameValueList logon = Logon();
    for (std::size_t i = 0; i < logon.Count(); ++i)
      arguments.push_back(logon.NameAt(i) + "=" + logon.ValueAt(i));
    arguments.push_back("logfile=" + Log());
    return test::RunProgram(LUMBRIX_EXE, arguments, Dir.Path().string());
  }

  test::TTableTotals ReadTotals() {
    TDBObjectFactory factory("DB2");
    EXPECT_TRUE(factory.GetLogon().LogonViaCmd(Logon()));
    TDBQuery q(&factory.GetConnection());
    q.SetSQL(test::TableTotalsSql(kSchema + ".acc"));
    q.Open();
    test::TTableTotals totals;
    std::int64_t* fields[] = {&totals.Rows, &totals.IdSum, &totals.AmountSum, &totals.TaggedNames,
                              &totals.NullDates};
    for (int i = 0; i < 5; ++i)
      *fields[i] = StrToInt64Def(q.Fields(static_cast<std::size_t>(i)).AsString(), -1);
    return totals;
  }

  std::optional<test::TDb2Rig> Rig;
  test::ScopedUserHome Home;
  test::TempDir Dir;
};

TEST_F(RowAccountingDb2RigTest, EveryRecordIsImportedOrAccountedFor) {
  const test::TAccountingSource source =
      test::WriteAccountingSource(Dir.File("acc.json"), kRecords);
  test::WriteWholeFile(Dir.File("acc.jif"),
                       "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
                       "DataItem=[]\nSublevel=1\nDestSchema=" +
                           kSchema +
                           "\nDestTable=acc\nDestFields=id**|name**|amount**|born**\n"
                           "SourceFile=acc.json\nErrorsToAllow=0\n");

  EXPECT_EQ(Run({"session=acc.jif"}), 1);

  const test::TTableTotals table = ReadTotals();
  const test::TRunAccount account = test::ReadRunAccount(Dir.File("acc_bad.txt"), 4, Log());
  // With no date format the DB2 kind binds the date text as it stands and the server reads
  // it, so a bad date is refused when the row is written.
  test::ExpectEveryRecordAccounted(source, table, account, test::ExpectedStages(source, "write"));
  const std::string text = ReadWholeFile(Log());
  EXPECT_NE(text.find(std::to_string(table.Rows) + " records    Elapsed: "), std::string::npos);
  EXPECT_NE(text.find(std::to_string(kRecords - table.Rows) + " rows can not convert."),
            std::string::npos);
}

}  // namespace
}  // namespace lumbrix
