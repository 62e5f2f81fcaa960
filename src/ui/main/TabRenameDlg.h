#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace lumbrix::ui {

// "Rename Tab Name": the current caption of a tab and an edit for the new one.
class TTabRenameDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TTabRenameDlg(QWidget* parent = nullptr);

  void SetCurrentName(const QString& name);
  QString NewName() const;
  QLineEdit* Edit() const { return FEdit; }

 private:
  QLabel* FCurrent = nullptr;
  QLineEdit* FEdit = nullptr;
};

}  // namespace lumbrix::ui
