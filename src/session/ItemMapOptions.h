#pragma once

#include <string>

#include "session/DataConvertModel.h"
#include "session/DestSetOptions.h"
#include "session/SourceSetOptions.h"

namespace lumbrix {

// Ties the source set to the destination set: how many items there are, and what happens
// before item i is converted. Knows both sets without owning them.
class TItemMapOptions : public TDataConvertModel {
 public:
  // Nothing is saved or loaded; two maps of one class are always equal.
  void SaveToIni(TIniFile& /*ini*/, const std::string& /*section*/) override {}
  void LoadFromIni(const TIniFile& /*ini*/, const std::string& /*section*/) override {}
  bool SameAs(const TDataConvertModel& other) const override;

  virtual void SetSourceSet(TSourceSetOptions* sourceSet) { FSourceSet = sourceSet; }
  virtual void SetDestSet(TDestSetOptions* destSet) { FDestSet = destSet; }
  virtual int GetItemCount() const { return FSourceSet->GetItemCount(); }
  virtual void ConfigOne(int index) = 0;
  virtual void AfterConvertOne(int /*index*/) {}

 protected:
  TSourceSetOptions* FSourceSet = nullptr;
  TDestSetOptions* FDestSet = nullptr;
};

// One file to one table: every run prepares and finishes its writer itself.
class T1To1ItemMapOptions : public TItemMapOptions {
 public:
  void ConfigOne(int /*index*/) override {}
};

// Many files to one table: item i is selected in the source set, and the destination learns
// whether it is the first or the last item, so that one writer serves all files and the
// table is emptied (replace mode) once, before the first.
class TNTo1ItemMapOptions : public TItemMapOptions {
 public:
  void ConfigOne(int index) override;
};

}  // namespace lumbrix
