#pragma once

namespace lumbrix {

// Registers the logon options, helpers and dictionaries of the kinds "DB2" and "Sqlite" in
// the class registry under GetDBClassName(kind, suffix). Runs once; later calls do nothing.
void RegisterDBKindClasses();

}  // namespace lumbrix
