#pragma once

#include <vector>

#include "session/SessionPrompt.h"

namespace lumbrix::ui {

class TDataConvertController;

// The top-level controllers of a session (not owned), as the save/load agent sees them.
class TConvertSessionFormMapper : public TSessionFormMapper {
 public:
  void Add(TDataConvertController* controller) { FControllers.push_back(controller); }

  void LoadSessionOptions();
  void SaveSessionOptions();
  // Stops at the first refusing controller.
  bool Validate();

  void CopyToSession() override { SaveSessionOptions(); }
  void CopyFromSession() override { LoadSessionOptions(); }
  bool ValidatePages() override { return Validate(); }

 private:
  std::vector<TDataConvertController*> FControllers;
};

}  // namespace lumbrix::ui
