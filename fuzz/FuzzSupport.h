#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Helpers shared by the fuzz targets.
namespace lumbrix::fuzz {

// Stops the fuzzer on a broken invariant so that the input is kept as a finding.
inline void Check(bool condition) {
  if (!condition)
    std::abort();
}

// A fresh scratch file name for every input, the previous one removed: the file caches tell
// versions apart by modification time and size, and the fuzzer rewrites files faster than
// the file system's clock ticks.
inline std::string FuzzFileName(const std::string& tag) {
  static std::uint64_t serial = 0;
  static std::string previous;
  if (!previous.empty())
    std::remove(previous.c_str());
  previous = "/tmp/lumbrix-fuzz-" + tag + "-" + std::to_string(::getpid()) + "-" +
             std::to_string(++serial);
  return previous;
}

}  // namespace lumbrix::fuzz
