#include "session/ConvertStatus.h"

#include <chrono>

namespace lumbrix {

double GetTickMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void TConvertStatus::ClearEvents() {
  OnError = nullptr;
  OnMessage = nullptr;
  OnStart = nullptr;
  OnEnd = nullptr;
  OnProgress = nullptr;
}

}  // namespace lumbrix
