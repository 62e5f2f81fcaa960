// lumbrix-test-labels: db2rig
// The DB2 kind sends records to the rig in arrays of up to 1,000 records (the commit
// interval), as multi-row statements ("Rows", the default on psqlODBC) or as column-wise
// parameter arrays ("Columns"). Records the server refuses (a name longer than its column)
// sit first, last, in the middle of an array or fill a whole one; each must be reported and
// copied aside exactly as when every record is sent alone, with the records around it written
// and the error limit counting each refused record once, in the order of the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/StrUtils.h"
#include "support/Db2Rig.h"
#include "support/Db2RigSql.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;

constexpr int kRecords = 3000;

struct TArrayCase {
  const char* Name;
  std::set<int> TooLong;   // records (from 1) whose name the server refuses
  std::set<int> NoNumber;  // records whose id the program cannot convert
  int ErrorsToAllow = 0;
  std::vector<int> Failed;  // the records reported, in order
  int Written = 0;
  std::map<int, int> Ids = {};  // records given another record's id
};

void PrintTo(const TArrayCase& c, std::ostream* os) {
  *os << c.Name;
}

std::set<int> Range(int from, int to) {
  std::set<int> s;
  for (int i = from; i <= to; ++i)
    s.insert(i);
  return s;
}

std::vector<int> Sorted(const std::set<int>& a, const std::set<int>& b = {}) {
  std::set<int> all = a;
  all.insert(b.begin(), b.end());
  return {all.begin(), all.end()};
}

class ArrayWriteDb2RigBase : public ::testing::Test {
 protected:
  void Open(const std::string& name) {
    Rig = test::LoadDb2Rig();
    ASSERT_TRUE(Rig) << test::Db2RigMissingMessage();
    Schema = "arrays_" + LowerCase(name);
    test::RunRigSql(*Rig, "drop schema if exists " + Schema + " cascade; create schema " + Schema +
                              "; create table " + Schema +
                              ".r_orders (id integer primary key, name varchar(40));");
  }
  void TearDown() override {
    if (Rig)
      test::RunRigSql(*Rig, "drop schema if exists " + Schema + " cascade;");
  }

  int Run(const TArrayCase& c, const std::string& keys = "", const std::string& mode = "",
          const std::string& size = "") {
    std::string json;
    for (int i = 1; i <= kRecords; ++i) {
      const int number = c.Ids.contains(i) ? c.Ids.at(i) : i;
      const std::string id =
          c.NoNumber.contains(i) ? "\"x" + std::to_string(i) + "\"" : std::to_string(number);
      const std::string name = c.TooLong.contains(i) ? std::string(41, 'L') + std::to_string(i)
                                                     : "n" + std::to_string(i);
      json += "{\"id\":" + id + ",\"name\":\"" + name + "\"}\n";
    }
    test::WriteFileCreatingFolders(Dir.File("orders.json"), json);
    test::WriteFileCreatingFolders(
        Dir.File("orders.jif"),
        test::IdNameRigSession("orders.jif", Schema,
                               "SourceFile=orders.json\nErrorsToAllow=" +
                                   std::to_string(c.ErrorsToAllow) + "\n" + keys));
    return test::RunProgram(
        LUMBRIX_EXE,
        {"session=orders.jif", "db2_username=" + Rig->User, "db2_password=" + Rig->Password,
         "db2_server=" + Rig->Dsn, "db2_port=50000", "db2_array_mode=" + mode,
         "db2_array_size=" + size, "logfile=" + Dir.File("run.log")},
        Dir.Path().string(), Dir.File("screen.txt"));
  }

  // The ids of the rows in the table, as one text "1,2,4,...".
  std::string TableIds() const {
    return test::RunRigSql(
        *Rig, "select string_agg(id::text, ',' order by id) from " + Schema + ".r_orders");
  }

  std::vector<int> BadIds() const {
    std::vector<int> ids;
    for (const std::string& line : SplitString(ReadWholeFile(Dir.File("orders_bad.txt")), '\n'))
      if (line.starts_with("\"") && !line.starts_with("\"id\""))
        ids.push_back(std::stoi(line.substr(line[1] == 'x' ? 2 : 1)));
    return ids;
  }

  std::optional<test::TDb2Rig> Rig;
  std::string Schema;
  test::ScopedUserHome Home;
  test::TempDir Dir;
};

class ArrayWriteDb2RigTest
    : public ArrayWriteDb2RigBase,
      public ::testing::WithParamInterface<std::tuple<TArrayCase, std::string>> {
 protected:
  void SetUp() override { Open(std::get<0>(GetParam()).Name); }
};

TEST_P(ArrayWriteDb2RigTest, RefusedRecordsAreReportedOneByOneInSourceOrder) {
  const auto& [c, mode] = GetParam();
  Run(c, "", mode);
  const std::string log = ReadWholeFile(Dir.File("run.log"));

  // Every record before the stop that is not refused is in the table, and only those.
  const int last = c.Failed.empty() || c.ErrorsToAllow == 0 ? kRecords : c.Failed.back();
  std::string ids;
  for (int i = 1; i <= last; ++i)
    if (!c.TooLong.contains(i) && !c.NoNumber.contains(i))
      ids += (ids.empty() ? "" : ",") + std::to_string(i);
  EXPECT_EQ(TableIds(), ids);
  EXPECT_NE(log.find("] Total Convert Records: " + std::to_string(c.Written) + "\n"),
            std::string::npos)
      << log.substr(0, 4000);

  // The bad-row file holds the refused records once each, in the order of the source.
  EXPECT_EQ(BadIds(), c.Failed);

  if (c.ErrorsToAllow > 0) {
    EXPECT_NE(log.find("Maxinum error count (" + std::to_string(c.ErrorsToAllow) + ") exceeded."),
              std::string::npos)
        << log.substr(0, 4000);
  }
  EXPECT_NE(log.find("value too long for type character varying(40)"), std::string::npos)
      << log.substr(0, 4000);
}

