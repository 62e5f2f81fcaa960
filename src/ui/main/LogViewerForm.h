#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace lumbrix::ui {

// "Log": the debug memory log of this run.
class TLogViewerForm : public QDialog {
  Q_OBJECT
 public:
  explicit TLogViewerForm(QWidget* parent = nullptr);
  QString Text() const;

 private:
  QPlainTextEdit* FMemo = nullptr;
};

}  // namespace lumbrix::ui
