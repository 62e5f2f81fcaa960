/*
 * Keeps the folder settings of a file set, turns them into a list of files, and moves files after
 * a conversion. LoadFromIni reads the settings and ends in Refresh. Refresh resets the
 * TFolderScanner, gives it the folder, mask and recursion, scans, and rebuilds FItemNames so that
 * item i is the relative form of Files()[i]. SelectItem, IndexOfItem and GetFirstItem work on the
 * scanner's full paths, and ToRelative and ToAbsolute convert between those paths and the shown
 * names. AfterConvert moves converted files through MoveFileNoReplace.
 */
#include "source/text/FolderChoiceOptions.h"

#include <filesystem>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/StrUtils.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// Strips every leading '/': "//2020/a.json" gives "2020/a.json", and a name made only of slashes
// gives empty text.
std::string DropLeadingSlashes(const std::string& name) {
  const std::size_t start = name.find_first_not_of('/');
  return start == std::string::npos ? std::string() : name.substr(start);
}

// Never replaces an existing file (a plain rename would); across file systems the file is
// copied and then removed. Returns why the move failed, empty when it succeeded.
std::string MoveFileNoReplace(const std::string& from, const std::string& to) {
  std::error_code ec;
  // symlink_status does not follow links, so a link at the target counts as an existing target,
  // even one that points nowhere.
  if (fs::exists(fs::symlink_status(to, ec)))
    return "the target exists";
  fs::rename(from, to, ec);
  if (!ec)
    return {};
  // Only a move between file systems falls back to copying; any other rename error is returned as
  // it stands.
  if (ec != std::errc::cross_device_link)
    return ec.message();
  // copy_options::none makes copy_file fail on an existing target, so the fallback does not
  // replace files either.
  if (!fs::copy_file(from, to, fs::copy_options::none, ec) || ec)
    return ec ? ec.message() : "the copy failed";
  if (!fs::remove(from, ec) || ec)
    return "copied, but the original stays: " + (ec ? ec.message() : "it is gone");
  return {};
}

}  // namespace

void TFolderChoiceOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  // Folder paths are written through their TStoredPath, which is given the ini as well as the
  // path.
  ini.WriteString(section, "DataFolder", FStoredDataFolder.ToStore(ini, FDataFolder));
  ini.WriteBool(section, "Recursive", FRecursive);
  ini.WriteString(section, "Filter", FFilter);
  ini.WriteBool(section, "MoveFiles", FMoveFiles);
  ini.WriteString(section, "MoveToFolder", FStoredMoveToFolder.ToStore(ini, FMoveToFolder));
}

void TFolderChoiceOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  FDataFolder = FStoredDataFolder.Load(ini, ini.ReadString(section, "DataFolder", ""));
  FRecursive = ini.ReadBool(section, "Recursive", false);
  FFilter = ini.ReadString(section, "Filter", "");
  // An empty or missing "Filter" falls back to the older "Ext" key: "json" gives "*.json", while
  // an empty value or "all" (compared with SameText) gives "*.*".
  if (FFilter.empty()) {
    const std::string ext = ini.ReadString(section, "Ext", "");
    FFilter = ext.empty() || SameText(ext, "all") ? "*.*" : "*." + ext;
  }
  FMoveFiles = ini.ReadBool(section, "MoveFiles", false);
  FMoveToFolder = FStoredMoveToFolder.Load(ini, ini.ReadString(section, "MoveToFolder", ""));
  Refresh();
}

bool TFolderChoiceOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  // SameClassAs gives null for an object of another class, which makes the result false.
  return o && FDataFolder == o->FDataFolder && FFilter == o->FFilter && FRecursive == o->FRecursive;
}

void TFolderChoiceOptions::Refresh() {
  // The scanner appends to its list and its count, so without Reset a second Refresh would list
  // every file twice.
  FScanner.Reset();
  FScanner.SetFolder(FDataFolder);
  FScanner.SetMask(FFilter);
  FScanner.SetRecursive(FRecursive);
  // No folder means no files, not the file system's root.
  if (!FDataFolder.empty())
    FScanner.Scan();
  // Rebuilt in the scanner's order, so FItemNames[i] is the relative name of Files()[i].
  FItemNames.clear();
  FItemNames.reserve(FScanner.Files().size());
  for (const std::string& file : FScanner.Files())
    FItemNames.push_back(ToRelative(file));
}

