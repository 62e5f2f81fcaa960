#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

#include "ui/framework/ExecuteController.h"
#include "ui/pages/ProgressConvertOutputer.h"

class QPushButton;

namespace lumbrix {
class TConvertSessionExecutor;
}

namespace lumbrix::ui {

class TConvertExecuteUIPackage;

// Runs a one-file session from its run page: owns the executor and the interactive
// outputer that writes into the page's progress controls and output memo. Main thread only;
// the run pumps the window's events between rows, which is how "Stop" reaches Stop.
class TConvertSessionExecuteController : public TExecuteController {
 public:
  TConvertSessionExecuteController();
  ~TConvertSessionExecuteController() override;

  // Not owned; also handed to the executor.
  void SetSession(TConvertSession* session) override;
  // Checks the database connections, then runs the session; false when a check failed or
  // an error escaped the run.
  bool Run() override;
  void Stop() override;
  bool Running() const { return FRunning; }

  // Bad-row files the last run left behind, in run order.
  const QStringList& BadFiles() const { return FBadFiles; }

  TProgressConvertOutputer& Outputer() { return *FOutputer; }
  TConvertSessionExecutor& Executor() { return *FExecutor; }

  // The application title after "Stop".
  static constexpr const char* kStopTitle = "LumbrixConvert Stop";

  // Opens a bad-row file for the user; the default hands it to the desktop. Tests replace it.
  using TFileOpener = std::function<void(const QString& fileName)>;
  static void SetFileOpener(TFileOpener opener);

 protected:
  void InitView() override;
  // Wires the outputer to the package's controls; the many-files controller adds its
  // per-file display first.
  void AttachOutputer(TConvertExecuteUIPackage& package);

 private:
  // Asks the logon of each database in use to check its connection (reconnecting once).
  static bool CheckConnections();
  void NoteBadFile();
  void ShowBadFileButton();
  void OpenBadFile();

  std::unique_ptr<TProgressConvertOutputer> FOutputer;
  std::unique_ptr<TConvertSessionExecutor> FExecutor;
  TConvertSession* FSession = nullptr;
  QPushButton* FBtnOpenBadFile = nullptr;
  QStringList FBadFiles;
  QString FTitleBeforeStop;
  bool FStopped = false;
  bool FRunning = false;
};

}  // namespace lumbrix::ui
