#pragma once

#include <QIcon>
#include <QString>

namespace lumbrix::ui {

// The freedesktop icon of that name where the desktop's theme has it, else the style's
// nearest picture, so that a desktop without an icon theme still shows pictures.
QIcon ThemeIcon(const QString& name);

}  // namespace lumbrix::ui