std::string TFolderChoiceOptions::ToRelative(const std::string& name) const {
  // With folder "/data", "/data/2020/jan.json" gives "2020/jan.json".
  const std::size_t pos = name.find(FDataFolder);
  if (pos == std::string::npos)
    return name;
  return DropLeadingSlashes(name.substr(pos + FDataFolder.size()));
}

std::string TFolderChoiceOptions::ToAbsolute(const std::string& name) const {
  // A name that already contains the folder comes back unchanged, and so does every name while no
  // folder is set. With folder "/data", "2020/jan.json" gives "/data/2020/jan.json".
  if (FDataFolder.empty() || name.find(FDataFolder) != std::string::npos)
    return name;
  std::string folder = FDataFolder;
  if (folder.back() != '/')
    folder += '/';
  return folder + DropLeadingSlashes(name);
}

std::string TFolderChoiceOptions::NoFirstItemReason() const {
  const std::string mask = "the file mask \"" + FFilter + "\"";
  std::error_code ec;
  // The checks go from the setting to the folder and then to its files, so the first check that
  // fails names the cause.
  if (FDataFolder.empty())
    return "No data folder is set to look for files matching " + mask + ".";
  if (!fs::is_directory(FDataFolder, ec))
    return "The data folder " + FDataFolder + " does not exist (" + mask + ").";
  const std::string where =
      "the data folder " + FDataFolder + (FRecursive ? " and its sub-folders" : "");
  // Count() includes empty files, so when it is above 0 the matches exist but none of them was
  // taken as the first file.
  if (FScanner.Count() == 0)
    return "No file in " + where + " matches " + mask + ".";
  return "Every file in " + where + " that matches " + mask + " is empty.";
}

void TFolderChoiceOptions::SelectItem(TSourceOptions& sourceOptions, int index) {
  // A reference dynamic_cast throws std::bad_cast when the options are not TFileSourceOptions.
  auto& fileOptions = dynamic_cast<TFileSourceOptions&>(sourceOptions);
  fileOptions.AddFileNameColumn = FFileNameAsColumn;
  fileOptions.FileNameWithoutExt = FWithoutExt;
  const auto& files = FScanner.Files();
  if (index < 0 || static_cast<std::size_t>(index) >= files.size())
    throw ELumbrixError("Item index out of range: " + std::to_string(index) + " of " +
                        std::to_string(files.size()) + " files in " + FDataFolder);
  fileOptions.SetSourceFile(ToAbsolute(files[static_cast<std::size_t>(index)]));
}

int TFolderChoiceOptions::IndexOfItem(const std::string& name) const {
  // Takes a relative or a full name. The comparison with the scanned paths is exact, and -1 means
  // no match.
  const std::string path = ToAbsolute(name);
  const auto& files = FScanner.Files();
  for (std::size_t i = 0; i < files.size(); ++i)
    if (files[i] == path)
      return static_cast<int>(i);
  return -1;
}

std::string TFolderChoiceOptions::ItemTitle(const std::string& name) const {
  std::string title = ToRelative(name);
  const std::size_t dot = title.rfind('.');
  const std::size_t slash = title.rfind('/');
  // Only a dot after the last '/' starts an extension: "v1.2/jan" keeps its whole name, while
  // "2020/jan.json" loses ".json".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    title.erase(dot);
  return title;
}

std::vector<TAfterConvertFailure> TFolderChoiceOptions::AfterConvert(
    const std::vector<std::string>& succeeded) {
  std::vector<TAfterConvertFailure> failures;
  if (!FMoveFiles)
    return failures;
  for (const std::string& path : succeeded) {
    // Only the file name is kept, so sub-folders are not rebuilt. "/data/a/x.json" and
    // "/data/b/x.json" both aim at "<MoveToFolder>/x.json", and the second move fails because the
    // target exists.
    const std::string target = FMoveToFolder + "/" + fs::path(path).filename().string();
    TLog::GetLogger("Global").Debug("Move file " + path + " to " + target);
    const std::string reason = MoveFileNoReplace(path, target);
    if (!reason.empty())
      failures.push_back({path, "Can not move file " + path + " to " + target + ": " + reason});
  }
  return failures;
}

}  // namespace lumbrix
