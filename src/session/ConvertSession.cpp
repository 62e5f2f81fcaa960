#include "session/ConvertSession.h"

#include <sys/stat.h>

#include <filesystem>

#include "base/IniFile.h"
#include "base/Log.h"
#include "base/SafeFile.h"

namespace lumbrix {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// TTaskSession

void TTaskSession::SaveToFile(const std::string& fileName) {
  FFileName = fileName;
  // The backup is replaced whole or not at all: copying over it in place would leave a cut
  // copy when the disk fills, and the older backup would be gone with it. It takes the
  // session file's permissions (a file that holds a password stays private in its copy),
  // and a link planted at its name is replaced, never followed. A backup that cannot be
  // made does not stop the save.
  try {
    struct stat st {};
    const auto previous = ReadFileIfExists(fileName);
    if (previous && ::stat(fileName.c_str(), &st) == 0) {
      const bool holdsPassword = IniTextHoldsPassword(*previous);
      WriteCopyFile(fileName + ".bak", *previous, st.st_mode & (holdsPassword ? 0700 : 0777));
      // A file of an earlier version, open to others, is closed even when the save that
      // follows changes no byte of it.
      if (holdsPassword && (st.st_mode & 077) != 0)
        ::chmod(fileName.c_str(), st.st_mode & 0700);
    }
  } catch (const std::exception& e) {
    TLog::GetLogger("Global").Debug("Cannot back up session file: " + std::string(e.what()));
  }
  if (FRecordInMru)
    FMruList.Add(fileName);
}

void TTaskSession::LoadFromFile(const std::string& fileName) {
  FFileName = fileName;
  if (FRecordInMru)
    FMruList.Add(fileName);
}

void TTaskSession::ApplyFileSetting(const TSessionFileSetting& setting) {
  FMruList.SetKey("Software\\Corvane\\Lumbrix\\" + setting.ListName);
  FFilter = setting.Filter;
  FDefaultExt = setting.DefaultExt;
  FSectionName = setting.SectionName;
}

bool TTaskSession::IsModified() const {
  if (FFileName.empty())
    return true;
  try {
    std::unique_ptr<TTaskSession> saved = NewSameKind();
    saved->FRecordInMru = false;
    saved->LoadFromFile(FFileName);
    return !SameAs(*saved);
  } catch (const std::exception& e) {
    // A file that no longer loads is no record of this session.
    TLog::GetLogger("Global").Debug("IsModified: " + std::string(e.what()));
    return true;
  }
}

void TTaskSession::GetDisplayName(std::string& text) const {
  if (FFileName.empty())
    GetDescription(text);
  else
    text = FFileName;
}

// ---------------------------------------------------------------------------------------
// TConvertSession

TConvertSession::TConvertSession(TConvertSessionObjectFactory& factory,
                                 std::unique_ptr<TConvertTypeOptions> convertTypeOptions)
    : FFactory(factory) {
  FConvertTypeOptions = convertTypeOptions.get();
  std::unique_ptr<TSourceSetOptions> sourceSet = factory.NewSourceSetOptions(*FConvertTypeOptions);
  std::unique_ptr<TDestSetOptions> destSet = factory.NewDestSetOptions(*FConvertTypeOptions);
  std::unique_ptr<TItemMapOptions> itemMap = factory.NewItemMapOptions(*FConvertTypeOptions);
  auto rowsSelect = std::make_unique<TConvertRowsSelectOptions>();
  auto misc = std::make_unique<TConvertMiscOptions>();
  itemMap->SetSourceSet(sourceSet.get());
  itemMap->SetDestSet(destSet.get());
  FSourceSetOptions = sourceSet.get();
  FDestSetOptions = destSet.get();
  FItemMapOptions = itemMap.get();
  FRowsSelectOptions = rowsSelect.get();
  FMiscOptions = misc.get();
  FModels.push_back(std::move(convertTypeOptions));
  FModels.push_back(std::move(sourceSet));
  FModels.push_back(std::move(destSet));
  FModels.push_back(std::move(itemMap));
  FModels.push_back(std::move(rowsSelect));
  FModels.push_back(std::move(misc));
  FConvertItem = std::make_unique<TConvertItem>();
}

TConvertSession::~TConvertSession() {
  // The item map knows the sets; it goes before them.
  while (!FModels.empty())
    FModels.pop_back();
}

void TConvertSession::EnsureSectionName() {
  if (FSectionName.empty())
    FSectionName = "Convert";
}

void TConvertSession::SaveToFile(const std::string& fileName) {
  TTaskSession::SaveToFile(fileName);
  SaveModels(fileName);
}

void TConvertSession::SaveModels(const std::string& fileName) {
  EnsureSectionName();
  // One write for the whole session: no half-written file after a crash, one flush.
  TIniFile ini(fileName);
  ini.SetAutoUpdate(false);
  for (const auto& model : FModels)
    model->SaveToIni(ini, FSectionName);
  ini.UpdateFile();
}

void TConvertSession::LoadFromFile(const std::string& fileName) {
  TTaskSession::LoadFromFile(fileName);
  EnsureSectionName();
  TMyIniFile ini(fileName);
  for (const auto& model : FModels) {
    model->LoadFromIni(ini, FSectionName);
    model->Refresh();
  }
  // Missing type keys are filled in as the factory chose the kind, so that the session
  // describes itself (and saves) as what it is.
  TConvertTypeOptions& type = *FConvertTypeOptions;
  if (type.ConvertType.empty())
    type.ConvertType =
        !type.SourceType.empty() && !type.DestType.empty()
            ? type.SourceType + "To" + type.DestType
            : FFactory.GetConvertTypeOfExtension(fs::path(fileName).extension().string());
  if (type.SourceType.empty() || type.DestType.empty()) {
    TConvertTypeOptions copy;
    copy.Clone(type);
    type.Clone(copy);
  }
}

bool TConvertSession::SameAs(const TTaskSession& other) const {
  const auto* o = dynamic_cast<const TConvertSession*>(&other);
  if (!o || o->FModels.size() != FModels.size())
    return false;
  for (std::size_t i = 0; i < FModels.size(); ++i)
    if (!FModels[i]->SameAs(*o->FModels[i]))
      return false;
  return true;
}

bool TConvertSession::IsBlank() const {
  if (!FFileName.empty())
    return false;
  std::string dest;
  FDestSetOptions->GetDestName(dest);
  return dest.empty() || GetItemCount() == 0;
}

std::unique_ptr<TTaskSession> TConvertSession::NewSameKind() const {
  return FFactory.NewSession(*FConvertTypeOptions->Clone());
}

void TConvertSession::GetDescription(std::string& text) const {
  std::string source, dest;
  FSourceSetOptions->GetSourceName(source);
  FDestSetOptions->GetDestName(dest);
  text = "From : " + source + "\r\nTo : " + dest;
}

int TConvertSession::GetItemCount() const {
  return FItemMapOptions->GetItemCount();
}

void TConvertSession::ConfigOne(int index) {
  FItemMapOptions->ConfigOne(index);
  TLogger& global = TLog::GetLogger("Global");
  std::string text;
  for (const auto& model : FModels) {
    model->GetDescription(text);
    global.Debug(text);
  }
  TSourceOptions& source = FSourceSetOptions->GetSourceOptions();
  FConvertItem->Configure(&source, &FDestSetOptions->GetDestOptions(), FRowsSelectOptions,
                          FMiscOptions, GetItemCount() > 1);
  if (const auto* file = dynamic_cast<const TFileSourceOptions*>(&source)) {
    std::string sourceName;
    file->GetSourceName(sourceName);
    if (!FMiscOptions->LogFile.empty() && FMiscOptions->LogFile == sourceName)
      throw ELumbrixError("Log File can not set to Source Data File.");
  }
}

bool TConvertSession::IsReady() const {
  return FDestSetOptions->GetDestOptions().NeedConvert();
}

void TConvertSession::AfterConvertOne(int index) {
  FItemMapOptions->AfterConvertOne(index);
}

void TConvertSession::GetItemSourceName(std::string& text) const {
  FSourceSetOptions->GetSourceOptions().GetItemName(text);
}

void TConvertSession::GetItemDestName(std::string& text) const {
  FDestSetOptions->GetDestOptions().GetItemName(text);
}

}  // namespace lumbrix
