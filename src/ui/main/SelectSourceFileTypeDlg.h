#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;

namespace lumbrix::ui {

// "Select Convert Type": where the file of a one-file import comes from ("File" or "Url").
// The "Format" group is there for kinds with several formats; this program hides it.
class TSelectSourceFileTypeDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TSelectSourceFileTypeDlg(QWidget* parent = nullptr);

  void SetFormatVisible(bool visible);
  // Selects the first origin; called before each use.
  void Reset();
  // "File" or "Url".
  QString SelectedOrigin() const;
  void SelectOrigin(int index);

 private:
  QGroupBox* FFormat = nullptr;
  QGroupBox* FFrom = nullptr;
  QButtonGroup* FFromButtons = nullptr;
};

}  // namespace lumbrix::ui
