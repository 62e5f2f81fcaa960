#pragma once

#include <memory>
#include <string>
#include <vector>

#include "session/DataConvertModel.h"
#include "session/SourceOptions.h"

namespace lumbrix {

class TConvertSessionObjectFactory;

// An item whose step after the run failed (the move of an imported file), and why.
struct TAfterConvertFailure {
  std::string Item;  // full path
  std::string Message;
};

// The list of items of a file set (the folder choice), seen by the source set.
class TSourceSetChoiceOptions : public TDataConvertModel {
 public:
  virtual std::string ToRelative(const std::string& name) const { return name; }
  virtual std::string ToAbsolute(const std::string& name) const { return name; }
  // Full path of the first non-empty item, empty when there is none.
  virtual std::string GetFirstItem() const = 0;
  // Why there is no first item, naming where the items were looked for.
  virtual std::string NoFirstItemReason() const { return "The file set has no non-empty file."; }
  virtual int GetItemCount() const = 0;
  // Makes item `index` the source of the options.
  virtual void SelectItem(TSourceOptions& sourceOptions, int index) = 0;
  virtual int IndexOfItem(const std::string& name) const = 0;
  // Item names relative to the root.
  virtual const std::vector<std::string>& GetItems() const = 0;
  virtual std::string GetRootName() const = 0;
  virtual std::string ItemTitle(const std::string& name) const { return name; }
  // Called at the end of a run with the full paths of the items that succeeded; returns
  // those whose step after the run failed.
  virtual std::vector<TAfterConvertFailure> AfterConvert(
      const std::vector<std::string>& /*succeeded*/) {
    return {};
  }
};

// The source side of a session: one file, or every file of a folder choice. Owns the
// source options, which the factory builds for the source type.
class TSourceSetOptions : public TDataConvertModel {
 public:
  TSourceSetOptions(TConvertSessionObjectFactory& factory, std::string sourceType);
  ~TSourceSetOptions() override;

  // See TSourceSetChoiceOptions::AfterConvert.
  virtual std::vector<TAfterConvertFailure> AfterConvert(
      const std::vector<std::string>& /*succeeded*/) {
    return {};
  }
  virtual void SelectItem(int index) = 0;
  virtual int GetItemCount() const = 0;
  virtual void GetSourceName(std::string& text) const = 0;

  const std::string& SourceType() const { return FSourceType; }
  // The source options of the current item.
  TSourceOptions& GetSourceOptions() const { return *FSourceOptions; }

 protected:
  std::string FSourceType;
  std::unique_ptr<TSourceOptions> FSourceOptions;
};

// One file: every operation goes to the source options.
class T1ItemSourceSetOptions : public TSourceSetOptions {
 public:
  using TSourceSetOptions::TSourceSetOptions;

  void SaveToIni(TIniFile& ini, const std::string& section) override;
  // Loads the source options and reads the source's structure.
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  void SelectItem(int /*index*/) override {}
  int GetItemCount() const override { return 1; }
  void GetSourceName(std::string& text) const override;
};

// The files of a folder choice, all read with one source options object.
class TNItemSourceSetOptions : public TSourceSetOptions {
 public:
  // `setType` is "SetTypeNTo1" or "SetTypeNToN"; the source options get it too.
  TNItemSourceSetOptions(TConvertSessionObjectFactory& factory, std::string baseSourceType,
                         std::string setType);
  ~TNItemSourceSetOptions() override;

  // The choice's keys, then the source options' keys.
  void SaveToIni(TIniFile& ini, const std::string& section) override;
  // The choice loads and scans; the source options load (for "SetTypeNTo1" only when the
  // file holds "MapColumns=", which every file written by this program does) and read the
  // structure of the first item.
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  // Scans the folder again.
  void Refresh() override;
  std::vector<TAfterConvertFailure> AfterConvert(
      const std::vector<std::string>& succeeded) override;
  void SelectItem(int index) override;
  int GetItemCount() const override;
  // The choice's root: the folder.
  void GetSourceName(std::string& text) const override;

  const std::string& SetType() const { return FSetType; }
  TSourceSetChoiceOptions& GetChoice() const { return *FChoice; }
  int IndexOfItem(const std::string& name) const { return FChoice->IndexOfItem(name); }
  const std::vector<std::string>& GetItems() const { return FChoice->GetItems(); }
  std::string ItemTitle(const std::string& name) const { return FChoice->ItemTitle(name); }

 private:
  std::string FSetType;
  std::unique_ptr<TSourceSetChoiceOptions> FChoice;
};

}  // namespace lumbrix
