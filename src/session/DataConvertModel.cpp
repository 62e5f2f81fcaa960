/*
 * Shared INI plumbing of the session option objects: saving and loading a whole object, finding a
 * session's section by its header text, the "|" list encoding, reading a key with an older
 * fallback, and keeping a path's stored form so that a relative path survives a save.
 */
#include "session/DataConvertModel.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/StrUtils.h"

namespace lumbrix {

void TDataConvertModel::GetDescription(std::string& text) const {
  text = "DataConvertModel class " + ClassName();
}

void TDataConvertModel::SaveToFile(const std::string& fileName, const std::string& section) {
  TIniFile ini(fileName);
  // Auto-update is off, so all keys reach the disk in the single UpdateFile below.
  ini.SetAutoUpdate(false);
  SaveToIni(ini, section);
  ini.UpdateFile();
}

void TDataConvertModel::LoadFromFile(const std::string& fileName, const std::string& section) {
  TMyIniFile ini(fileName);
  LoadFromIni(ini, section);
}

std::string TDataConvertModel::GetSessionSection(const std::string& fileName) {
  // The text is lowercased so the headers match in any case. The first table entry found anywhere
  // wins, not the first header in the file: a file with "[convert]" before "[load]" gives "Load".
  const std::string text = LowerCase(ReadFileText(fileName));
  static const std::pair<const char*, const char*> headers[] = {{"[load]", "Load"},
                                                                {"[unload]", "Unload"},
                                                                {"[import]", "Import"},
                                                                {"[export]", "Export"},
                                                                {"[convert]", "Convert"}};
  for (const auto& [header, section] : headers)
    if (text.find(header) != std::string::npos)
      return section;
  return {};
}

std::string JoinIniList(const std::vector<std::string>& entries) {
  return JoinStrings(entries, "|");
}

std::vector<std::string> SplitIniList(std::string_view value) {
  return SplitString(value, '|');
}

bool ReadIniList(const TIniFile& ini, std::string_view section, std::string_view key,
                 std::vector<std::string>& list) {
  // The INI reader has already trimmed the value as a whole.
  const std::string value = ini.ReadString(section, key, "");
  // An empty value leaves the caller's list unchanged.
  if (value.empty())
    return false;
  list = SplitIniList(value);
  return true;
}

std::string ReadIniStringFallback(const TIniFile& ini, std::string_view section,
                                  std::string_view key, std::string_view olderKey) {
  std::string value = ini.ReadString(section, key, "");
  return value.empty() ? ini.ReadString(section, olderKey, "") : value;
}

std::string TStoredPath::Load(const TIniFile& ini, const std::string& text) {
  FStored = text;
  FResolved = ResolveSessionPath(ini, text);
  return FResolved;
}

std::string TStoredPath::ToStore(const TIniFile& ini, const std::string& current) const {
  // The stored text is kept only when it differed from its resolved form, the path in memory is
  // unchanged, and it still resolves to the same path from the file being written. For example,
  // stored "data.csv" resolved to "/s/data.csv" is still written as "data.csv".
  if (FStored != FResolved && current == FResolved && ResolveSessionPath(ini, FStored) == current)
    return FStored;
  return current;
}

std::string ReadFileText(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  // A file that cannot be opened gives the same empty text as an empty file.
  if (!in)
    return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace lumbrix
