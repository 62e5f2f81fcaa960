#pragma once

#include <memory>
#include <string>
#include <vector>

#include "session/ConvertItem.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/MruList.h"
#include "session/RunOptions.h"
#include "session/SessionObjectFactory.h"
#include "session/SourceSetOptions.h"

namespace lumbrix {

// A task that is saved to and loaded from a session file.
class TTaskSession : public TObject {
 public:
  // Remembers the name, keeps the file's previous content as name + ".bak" (a failed copy
  // is ignored) and puts the name on top of the most-recently-used list.
  virtual void SaveToFile(const std::string& fileName);
  // Remembers the name and puts it on top of the most-recently-used list.
  virtual void LoadFromFile(const std::string& fileName);
  virtual bool SameAs(const TTaskSession& other) const = 0;
  // Writes every option object into the file without the bookkeeping of SaveToFile.
  virtual void SaveModels(const std::string& fileName) = 0;
  virtual bool IsBlank() const = 0;
  virtual std::unique_ptr<TTaskSession> NewSameKind() const = 0;
  virtual void GetDescription(std::string& text) const = 0;

  void ApplyFileSetting(const TSessionFileSetting& setting);
  // True without a file, or when the file on disk differs from this session (or can no
  // longer be loaded).
  bool IsModified() const;
  // The file name, else the description.
  void GetDisplayName(std::string& text) const;

  const std::string& FileName() const { return FFileName; }
  const std::string& Filter() const { return FFilter; }
  const std::string& DefaultExt() const { return FDefaultExt; }
  const std::string& SectionName() const { return FSectionName; }
  const TMruList& MruList() const { return FMruList; }

 protected:
  TMruList FMruList;
  std::string FFilter;
  std::string FDefaultExt;
  std::string FSectionName;
  std::string FFileName;
  // Off for the reference copy that IsModified loads: comparing is no use of the file.
  bool FRecordInMru = true;
};

// One configured import: the convert type, the source set, the destination set, the item
// map, the rows selection and the run settings, in that order, all written into one INI
// section; and the convert item that the executor works on.
//
// Built only by the session object factory, which must outlive the session.
class TConvertSession : public TTaskSession {
 public:
  TConvertSession(TConvertSessionObjectFactory& factory,
                  std::unique_ptr<TConvertTypeOptions> convertTypeOptions);
  ~TConvertSession() override;

  // Bookkeeping, then all option objects in one atomic write.
  void SaveToFile(const std::string& fileName) override;
  // Each option object reads its keys and refreshes itself (the source structure is read,
  // so a missing source fails the load). A missing "ConvertType" comes from the extension.
  void LoadFromFile(const std::string& fileName) override;
  void SaveModels(const std::string& fileName) override;
  bool SameAs(const TTaskSession& other) const override;
  bool IsBlank() const override;
  std::unique_ptr<TTaskSession> NewSameKind() const override;
  // "From : " + source name + CR LF + "To : " + destination name.
  void GetDescription(std::string& text) const override;

  int GetItemCount() const;
  // Makes item `index` (from 0) current and fills the convert item. Raises "Log File can
  // not set to Source Data File." when the run's log file is the item's source file.
  void ConfigOne(int index);
  bool IsReady() const;
  void AfterConvertOne(int index);
  void GetItemSourceName(std::string& text) const;
  void GetItemDestName(std::string& text) const;
  TConvertItem& GetConvertItem() { return *FConvertItem; }

  TConvertTypeOptions& ConvertTypeOptions() const { return *FConvertTypeOptions; }
  TSourceSetOptions& SourceSetOptions() const { return *FSourceSetOptions; }
  TDestSetOptions& DestSetOptions() const { return *FDestSetOptions; }
  TItemMapOptions& ItemMapOptions() const { return *FItemMapOptions; }
  TConvertRowsSelectOptions& RowsSelectOptions() const { return *FRowsSelectOptions; }
  TConvertMiscOptions& MiscOptions() const { return *FMiscOptions; }
  const std::vector<std::unique_ptr<TDataConvertModel>>& Models() const { return FModels; }
  TConvertSessionObjectFactory& Factory() const { return FFactory; }

 private:
  void EnsureSectionName();

  TConvertSessionObjectFactory& FFactory;
  std::vector<std::unique_ptr<TDataConvertModel>> FModels;
  TConvertTypeOptions* FConvertTypeOptions = nullptr;
  TSourceSetOptions* FSourceSetOptions = nullptr;
  TDestSetOptions* FDestSetOptions = nullptr;
  TItemMapOptions* FItemMapOptions = nullptr;
  TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
  TConvertMiscOptions* FMiscOptions = nullptr;
  std::unique_ptr<TConvertItem> FConvertItem;
};

}  // namespace lumbrix
