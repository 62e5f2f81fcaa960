// lumbrix-test-labels: sqlite
// Reading a query's rows a batch at a time (the SQL window's grid), on a real SQLite file.
#include <gtest/gtest.h>

#include "db/access/DBConnection.h"
#include "db/access/DBDataSet.h"
#include "db/access/DBQuery.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

// Each test gets a new SQLite file in its own temporary folder, holding table t with ids 1 to 25
// and texts "v1" to "v25".
class IncrementalFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FConnection.SetProviderName("SQLite");
    FConnection.SetDatabase(FDir.File("fetch.db"));
    FConnection.Connect();
    Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
    // The recursive CTE counts x from 1 while x < 25, giving 25 rows; row x becomes (x, 'v' || x),
    // for example (10, 'v10').
    Exec(
        "INSERT INTO t WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
        "WHERE x < 25) SELECT x, 'v' || x FROM c");
  }
  void Exec(const std::string& sql) {
    TDBQuery query(&FConnection);
    query.SetParamCheck(false);
    query.SetSQL(sql);
    query.Execute();
  }

  test::TempDir FDir;
  TDBConnection FConnection;
};

// The first batch goes straight into data, the second into a separate dataset that is then
// appended, and the third into data again. One row is edited before the append (row 9, id 10) and
// one after it (row 24, id 25). ApplyUpdates, keyed on id, must post both edits and leave id 11 as
// loaded.
TEST_F(IncrementalFetchTest, BatchesReadEachRowOnceAndEditsAcrossBatchesArePosted) {
  TDBQuery query(&FConnection);
  query.SetSQL("SELECT id, v FROM t ORDER BY id");
  query.Open();
  TDBDataSet data;
  data.BeginLoad(query);
  EXPECT_EQ(data.FieldCount(), 2u);
  EXPECT_EQ(data.RecordCount(), 0u);
  // FetchFrom returns the rows it read, at most the count asked for: 10, then 10, then the 5 of 25
  // left, then 0 once the query is exhausted.
  EXPECT_EQ(data.FetchFrom(query, 10), 10u);
  data.SetValue(9, 1, std::string("edited"));

  TDBDataSet batch;
  batch.BeginLoad(query);
  EXPECT_EQ(batch.FetchFrom(query, 10), 10u);
  data.AppendFrom(std::move(batch));
  EXPECT_EQ(data.FetchFrom(query, 10), 5u);
  EXPECT_EQ(data.FetchFrom(query, 10), 0u);
  ASSERT_EQ(data.RecordCount(), 25u);
  for (std::size_t row = 0; row < 25; ++row)
    EXPECT_EQ(*data.Value(row, 0), std::to_string(row + 1));
  data.SetValue(24, 1, std::string("last"));

  query.Close();
  data.ApplyUpdates(FConnection, "t", {"id"});
  TDBQuery check(&FConnection);
  // Ids 10, 11 and 25 pick the edited row of the first batch, an untouched row of the appended
  // batch and the row edited after all batches.
  check.SetSQL("SELECT group_concat(v, ',') FROM t WHERE id IN (10, 11, 25)");
  check.Open();
  EXPECT_EQ(check.Fields(0).AsString(), "edited,v11,last");
}

// A stop asked for after the statement ended must not hit the next one.
TEST_F(IncrementalFetchTest, InterruptWhenNothingRunsLeavesTheNextStatementAlone) {
  // Interrupt is called while no statement runs, and the count after it must still see all 25
  // rows.
  FConnection.Interrupt();
  TDBQuery next(&FConnection);
  next.SetSQL("SELECT count(*) FROM t");
  next.Open();
  EXPECT_EQ(next.Fields(0).AsString(), "25");
}

}  // namespace
}  // namespace lumbrix
