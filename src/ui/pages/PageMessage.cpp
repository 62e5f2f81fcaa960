#include "ui/pages/PageMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <utility>

namespace lumbrix::ui {

namespace {

TPageMessageSink& Sink() {
  static TPageMessageSink sink;
  return sink;
}

}  // namespace

void ShowPageMessage(QWidget* parent, const QString& text) {
  if (Sink()) {
    Sink()(text);
    return;
  }
  QMessageBox::information(parent ? parent->window() : nullptr,
                           QApplication::applicationDisplayName(), text);
}

TPageMessageSink SetPageMessageSink(TPageMessageSink sink) {
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace lumbrix::ui
