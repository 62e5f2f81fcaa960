#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lumbrix {
class TLogonBatchOptions;
}

namespace lumbrix::ui {

// The "Create Batch File" dialog: the session, log and batch file names, the logon of each
// database the batch run will use (password masked), and "OK", "Cancel" and
// "Create && Schedule Task". The options are not owned; they must outlive the dialog.
class TLogonBatchFileCreateDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TLogonBatchFileCreateDlg(TLogonBatchOptions& options, QWidget* parent = nullptr);

  // Also proposes the log and batch file names beside it.
  void SetSessionFile(const std::string& sessionFile);

  // Tells the user a message; tests replace it. The default is an information box.
  using TMessenger = std::function<void(QWidget* parent, const QString& text)>;
  static void SetMessenger(TMessenger messenger);

 private:
  QWidget* BuildLogonPanel(const char* name, const std::string& kindText,
                           const std::string& logonText);
  QLineEdit* AddFileRow(QGridLayout* grid, int row, const QString& caption, const char* editName,
                        const char* buttonName);
  void BrowseSessionFile();
  void BrowseLogFile();
  void BrowseBatchFile();
  // Validates and writes; false after a message (the dialog stays open).
  bool Create();
  void Ok();
  void CreateAndScheduleTask();

  TLogonBatchOptions& FOptions;
  QLineEdit* FEdtSessionFile = nullptr;
  QLineEdit* FEdtLogFile = nullptr;
  QLineEdit* FEdtBatchFile = nullptr;
  QPushButton* FBtnOK = nullptr;
  QPushButton* FBtnCancel = nullptr;
  QPushButton* FBtnCreateAndSchedule = nullptr;
};

// Shows the dialog modally over the active window with the session file preset (when given).
void ShowLogonBatchFileDialog(TLogonBatchOptions& options, const std::string& sessionFile);

}  // namespace lumbrix::ui
