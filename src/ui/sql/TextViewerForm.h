#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace lumbrix::ui {

// Shows a long cell value (a memo's text, a binary value as hexadecimal) read-only.
class TTextViewerForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTextViewerForm(QWidget* parent = nullptr);
  void SetText(const QString& text);
  QString Text() const;
  // Sets the text and shows the form modally.
  void ShowText(const QString& text);

 private:
  QPlainTextEdit* FMemLog;
};

}  // namespace lumbrix::ui
