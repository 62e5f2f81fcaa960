#pragma once

#include <memory>
#include <string>

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TSourceSetOptions;
}

namespace lumbrix::ui {

class TDestController;
class TSessionUIFactory;

// Controller of the target area of a session with one target: the target controller of the
// target type does the work, on the target area's package.
class T1ItemDestSetController : public TDataConvertController {
 public:
  T1ItemDestSetController(const TSessionUIFactory& factory, const std::string& destType);
  ~T1ItemDestSetController() override;

  void SetOptions(TDataConvertModel* options) override;
  // The source whose structure the target follows.
  void SetSourceSetOptions(TSourceSetOptions* sourceSet);
  void SourceChanged();
  // Shows the target's data.
  void View();
  TDestController& DestController() const { return *FDestController; }

 protected:
  void InitUIForSubControllers() override;

 private:
  std::unique_ptr<TDestController> FDestController;
};

}  // namespace lumbrix::ui