// Arrays end at the commit interval: records 1-1,000 are the first array, and after a
// refused record the next array holds only as many records as complete the batch.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrayWriteDb2RigTest,
    ::testing::Combine(
        ::testing::Values(
            TArrayCase{"First", {1}, {}, 0, {1}, kRecords - 1},
            TArrayCase{"Last", {1000}, {}, 0, {1000}, kRecords - 1},
            TArrayCase{"Middle", {500, 1700}, {}, 0, {500, 1700}, kRecords - 2},
            TArrayCase{"WholeArray", Range(1001, 2000), {}, 0, Sorted(Range(1001, 2000)), 2000},
            TArrayCase{"LimitInsideAnArray", {10, 20, 30, 40}, {}, 2, {10, 20, 30}, 27},
            TArrayCase{"LimitAcrossStages", {10, 20}, {15}, 1, {10, 15}, 13}),
        ::testing::Values(std::string("Rows"), std::string("Columns"))),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).Name) + std::get<1>(info.param);
    });

class ArraySizeDb2RigTest : public ArrayWriteDb2RigBase {
 protected:
  void SetUp() override { Open("size"); }
};

// Arrays of 300 records split each batch of 1,000 into three full statements and one of the
// 100 left: a refused record in either kind is found by sending its statement's records
// again in halves, and every other record is written once.
TEST_F(ArraySizeDb2RigTest, RefusedRecordsInFullAndShortStatements) {
  const TArrayCase c{"Size", {250, 950, 2999}, {}, 0, {250, 950, 2999}, kRecords - 3};
  Run(c, "", "Rows", "300");
  EXPECT_EQ(BadIds(), c.Failed);
  EXPECT_EQ(test::RunRigSql(*Rig, "select count(*) || '/' || sum(id) from " + Schema + ".r_orders"),
            std::to_string(kRecords - 3) + "/" +
                std::to_string(kRecords * (kRecords + 1) / 2 - 250 - 950 - 2999));
}

class ArrayDuplicateDb2RigTest : public ArrayWriteDb2RigBase {
 protected:
  void SetUp() override { Open("duplicate"); }
};

// A record that fails only beside another one: record 1,200 repeats the key of record 1,100
// in the same array. Sent alone, the first is written and the second refused; so it must be
// in either way of sending, whatever the statement that held both did.
TEST_F(ArrayDuplicateDb2RigTest, SecondOfTwoEqualKeysInOneArrayIsRefused) {
  for (const char* mode : {"Rows", "Columns"}) {
    SCOPED_TRACE(mode);
    test::RunRigSql(*Rig, "truncate table " + Schema + ".r_orders;");
    const TArrayCase c{"Duplicate", {}, {}, 0, {1100}, kRecords - 1, {{1200, 1100}}};
    Run(c, "", mode);
    EXPECT_EQ(BadIds(), c.Failed);
    EXPECT_EQ(test::RunRigSql(*Rig, "select count(*) || '/' || sum(id) || '/' || min(name) from " +
                                        Schema + ".r_orders where id in (1100, 1200)"),
              "1/1100/n1100");
    EXPECT_EQ(test::RunRigSql(*Rig, "select count(*) from " + Schema + ".r_orders"),
              std::to_string(kRecords - 1));
    EXPECT_NE(ReadWholeFile(Dir.File("run.log")).find("duplicate key"), std::string::npos);
  }
}

class ArrayUpdateDb2RigTest : public ArrayWriteDb2RigBase {
 protected:
  void SetUp() override { Open("update"); }
};

// UPDATE goes through the same arrays (PostgreSQL cannot run DB2's MERGE; its text is checked
// in SqlCreatorTest): every row but the refused one gets its new name, and an update that
// matches no row is no failure.
TEST_F(ArrayUpdateDb2RigTest, RefusedUpdateIsReportedAndTheOthersApplied) {
  test::RunRigSql(
      *Rig, "insert into " + Schema + ".r_orders select g, 'old' from generate_series(2, 3000) g;");
  const TArrayCase c{"Update", {1500}, {}, 0, {1500}, kRecords - 1};
  Run(c, "LoadType=2\nUpdateKey=id\n");
  EXPECT_EQ(BadIds(), c.Failed);
  EXPECT_EQ(test::RunRigSql(*Rig, "select string_agg(id || '=' || name, ',' order by id) from " +
                                      Schema + ".r_orders where id in (2, 1499, 1500, 1501, 3000)"),
            "2=n2,1499=n1499,1500=old,1501=n1501,3000=n3000");
  EXPECT_EQ(
      test::RunRigSql(*Rig, "select count(*) from " + Schema + ".r_orders where name = 'old'"),
      "1");
}

}  // namespace
}  // namespace lumbrix
