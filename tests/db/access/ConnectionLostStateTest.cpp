#include <gtest/gtest.h>

#include "db/access/DBTypes.h"

namespace lumbrix {
namespace {

// Which driver failures say that the connection itself is gone. The rig shows psqlODBC's
// answer end to end (tests/reliability/ConnectionLossTest.cpp); DB2 CLI's states and codes
// are only checked here.
TEST(ConnectionLostStateTest, StatesAndCodesOfALostConnection) {
  struct Case {
    const char* State;
    int Native;
    bool Lost;
  };
  const Case cases[] = {
      {"08S01", 35, true},      // psqlODBC: communication link failure
      {"08003", -99999, true},  // DB2 CLI: connection is closed
      {"08001", -30081, true},  // DB2: SQL30081N communication error
      {"40003", -99999, true},  // DB2 CLI: statement completion unknown
      {"HYT01", 0, true},       // connection timeout
      {"57P01", 0, true},       // PostgreSQL: administrator ended the session
      {"55032", -1224, true},   // DB2: SQL1224N, the agent was ended (FORCE APPLICATION)
      {"HY000", 8, false},      // a general error: the connection is asked instead
      {"23505", 1, false},      // duplicate key: a bad row
      {"22018", -420, false},   // invalid character value: a bad row
      {"40001", -911, false},   // deadlock or timeout: not a lost connection
      {"HYT00", 0, false},      // statement timeout
      {"", 19, false},          // SQLite's constraint failure carries no state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.State) + " " + std::to_string(c.Native));
    EXPECT_EQ(EDBError("message", c.State, c.Native).IsConnectionLost(), c.Lost);
  }
}

}  // namespace
}  // namespace lumbrix
