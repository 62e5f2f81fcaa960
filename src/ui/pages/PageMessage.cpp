#include "ui/pages/PageMessage.h"

#include <QMessageBox>
#include <QWidget>

namespace lumbrix::ui {

namespace {

TPageMessageShower& Shower() {
  static TPageMessageShower shower;
  return shower;
}

}  // namespace

void ShowPageMessage(QWidget* parent, const QString& message) {
  if (const TPageMessageShower& shower = Shower()) {
    shower(parent, message);
    return;
  }
  QMessageBox::information(parent ? parent->window() : nullptr, "Lumbrix", message);
}

TPageMessageShower SetPageMessageShower(TPageMessageShower shower) {
  TPageMessageShower previous = std::move(Shower());
  Shower() = std::move(shower);
  return previous;
}

}  // namespace lumbrix::ui
