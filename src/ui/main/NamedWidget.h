#pragma once

#include <QString>
#include <QWidget>

namespace lumbrix::ui {

// Gives a control its design name and its caption (without the mnemonic marks) as the
// accessible name, so screen readers and tests find it by what the user reads.
template <typename TWidget>
TWidget* Named(TWidget* widget, const QString& objectName, const QString& caption) {
  widget->setObjectName(objectName);
  widget->setAccessibleName(QString(caption).remove('&').trimmed());
  return widget;
}

}  // namespace lumbrix::ui
