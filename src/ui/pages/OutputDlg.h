#pragma once

#include "ui/framework/ConvertDlg.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace lumbrix::ui {

// The run page of a one-file import: the progress of the run (notice line, bar, percentage,
// message line, throughput) over the output memo, and the buttons "Back", "Stop", "Close",
// "Save Session" and "View"; "Open Bad File" appears when a run left rows in a bad-row file.
//
// During a run only "Stop" is enabled; the page cannot be closed until the run has
// returned (a "Close" pressed after "Stop" closes it then).
class TOutputDlg : public TConvertDlg {
  Q_OBJECT
 public:
  explicit TOutputDlg(QWidget* parent = nullptr);

  void RunStarted() override;
  void RunFinished() override;
  bool Running() const { return FRunning; }

  QPushButton* StopButton() const { return FBtnStop; }
  QPushButton* CloseButton() const { return FBtnClose; }
  QPushButton* SaveSessionButton() const { return FBtnSaveSession; }
  QPushButton* ViewButton() const { return FBtnView; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The work area's layout; the many-files page puts its file progress on top.
  QVBoxLayout* WorkLayout() const { return FWorkLayout; }

 private:
  void BuildProgress();
  void BuildButtons();
  void StopClicked();

  QVBoxLayout* FWorkLayout = nullptr;
  QLabel* FLblNotify = nullptr;
  QProgressBar* FPbConvert = nullptr;
  QLabel* FLblPercent = nullptr;
  QLabel* FLblMessage = nullptr;
  QLabel* FLblSpeed = nullptr;
  QPlainTextEdit* FMemOutput = nullptr;
  QPushButton* FBtnStop = nullptr;
  QPushButton* FBtnClose = nullptr;
  QPushButton* FBtnSaveSession = nullptr;
  QPushButton* FBtnView = nullptr;
  QPushButton* FBtnOpenBadFile = nullptr;
  bool FRunning = false;
  bool FCloseWhenFinished = false;
};

}  // namespace lumbrix::ui
