/*
 * Wraps the source options that the factory makes for a source type, either for one file or for
 * every item of a folder choice. The one-file set passes each call straight to its options. The
 * many-file set loads its choice first, then points the shared options at the choice's first item
 * and reads its structure. SelectItem later moves those same options to another item.
 */
#include "session/SourceSetOptions.h"

#include "base/Errors.h"
#include "session/SessionObjectFactory.h"

namespace lumbrix {

// FSourceType is declared before FSourceOptions, so it is already filled when the factory reads it
// here.
TSourceSetOptions::TSourceSetOptions(TConvertSessionObjectFactory& factory, std::string sourceType)
    : FSourceType(std::move(sourceType)), FSourceOptions(factory.NewSourceOptions(FSourceType)) {}

TSourceSetOptions::~TSourceSetOptions() = default;

void T1ItemSourceSetOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  FSourceOptions->SaveToIni(ini, section);
}

void T1ItemSourceSetOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  FSourceOptions->LoadFromIni(ini, section);
  // Loading only restores settings; Refresh then reads column names and sample rows from the
  // loaded source, and any reader error leaves this call.
  FSourceOptions->Refresh();
}

bool T1ItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  return o && FSourceOptions->SameAs(*o->FSourceOptions);
}

void T1ItemSourceSetOptions::GetSourceName(std::string& text) const {
  FSourceOptions->GetSourceName(text);
}

TNItemSourceSetOptions::TNItemSourceSetOptions(TConvertSessionObjectFactory& factory,
                                               std::string baseSourceType, std::string setType)
    : TSourceSetOptions(factory, std::move(baseSourceType)),
      FSetType(std::move(setType)),
      FChoice(factory.NewSourceSetChoiceOptions(FSourceType)) {
  // Replaces the source options' default of SetType1To1 with this set's type.
  FSourceOptions->SetType = FSetType;
}

TNItemSourceSetOptions::~TNItemSourceSetOptions() = default;

void TNItemSourceSetOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  FChoice->SaveToIni(ini, section);
  FSourceOptions->SaveToIni(ini, section);
}

void TNItemSourceSetOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  FChoice->LoadFromIni(ini, section);
  // Files of older versions hold settings of a single file here that do not fit a set.
  if (FSetType != "SetTypeNTo1" ||
      ReadFileText(ini.FileName()).find("MapColumns=") != std::string::npos)
    FSourceOptions->LoadFromIni(ini, section);
  // The structure is read from the first item: without one there is no source to read.
  if (FChoice->GetFirstItem().empty())
    throw ELumbrixError(FChoice->NoFirstItemReason());
  // The first item becomes the options' file, and Refresh reads its column names and sample rows.
  FSourceOptions->SetSourceFileEx(FChoice->GetFirstItem());
  FSourceOptions->Refresh();
}

bool TNItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  return o && FChoice->SameAs(*o->FChoice) && FSourceOptions->SameAs(*o->FSourceOptions);
}

// Only the choice is rescanned; the source options keep the structure of the item they last read.
void TNItemSourceSetOptions::Refresh() {
  FChoice->Refresh();
}

std::vector<TAfterConvertFailure> TNItemSourceSetOptions::AfterConvert(
    const std::vector<std::string>& succeeded) {
  return FChoice->AfterConvert(succeeded);
}

void TNItemSourceSetOptions::SelectItem(int index) {
  FChoice->SelectItem(*FSourceOptions, index);
  // In SetTypeNToN without MapColumns, the previous item's column selection is dropped before the
  // new item's structure is read, so it is not carried over.
  if (FSetType == "SetTypeNToN" && !FSourceOptions->MapColumns)
    FSourceOptions->ClearSelection();
  FSourceOptions->Refresh();
}

int TNItemSourceSetOptions::GetItemCount() const {
  return FChoice->GetItemCount();
}

void TNItemSourceSetOptions::GetSourceName(std::string& text) const {
  text = FChoice->GetRootName();
}

}  // namespace lumbrix
