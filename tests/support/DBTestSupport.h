#pragma once

#include <string>

namespace lumbrix {
class TDBConnection;
}

namespace lumbrix::test {

// Runs a statement that returns no rows; parameters are not looked for (":" stays text).
void Exec(TDBConnection& connection, const std::string& sql);
// The first field of the first row of a query, as text.
std::string Scalar(TDBConnection& connection, const std::string& sql);

}  // namespace lumbrix::test
