#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace lumbrix::ui {

// How a wizard page tells the user why it refused or what it could not do: a message box
// over the page, unless a sink was installed (tests record the texts instead).
using TPageMessageSink = std::function<void(const QString& text)>;

void ShowPageMessage(QWidget* parent, const QString& text);
// Installs a sink for every page of the process; returns the one it replaces.
TPageMessageSink SetPageMessageSink(TPageMessageSink sink);

}  // namespace lumbrix::ui
