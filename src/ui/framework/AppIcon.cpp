#include "ui/framework/AppIcon.h"

// The icon's resource lives in a static library, whose unreferenced objects the linker drops;
// initialising it by name keeps it. Q_INIT_RESOURCE must be used outside any namespace.
static void InitAppIconResource() {
  Q_INIT_RESOURCE(AppIcon);
}

namespace lumbrix::ui {

QIcon LumbrixIcon() {
  static const bool initialised = (InitAppIconResource(), true);
  (void)initialised;
  return QIcon::fromTheme("lumbrix", QIcon(":/lumbrix/lumbrix.png"));
}

}  // namespace lumbrix::ui
