#pragma once

#include <memory>
#include <string>

#include "session/DataConvertModel.h"
#include "session/DestOptions.h"

namespace lumbrix {

class TConvertSessionObjectFactory;

// The destination side of a session. Owns the destination options, which the factory builds
// for the destination type.
class TDestSetOptions : public TDataConvertModel {
 public:
  TDestSetOptions(TConvertSessionObjectFactory& factory, std::string destType);
  ~TDestSetOptions() override;

  virtual void GetDestName(std::string& text) const = 0;

  const std::string& DestType() const { return FDestType; }
  TDestOptions& GetDestOptions() const { return *FDestOptions; }

 protected:
  std::string FDestType;
  std::unique_ptr<TDestOptions> FDestOptions;
};

// One destination: every operation goes to the destination options.
class T1ItemDestSetOptions : public TDestSetOptions {
 public:
  using TDestSetOptions::TDestSetOptions;

  void SaveToIni(TIniFile& ini, const std::string& section) override;
  // Loads the destination options, then refreshes them.
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  void GetDestName(std::string& text) const override;
};

// The container of a set destination (one destination per item). No class of this kind is
// registered in this program, so a set destination fails while its session is built.
class TDestSetContainOptions : public TDataConvertModel {};

// A set destination: builds its container through the factory, which raises for every
// destination type of this program.
class TNItemDestSetOptions : public TDestSetOptions {
 public:
  TNItemDestSetOptions(TConvertSessionObjectFactory& factory, std::string baseDestType);
  ~TNItemDestSetOptions() override;

  void SaveToIni(TIniFile& ini, const std::string& section) override;
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  void GetDestName(std::string& text) const override;

 private:
  std::unique_ptr<TDestSetContainOptions> FContain;
};

}  // namespace lumbrix
