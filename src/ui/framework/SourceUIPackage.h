#pragma once

#include <string>

#include "ui/framework/UIPackage.h"

namespace lumbrix::ui {

// Package of a source page. The source kind tells whether the page picks its own file
// ("SetType1To1") or shows a file that another page chose ("SetTypeNTo1", "SetTypeNToN").
class TSourceUIPackage : public TPartUIPackage {
 public:
  const std::string& SourceKind() const { return FSourceKind; }
  void SetSourceKind(const std::string& kind) { FSourceKind = kind; }
  bool PicksOwnFile() const { return FSourceKind == "SetType1To1"; }

 private:
  std::string FSourceKind = "SetType1To1";
};

}  // namespace lumbrix::ui
