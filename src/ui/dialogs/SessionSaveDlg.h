#pragma once

#include <QDialog>

#include <string>

#include "session/SessionPrompt.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace lumbrix::ui {

// The "Save Session" dialog: the session file's name (typed, or chosen in a file dialog with
// the session's filter and extension), the session's description, and "OK", "Cancel" and
// "Save && Make Batch File". The name is checked by the caller (TSessionSaver), which shows
// the dialog again after a refusal.
class TSessionSaveDlg : public QDialog {
  Q_OBJECT

 public:
  TSessionSaveDlg(const TSessionSaveRequest& request, QWidget* parent = nullptr);

  void SetFileName(const std::string& fileName);
  std::string FileName() const;
  // What the user pressed; Cancel also when the window was closed.
  TSessionSaveChoice Choice() const { return FChoice; }

  // Shows the dialog modally; fileName holds the entered name on the way in and out.
  static TSessionSaveChoice Ask(QWidget* parent, const TSessionSaveRequest& request,
                                std::string& fileName);

 private:
  void Browse();
  void Finish(TSessionSaveChoice choice);

  TSessionSaveRequest FRequest;
  TSessionSaveChoice FChoice = TSessionSaveChoice::Cancel;
  QLabel* FLblDescription = nullptr;
  QLineEdit* FEdtFileName = nullptr;
  QToolButton* FBtnBrowse = nullptr;
  QPushButton* FBtnOK = nullptr;
  QPushButton* FBtnCancel = nullptr;
  QPushButton* FBtnSaveAndMakeBatch = nullptr;
};

}  // namespace lumbrix::ui
