/*
 * Runs SQL through a TDBQuery on the given connection, either executing a statement or opening a
 * query and reading its first field as text.
 */
#include "support/DBTestSupport.h"

#include "db/access/DBQuery.h"

namespace lumbrix::test {

void Exec(TDBConnection& connection, const std::string& sql) {
  TDBQuery query(&connection);
  query.SetParamCheck(false);
  query.SetSQL(sql);
  query.Execute();
}

std::string Scalar(TDBConnection& connection, const std::string& sql) {
  TDBQuery query(&connection);
  query.SetSQL(sql);
  query.Open();
  return query.Fields(0).AsString();
}

}  // namespace lumbrix::test
