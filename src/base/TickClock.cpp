/*
 * Reads the steady clock, converting time since its epoch into fractional milliseconds.
 */
#include "base/TickClock.h"

#include <chrono>

namespace lumbrix {

double GetTickMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace lumbrix
