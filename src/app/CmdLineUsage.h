#pragma once

namespace lumbrix {

// What "--help" prints: how to start the program, every parameter the command line accepts,
// the exit codes. A refused argument gets it too, on standard error.
const char* CommandLineUsage();

}  // namespace lumbrix
