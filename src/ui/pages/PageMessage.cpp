/*
 * Routes page messages to the installed shower, else the installed sink, else a message box over
 * the parent's window; the setters swap the process-wide function and return the previous one.
 */
#include "ui/pages/PageMessage.h"

#include <QMessageBox>
#include <QWidget>

#include <utility>

namespace lumbrix::ui {

namespace {

TPageMessageShower& Shower() {
  static TPageMessageShower shower;
  return shower;
}

TPageMessageSink& Sink() {
  static TPageMessageSink sink;
  return sink;
}

}  // namespace

void ShowPageMessage(QWidget* parent, const QString& message) {
  // An empty std::function converts to false, so only an installed shower is called.
  if (const TPageMessageShower& shower = Shower()) {
    shower(parent, message);
    return;
  }
  if (const TPageMessageSink& sink = Sink()) {
    sink(message);
    return;
  }
  QMessageBox::information(parent ? parent->window() : nullptr, "Lumbrix", message);
}

TPageMessageShower SetPageMessageShower(TPageMessageShower shower) {
  return std::exchange(Shower(), std::move(shower));
}

TPageMessageSink SetPageMessageSink(TPageMessageSink sink) {
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace lumbrix::ui
