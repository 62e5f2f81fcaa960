#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace lumbrix::ui {

// "Database Information": what the application knows about its source and target
// databases, read-only, with a button that copies it.
class TDBInfoDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TDBInfoDlg(QWidget* parent = nullptr);

  // "[Source DB]" and "[Target DB]", each followed by its text and a blank line when it has
  // one.
  static QString BuildText(const QString& sourceInfo, const QString& destInfo);
  QString Text() const;
  void CopyToClipboard();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPlainTextEdit* FMemo = nullptr;
};

}  // namespace lumbrix::ui
