#pragma once

#include <string>
#include <vector>

#include "session/SourceSetOptions.h"
#include "source/text/FolderScanner.h"

namespace lumbrix {

// The folder choice of a file set: the folder, mask and recursion of the scan, the item
// names of the files found, and the move of successfully imported files after a run.
class TFolderChoiceOptions : public TSourceSetChoiceOptions {
 public:
  // "DataFolder", "Recursive", "Filter", "MoveFiles", "MoveToFolder".
  void SaveToIni(TIniFile& ini, const std::string& section) override;
  // Older files without "Filter" give "*." + their "Ext" ("*.*" for "all" or none).
  // Relative folders are taken against the session file's folder. Ends with a scan.
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  // Folder, mask and recursion; the move settings are not compared.
  bool SameAs(const TDataConvertModel& other) const override;
  // Scans the folder again.
  void Refresh() override;

  // The part after the data folder, without leading "/"; other names unchanged.
  std::string ToRelative(const std::string& name) const override;
  std::string ToAbsolute(const std::string& name) const override;
  std::string GetFirstItem() const override { return FScanner.FirstFile(); }
  // Names the folder and the mask: the folder is missing, nothing matches, or every file
  // that matches is empty.
  std::string NoFirstItemReason() const override;
  int GetItemCount() const override { return FScanner.Count(); }
  void SelectItem(TSourceOptions& sourceOptions, int index) override;
  int IndexOfItem(const std::string& name) const override;
  const std::vector<std::string>& GetItems() const override { return FItemNames; }
  std::string GetRootName() const override { return FDataFolder; }
  // The relative name without its final extension ("2020/jan.json" gives "2020/jan").
  std::string ItemTitle(const std::string& name) const override;
  // With MoveFiles set, moves each file into MoveToFolder. A file whose move fails (the
  // target exists, the folder is missing) stays where it is and is returned with
  // "Can not move file <path> to <target>: <reason>"; nothing is raised.
  std::vector<TAfterConvertFailure> AfterConvert(
      const std::vector<std::string>& succeeded) override;

  std::string FDataFolder;
  std::string FFilter;
  bool FRecursive = false;
  bool FFileNameAsColumn = false;
  bool FWithoutExt = false;
  bool FMoveFiles = false;
  std::string FMoveToFolder;

  const TFolderScanner& Scanner() const { return FScanner; }

 private:
  TStoredPath FStoredDataFolder;
  TStoredPath FStoredMoveToFolder;
  std::vector<std::string> FItemNames;
  TFolderScanner FScanner;
};

}  // namespace lumbrix
