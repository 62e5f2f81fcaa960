#pragma once

#include <string>
#include <vector>

namespace lumbrix {

// A plain text file with one file path per line.
class TWorkspace {
 public:
  // Every line, empty ones included (a run reports them as missing session files).
  static std::vector<std::string> ReadFileNames(const std::string& fileName);
  // The names that are not empty, one per line.
  static void WriteFileNames(const std::string& fileName, const std::vector<std::string>& names);
};

}  // namespace lumbrix
