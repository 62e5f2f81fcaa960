/*
 * Drops all five status handlers so no observer is reached afterwards.
 */
#include "session/ConvertStatus.h"

namespace lumbrix {

void TConvertStatus::ClearEvents() {
  OnError = nullptr;
  OnMessage = nullptr;
  OnStart = nullptr;
  OnEnd = nullptr;
  OnProgress = nullptr;
}

}  // namespace lumbrix
