#pragma once

#include <string>
#include <vector>

namespace lumbrix {

// Collects the files of a folder that match a file mask, optionally with its sub-folders
// (depth first, after the files of each folder). Within a folder, names come in byte order,
// so that the items of a set keep one order on every machine.
class TFolderScanner {
 public:
  void Reset();
  // Ends with "/" (added when missing).
  void SetFolder(const std::string& folder);
  // For example "*.json"; several masks may be given separated by ";".
  void SetMask(const std::string& mask) { FMask = mask; }
  void SetRecursive(bool flag) { FRecursive = flag; }
  // A folder that does not exist finds nothing.
  void Scan();

  int Count() const { return FCount; }
  // Full path of the first non-empty file found; empty when there is none.
  const std::string& FirstFile() const { return FFirstFile; }
  // Full paths of all files found, empty ones included, in scan order.
  const std::vector<std::string>& Files() const { return FFiles; }

  // "*" and "?" wildcards, letter case ignored.
  static bool MatchesMask(const std::string& name, const std::string& mask);

 private:
  void ScanFolder(const std::string& folder, const std::string& extension);
  bool Accepts(const std::string& name, const std::string& extension) const;

  std::string FFolder;
  std::string FMask;
  bool FRecursive = false;
  // A first file of 0 bytes is never taken: the structure is read from the first file.
  bool FAcceptEmptyFirst = false;
  int FCount = 0;
  std::string FFirstFile;
  std::vector<std::string> FFiles;
};

}  // namespace lumbrix
