#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/IniFile.h"
#include "base/IniPaths.h"
#include "base/RttiUtil.h"

namespace lumbrix {

// Base of every option object of a session: it writes its keys into one INI section, reads
// them back, compares itself with another object of its kind and describes itself for the
// debug log.
//
// The INI object handed to SaveToIni belongs to the caller, who decides when the keys reach
// the disk (a whole session is written with one UpdateFile). Loading goes through TMyIniFile,
// so long values come back whole.
class TDataConvertModel : public TObject {
 public:
  virtual void SaveToIni(TIniFile& ini, const std::string& section) = 0;
  virtual void LoadFromIni(const TIniFile& ini, const std::string& section) = 0;
  // Equal in every saved setting; objects of other classes are never equal.
  virtual bool SameAs(const TDataConvertModel& other) const = 0;
  // Brings derived state up to date after loading and before converting.
  virtual void Refresh() {}
  virtual void GetDescription(std::string& text) const;

  // One-object conveniences: the keys reach the disk before SaveToFile returns.
  void SaveToFile(const std::string& fileName, const std::string& section);
  void LoadFromFile(const std::string& fileName, const std::string& section);

  // "Load", "Unload", "Import", "Export" or "Convert" after the first of the section headers
  // "[load]", "[unload]", "[import]", "[export]", "[convert]" (in that priority, any letter
  // case) found anywhere in the file's text; empty text when none is there or the file cannot
  // be read.
  static std::string GetSessionSection(const std::string& fileName);
};

// Entries joined with "|"; an entry holding "|" itself cannot be told apart afterwards.
std::string JoinIniList(const std::vector<std::string>& entries);
// Splits a stored list at every "|", keeping the piece after the last one ("a|b|" gives
// three entries, the last empty). Entries are not trimmed one by one.
std::vector<std::string> SplitIniList(std::string_view value);
// Reads a list key into `list`; an empty or missing value leaves the list as it was.
// Returns whether the list was replaced.
bool ReadIniList(const TIniFile& ini, std::string_view section, std::string_view key,
                 std::vector<std::string>& list);

// The key's value, or the older key's when the key is missing or empty.
std::string ReadIniStringFallback(const TIniFile& ini, std::string_view section,
                                  std::string_view key, std::string_view olderKey);

// A path read from a session file: relative paths are taken against the session file's
// folder (see ResolveIniPath).
inline std::string ResolveSessionPath(const TIniFile& ini, const std::string& path) {
  return ResolveIniPath(ini, path);
}

// A path key of a session file as it stood when loaded. Saving writes the stored text back
// (a relative path stays relative, so the session can move again) as long as it still names
// the path in memory from the file being written; otherwise the path in memory is written.
class TStoredPath {
 public:
  // Resolves the text read from the file.
  std::string Load(const TIniFile& ini, const std::string& text);
  // The text to write for `current`.
  std::string ToStore(const TIniFile& ini, const std::string& current) const;

 private:
  std::string FStored;
  std::string FResolved;
};

// The whole text of a file, empty when it cannot be read.
std::string ReadFileText(const std::string& fileName);

// The comparisons of the option objects: the same class, then the typed fields.
template <class T>
const T* SameClassAs(const T& self, const TDataConvertModel& other) {
  const T* typed = dynamic_cast<const T*>(&other);
  if (typed == nullptr || typeid(*typed) != typeid(self))
    return nullptr;
  return typed;
}

}  // namespace lumbrix
