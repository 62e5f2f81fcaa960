#include <gtest/gtest.h>

#include "db/access/DBTypes.h"

namespace lumbrix {
namespace {

// Which driver failures say that the connection itself is gone, and which that the server
// rolled the transaction back. The rig shows psqlODBC's
// answer end to end (tests/reliability/ConnectionLossTest.cpp); DB2 CLI's states and codes
// are only checked here.
TEST(ConnectionLostStateTest, StatesAndCodesOfALostConnectionOrTransaction) {
  struct Case {
    const char* State;
    int Native;
    bool Lost;
    bool RolledBack;
  };
  const Case cases[] = {
      {"08S01", 35, true, false},      // psqlODBC: communication link failure
      {"08003", -99999, true, false},  // DB2 CLI: connection is closed
      {"08001", -30081, true, false},  // DB2: SQL30081N communication error
      {"40003", -99999, true, false},  // DB2 CLI: statement completion unknown
      {"HYT01", 0, true, false},       // connection timeout
      {"57P01", 0, true, false},       // PostgreSQL: administrator ended the session
      {"55032", -1224, true, false},   // DB2: SQL1224N, the agent was ended (FORCE APPLICATION)
      {"HY000", 8, false, false},      // a general error: the connection is asked instead
      {"23505", 1, false, false},      // duplicate key: a bad row
      {"22018", -420, false, false},   // invalid character value: a bad row
      {"40001", -911, false, true},    // DB2 SQL0911N: deadlock or timeout, rolled back
      {"40P01", 0, false, true},       // PostgreSQL: deadlock detected
      {"40000", 0, false, true},       // transaction rollback
      {"HYT00", 0, false, false},      // statement timeout
      {"", 19, false, false},          // SQLite's constraint failure carries no state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.State) + " " + std::to_string(c.Native));
    const EDBError error("message", c.State, c.Native);
    EXPECT_EQ(error.IsConnectionLost(), c.Lost);
    EXPECT_EQ(error.IsTransactionRolledBack(), c.RolledBack);
  }
}

}  // namespace
}  // namespace lumbrix
