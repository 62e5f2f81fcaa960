#pragma once

#include <functional>

#include "ui/framework/WizardDlg.h"

namespace lumbrix::ui {

// Base of the run pages. The wizard connects the four handlers: OnStop (stop the run),
// OnSaveSession (the save dialog; true when the session file exists afterwards),
// OnCloseQuery (may the page close; asks to save a changed session) and OnView (show the
// target's data). RunStarted and RunFinished frame every run.
//
// Closing the page asks OnCloseQuery first, unless the wizard closes it from another page.
class TConvertDlg : public TWizardDlg {
  Q_OBJECT
 public:
  using TWizardDlg::TWizardDlg;

  void SetOnStop(std::function<void()> handler) { FOnStop = std::move(handler); }
  void SetOnSaveSession(std::function<bool()> handler) { FOnSaveSession = std::move(handler); }
  void SetOnCloseQuery(std::function<bool()> handler) { FOnCloseQuery = std::move(handler); }
  void SetOnView(std::function<void()> handler) { FOnView = std::move(handler); }

  virtual void RunStarted() {}
  virtual void RunFinished() {}

 protected:
  void closeEvent(QCloseEvent* event) override;

  void DoStop() {
    if (FOnStop)
      FOnStop();
  }
  bool DoSaveSession() { return FOnSaveSession ? FOnSaveSession() : false; }
  bool DoCloseQuery() { return FOnCloseQuery ? FOnCloseQuery() : true; }
  void DoView() {
    if (FOnView)
      FOnView();
  }

 private:
  std::function<void()> FOnStop;
  std::function<bool()> FOnSaveSession;
  std::function<bool()> FOnCloseQuery;
  std::function<void()> FOnView;
};

}  // namespace lumbrix::ui
