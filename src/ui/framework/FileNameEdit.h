#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace lumbrix::ui {

// A file or folder name with a button that opens the file or folder dialog. The text can
// also be typed unless SetTextReadOnly(true), which leaves the dialog as the only way in.
class TFileNameEdit : public QWidget {
  Q_OBJECT
 public:
  enum class TMode { OpenFile, SaveFile, Directory };

  explicit TFileNameEdit(TMode mode = TMode::OpenFile, QWidget* parent = nullptr);

  QString FileName() const;
  // Emits changed() when the text differs.
  void SetFileName(const QString& fileName);
  // "Text (*.a)|*.a|All files (*.*)|*.*" pairs of description and mask, as session settings
  // keep them.
  void SetFilter(const QString& filter);
  void SetTextReadOnly(bool readOnly);
  QLineEdit* LineEdit() const { return FEdit; }
  QToolButton* BrowseButton() const { return FButton; }

  // Qt's filter text for the pairs above.
  static QString ToDialogFilter(const QString& filter);

 signals:
  void changed();

 private:
  void Browse();

  TMode FMode;
  QString FFilter;
  QLineEdit* FEdit = nullptr;
  QToolButton* FButton = nullptr;
};

}  // namespace lumbrix::ui
