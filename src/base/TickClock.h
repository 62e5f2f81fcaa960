#pragma once

namespace lumbrix {

// Milliseconds of a monotonic clock (the tick counter); only differences are meaningful.
double GetTickMs();

}  // namespace lumbrix
