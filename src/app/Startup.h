#pragma once

namespace lumbrix {

// The start-up work of the program's own parts, in order: logger registry and debug memory
// log, the database import setting, the source-side caches, the class registrations. Runs
// once; later calls do nothing.
void RunUnitStartup();

}  // namespace lumbrix
