#pragma once

#include <memory>
#include <string>

#include "ui/wizards/SourceSetController.h"

namespace lumbrix::ui {

class TSessionUIFactory;

// One source file: the source controller of the source type does the work, on the source
// area's package.
class T1ItemSourceSetController : public TSourceSetController {
 public:
  T1ItemSourceSetController(const TSessionUIFactory& factory, const std::string& sourceType);
  ~T1ItemSourceSetController() override;

  void SetOptions(TDataConvertModel* options) override;
  TSourceController& SourceController() const override { return *FSourceController; }

 protected:
  void InitUIForSubControllers() override;

 private:
  std::unique_ptr<TSourceController> FSourceController;
};

}  // namespace lumbrix::ui
