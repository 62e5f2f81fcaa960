#pragma once

#include <string>

#include "support/Db2Rig.h"

namespace lumbrix::test {

// Runs one SQL text on the rig's PostgreSQL server through psql as the rig's superuser,
// beside the program under test (for example to end its session from the server's side).
// Returns psql's unaligned, tuples-only output without the last line break; raises
// std::runtime_error with psql's messages when it fails.
std::string RunRigSql(const TDb2Rig& rig, const std::string& sql);

}  // namespace lumbrix::test
