/*
 * Builds a session's destination side around the destination options that the factory makes for
 * the destination type. The one-item form hands saving, loading, comparison and the destination
 * name straight to those options. The set form also has the factory build a container for the type
 * name with "Set" appended, and saves and loads that container before the options, into the same
 * section.
 */
#include "session/DestSetOptions.h"

#include "session/SessionObjectFactory.h"

namespace lumbrix {

TDestSetOptions::TDestSetOptions(TConvertSessionObjectFactory& factory, std::string destType)
    : FDestType(std::move(destType)), FDestOptions(factory.NewDestOptions(FDestType)) {}

TDestSetOptions::~TDestSetOptions() = default;

void T1ItemDestSetOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  FDestOptions->SaveToIni(ini, section);
}

void T1ItemDestSetOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  FDestOptions->LoadFromIni(ini, section);
  FDestOptions->Refresh();
}

bool T1ItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  return o && FDestOptions->SameAs(*o->FDestOptions);
}

void T1ItemDestSetOptions::GetDestName(std::string& text) const {
  FDestOptions->GetDestName(text);
}

TNItemDestSetOptions::TNItemDestSetOptions(TConvertSessionObjectFactory& factory,
                                           std::string baseDestType)
    : TDestSetOptions(factory, baseDestType),
      FContain(factory.NewDestSetContainOptions(baseDestType + "Set")) {}

TNItemDestSetOptions::~TNItemDestSetOptions() = default;

void TNItemDestSetOptions::SaveToIni(TIniFile& ini, const std::string& section) {
  FContain->SaveToIni(ini, section);
  FDestOptions->SaveToIni(ini, section);
}

// Unlike the one-item form, nothing is refreshed after loading.
void TNItemDestSetOptions::LoadFromIni(const TIniFile& ini, const std::string& section) {
  FContain->LoadFromIni(ini, section);
  FDestOptions->LoadFromIni(ini, section);
}

bool TNItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = SameClassAs(*this, other);
  return o && FContain->SameAs(*o->FContain) && FDestOptions->SameAs(*o->FDestOptions);
}

void TNItemDestSetOptions::GetDestName(std::string& text) const {
  FDestOptions->GetDestName(text);
}

}  // namespace lumbrix
