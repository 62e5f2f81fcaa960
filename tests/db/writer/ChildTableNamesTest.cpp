// The names of child tables and their columns: the kind's letter case, and long names cut to
// DB2's 128 bytes with a hash that keeps them apart and the same from run to run.
#include "db/writer/ChildTableNames.h"

#include <gtest/gtest.h>

#include <string>

#include "app/Startup.h"
#include "db/factory/DBObjectFactory.h"
#include "db/tablecreate/TableCreator.h"

namespace lumbrix {
namespace {

TEST(ChildTableNamesTest, NamesFollowTheKindsLetterCase) {
  RunUnitStartup();
  const std::unique_ptr<TTableCreator> db2 = TDBObjectFactory::CreateTableCreator("DB2");
  const std::unique_ptr<TTableCreator> sqlite = TDBObjectFactory::CreateTableCreator("Sqlite");
  EXPECT_EQ(TChildTableNames(db2.get()).TableName("orders", "items[].lots"), "ORDERS_ITEMS_LOTS");
  EXPECT_EQ(TChildTableNames(sqlite.get()).TableName("Orders", "customer.phones"),
            "Orders_customer_phones");
  EXPECT_EQ(TChildTableNames(db2.get()).ColumnName("dims.w"), "DIMS_W");
  EXPECT_EQ(TChildTableNames(db2.get()).RootColumn("id"), "ROOT_ID");
  // Nothing is cleaned away: statements quote every name.
  EXPECT_EQ(TChildTableNames(sqlite.get()).TableName("T", "a \"b\"; c"), "T_a \"b\"; c");
}

TEST(ChildTableNamesTest, LongNamesAreCutWithAStableHash) {
  const std::string head(130, 'a');
  const std::string one = TChildTableNames::Limit(head + "_one");
  const std::string two = TChildTableNames::Limit(head + "_two");
  EXPECT_EQ(one.size(), TChildTableNames::kMaxNameBytes);
  EXPECT_NE(one, two);
  EXPECT_EQ(one, TChildTableNames::Limit(head + "_one"));
  EXPECT_EQ(one.substr(0, 119), head.substr(0, 119));
  EXPECT_EQ(TChildTableNames::Limit(std::string(128, 'x')), std::string(128, 'x'));

  // A multi-byte character is never cut in two: "é" is two bytes, ending at byte 120.
  const std::string accented = std::string(118, 'a') + "\xC3\xA9" + std::string(20, 'b');
  const std::string cut = TChildTableNames::Limit(accented);
  EXPECT_EQ(cut.substr(0, 119), std::string(118, 'a') + "_");
  EXPECT_LE(cut.size(), TChildTableNames::kMaxNameBytes);
}

}  // namespace
}  // namespace lumbrix
