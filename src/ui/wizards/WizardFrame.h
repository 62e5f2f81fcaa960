#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace lumbrix::ui {

// The frame every import wizard runs in: a page area with Back, Next and Cancel below.
// Until pages are added it only says what the wizard will do.
class TWizardFrame : public QDialog {
  Q_OBJECT
 public:
  TWizardFrame(const QString& title, const QString& note, QWidget* parent = nullptr);

  QPushButton* BackButton() const { return FBack; }
  QPushButton* NextButton() const { return FNext; }
  QPushButton* CancelButton() const { return FCancel; }
  QString Note() const;

 private:
  QLabel* FNote = nullptr;
  QPushButton* FBack = nullptr;
  QPushButton* FNext = nullptr;
  QPushButton* FCancel = nullptr;
};

}  // namespace lumbrix::ui
