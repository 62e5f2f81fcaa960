#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace lumbrix::ui {

// A short reminder shown in a bubble below and to the right of a control, gone after a
// while or when hidden.
class TBalloonHint : public QObject {
  Q_OBJECT

 public:
  explicit TBalloonHint(QObject* parent = nullptr) : QObject(parent) {}

  // `milliseconds` after which the bubble goes by itself. Nothing shows for a control that is
  // not on screen, but the text is kept.
  void ShowHint(QWidget* control, const QString& text, int milliseconds);
  void HideHint();
  // The text of the last ShowHint, until HideHint.
  const QString& Text() const { return FText; }

 private:
  QString FText;
  QPointer<QWidget> FControl;
};

}  // namespace lumbrix::ui
