#include "app/Startup.h"

#include "app/Log.h"
#include "source/SourceClasses.h"

namespace lumbrix {

void RunUnitStartup() {
  static bool done = false;
  if (done)
    return;
  done = true;
  TDebugHelper::Initialize();
  RegisterSourceClasses();
}

}  // namespace lumbrix
