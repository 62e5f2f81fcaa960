#include "ui/framework/BalloonHint.h"

#include <QToolTip>

namespace lumbrix::ui {

void TBalloonHint::ShowHint(QWidget* control, const QString& text, int milliseconds) {
  FText = text;
  FControl = control;
  if (!control->isVisible()) {
    return;
  }
  // Right-down: the bubble's corner at the control's lower right quarter.
  const QPoint at = control->mapToGlobal(QPoint(control->width() * 3 / 4, control->height()));
  QToolTip::showText(at, text, control, QRect(), milliseconds);
}

void TBalloonHint::HideHint() {
  FText.clear();
  if (FControl && QToolTip::isVisible()) {
    QToolTip::hideText();
  }
}

}  // namespace lumbrix::ui
