/*
 * Sets up the desktop side of the program. DesktopHooks fills the hooks the core calls for errors,
 * logon and session prompts, the batch file dialog, event processing and windows made by class
 * name. InstallInteractiveMode adds a runner that checks for a display, builds the Qt application
 * with its main window and runs the event loop. Error reporting falls back to standard error
 * whenever no Qt application instance exists.
 */
#include "ui/main/InteractiveMode.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/UserInterface.h"
#include "base/Errors.h"
#include "ui/dialogs/CreateTableDlg.h"
#include "ui/dialogs/LogonBatchFileCreateDlg.h"
#include "ui/framework/AppIcon.h"
#include "ui/logon/LogonForms.h"
#include "ui/main/MainForm.h"
#include "ui/main/UserPrompts.h"

namespace lumbrix::ui {

namespace {

// Routes errors that escape an event handler to the application's exception handler
// instead of letting them unwind through Qt.
class TLumbrixApplication : public QApplication {
 public:
  using QApplication::QApplication;
  // Every event passes through notify, so a std::exception from any handler is caught here and
  // reported, and the event then counts as not handled.
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      if (TApp::Exists())
        TApp::GetApp().HandleException(e.what());
    }
    return false;
  }
};

// A variable set to an empty string counts the same as one that is missing.
bool HasEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Errors before the Qt application exists (a failed start) or after it is gone have no
// window to appear in.
void ShowError(const std::string& message) {
  if (!QApplication::instance()) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return;
  }
  QMessageBox::critical(QApplication::activeWindow(), "Lumbrix", QString::fromStdString(message));
}

int RunDesktop(TLumbrin& app, int& argc, char** argv) {
  // Checked before QApplication is built; exit code 2 is returned instead of opening any window.
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "%s: the desktop program needs a display (set DISPLAY); to run unattended "
                 "give name=value parameters (see --help)\n",
                 app.AppName().c_str());
    return 2;
  }
  // The subclass rather than QApplication, so that notify catches escaping errors for the whole
  // run.
  TLumbrixApplication qtApp(argc, argv);
  QApplication::setApplicationName("Lumbrix");
  QApplication::setApplicationDisplayName("Lumbrix");
  QApplication::setWindowIcon(LumbrixIcon());
  auto mainForm = std::make_unique<TMainForm>();
  mainForm->show();
  const int exitCode = QApplication::exec();
  // The main window is destroyed while qtApp still exists, before qtApp leaves scope at the
  // return.
  mainForm.reset();
  return exitCode;
}

}  // namespace

bool HasDisplay() {
  // QT_QPA_PLATFORM counts too, so a platform such as offscreen can run without X11 or Wayland.
  return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY") || HasEnv("QT_QPA_PLATFORM");
}

TUserInterfaceHooks DesktopHooks() {
  TUserInterfaceHooks hooks;
  hooks.ErrorReporter = ShowError;
  // Before a Qt application exists, title and errors are joined into one text for standard error.
  hooks.ExceptionReporter = [](const std::string& title, const std::string& errors) {
    if (QApplication::instance())
      ShowExceptionReport(title, errors);
    else
      ShowError(title + "\n" + errors);
  };
  // The prompts live as long as the process: the core may ask them until it ends.
  static TMessageBoxLogonPrompts logonPrompts;
  static TMessageBoxSessionPrompt sessionPrompt;
  hooks.LogonPrompts = &logonPrompts;
  hooks.SessionPrompt = &sessionPrompt;
  hooks.BatchFileDialog = ShowLogonBatchFileDialog;
  // Lets long work in the core run pending events so the windows keep painting and responding.
  hooks.ProcessMessages = [] { QCoreApplication::processEvents(); };
  AppendLogonWindowClasses(hooks.WindowClasses);
  AppendCreateTableWindowClass(hooks.WindowClasses);
  return hooks;
}

void InstallInteractiveMode(int& argc, char** argv) {
  TUserInterfaceHooks hooks = DesktopHooks();
  // argc is captured by reference and argv by value; the runner may be called after this function
  // returns.
  hooks.InteractiveRunner = [&argc, argv](TLumbrin& app) { return RunDesktop(app, argc, argv); };
  InstallUserInterface(hooks);
}

}  // namespace lumbrix::ui
