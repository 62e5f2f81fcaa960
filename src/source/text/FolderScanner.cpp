/*
 * Lists the files of a folder that fit a mask. Scan takes an extension from the mask and passes it
 * to ScanFolder. ScanFolder sorts each folder's entries, appends the matches to FFiles and FCount,
 * and picks the first suitable file; when the scan is recursive, it then goes into the
 * sub-folders. Reset must come before a new scan, because both lists only grow.
 */
#include "source/text/FolderScanner.h"

#include <algorithm>
#include <filesystem>

#include "base/StrUtils.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// Matches one pattern against the whole name, with '?' taking any single character. After a
// mismatch, the last '*' seen takes one more character and matching resumes just after that star.
// For "a.b.json" against "*.json", the '.' at position 1 matches first, the match fails at 'b',
// and the star grows until it covers "a.b".
bool WildcardMatch(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || AsciiLower(mask[m]) == AsciiLower(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  // Stars at the end match an empty rest, so "data" fits "data*".
  while (m < mask.size() && mask[m] == '*')
    ++m;
  return m == mask.size();
}

std::string ExtensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

void TFolderScanner::Reset() {
  FCount = 0;
  FFirstFile.clear();
  FFiles.clear();
}

void TFolderScanner::SetFolder(const std::string& folder) {
  FFolder = folder;
  if (FFolder.empty() || FFolder.back() != '/')
    FFolder += '/';
}

bool TFolderScanner::MatchesMask(const std::string& name, const std::string& mask) {
  for (const std::string& piece : SplitString(mask, ';')) {
    // Blanks around each ';'-separated piece are dropped: "*.json; *.csv" gives "*.json" and
    // "*.csv".
    const std::string pattern = Trim(piece);
    if (WildcardMatch(name, pattern))
      return true;
    // As on the platform the masks come from, "*.*" also takes names without a dot.
    if (EndsText(".*", pattern) && name.find('.') == std::string::npos &&
        WildcardMatch(name, std::string_view(pattern).substr(0, pattern.size() - 2)))
      return true;
  }
  return false;
}

bool TFolderScanner::Accepts(const std::string& name, const std::string& extension) const {
  // Names containing "DS_Store" are never taken. Besides fitting the mask, the name's extension
  // (from its last dot) must equal the extension of the mask, compared exactly, unless that
  // extension is ".*".
  if (name.find("DS_Store") != std::string::npos || !MatchesMask(name, FMask))
    return false;
  return extension == ".*" || ExtensionOf(name) == extension;
}

void TFolderScanner::Scan() {
  ScanFolder(FFolder, ExtensionOf(FMask));
}

void TFolderScanner::ScanFolder(const std::string& folder, const std::string& extension) {
  std::vector<std::string> files, folders;
  std::error_code ec;
  // An error opening or reading the folder ends the loop, so a missing folder adds nothing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      // A link to a folder could lead back up the tree; only real sub-folders are entered.
      if (!it->is_symlink(typeError))
        folders.push_back(name);
    } else if (Accepts(name, extension)) {
      files.push_back(name);
    }
  }
  // std::sort on strings orders by bytes, so upper-case names come before lower-case ones.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const std::string& name : files) {
    const std::string path = folder + name;
    ++FCount;
    FFiles.push_back(path);
    if (FFirstFile.empty()) {
      std::error_code sizeError;
      const auto size = fs::file_size(path, sizeError);
      // A file whose size cannot be read is not taken as the first file.
      if (FAcceptEmptyFirst || (!sizeError && size > 0))
        FFirstFile = path;
    }
  }
  if (!FRecursive)
    return;
  for (const std::string& name : folders)
    ScanFolder(folder + name + "/", extension);
}

}  // namespace lumbrix
