#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/StrUtils.h"

namespace lumbrix {

class TDBConvertObjectFactory;
class TDBObjectFactory;
class TSessionObjectFactory;

// The process exit codes of an unattended run, so that a scheduler can tell the outcomes
// apart without reading the log file.
enum class TRunExitCode : int {
  Success = 0,      // every item of every session ended "Success"
  ItemsFailed = 1,  // the run finished, but an item failed or was only partly written
  NothingRan = 2,   // bad parameters, logon failure, a missing or invalid session or
                    // workspace file, a failed SQL script
};

// Receives the run's progress for a person watching it; the log file is not touched.
class TRunProgressDisplay;

// One unattended run from name=value arguments. Its progress goes to the logger "cmdline"
// (at Info and above into the file named by "logfile") for as long as the processor lives.
class TCmdLineProcessor {
 public:
  explicit TCmdLineProcessor(std::vector<std::string> arguments);
  virtual ~TCmdLineProcessor();
  TCmdLineProcessor(const TCmdLineProcessor&) = delete;
  TCmdLineProcessor& operator=(const TCmdLineProcessor&) = delete;

  // Not owned.
  void SetSessionObjectFactory(TSessionObjectFactory* factory) { FSessionObjectFactory = factory; }
  // Not owned; null shows nothing.
  void SetProgressDisplay(TRunProgressDisplay* display) { FProgressDisplay = display; }

  // The whole run; false when it ended on an error.
  bool Execute();
  int ExitCode() const { return static_cast<int>(FExitCode); }

  const TNameValueList& Params() const { return FParams; }
  // The trimmed value of the first argument of that name (any letter case).
  std::string Param(const std::string& name) const { return Trim(FParams.Value(name)); }

 protected:
  virtual bool DoExecute() { return false; }
  // Keeps the worst outcome seen.
  void NoteOutcome(TRunExitCode code);
  // An Error line for the log; standard error gets it when the log cannot be written.
  void LogError(const std::string& text);

  std::vector<std::string> FArguments;
  TNameValueList FParams;
  std::string FLogFile;
  TSessionObjectFactory* FSessionObjectFactory = nullptr;
  TRunProgressDisplay* FProgressDisplay = nullptr;
  TLogger& FLogger;
  std::unique_ptr<TFileLogAppender> FLogAppender;
  TRunExitCode FExitCode = TRunExitCode::Success;

 private:
  void NoteLogWriteFailure(const std::string& error);

  std::string FLogWriteError;  // the first line the log file refused; empty while it works
};

// Logs on to the databases, then runs a workspace, a session or an SQL script file.
class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
 public:
  // Asked to make the destination factories those of a database kind before the logon; it
  // must hand the processor the new factories (SetDestDBObjectFactory...).
  using TDestKindChanger =
      std::function<void(const std::string& kind, TDBConvertCmdLineProcessor& processor)>;

  using TCmdLineProcessor::TCmdLineProcessor;

  // None owned; null when the program has no database of that side.
  void SetSourceDBObjectFactory(TDBObjectFactory* f) { FSourceDBObjectFactory = f; }
  void SetDestDBObjectFactory(TDBObjectFactory* f) { FDestDBObjectFactory = f; }
  void SetSourceConvertObjectFactory(TDBConvertObjectFactory* f) {
    FSourceConvertObjectFactory = f;
  }
  void SetDestConvertObjectFactory(TDBConvertObjectFactory* f) { FDestConvertObjectFactory = f; }
  void SetDestKindChanger(TDestKindChanger changer) { FDestKindChanger = std::move(changer); }

 protected:
  bool DoExecute() override;

 private:
  bool Logon();
  bool HasLogonParams() const;
  bool SessionFileHasSection(const std::string& section) const;
  void ChooseDestKind(bool withParams);
  bool LogonSource(bool withParams);
  bool LogonDest(bool withParams);
  void RunWorkspace();
  void RunSession();
  void RunSqlFile();

  std::string FSessionFile;
  std::string FWorkspaceFile;
  std::string FSqlFile;
  std::string FSqlTarget;  // "source", "dest" or "check"
  TDBObjectFactory* FSourceDBObjectFactory = nullptr;
  TDBObjectFactory* FDestDBObjectFactory = nullptr;
  TDBConvertObjectFactory* FSourceConvertObjectFactory = nullptr;
  TDBConvertObjectFactory* FDestConvertObjectFactory = nullptr;
  TDestKindChanger FDestKindChanger;
};

// Runs one session file with a log outputer.
class TConvertSessionCmdHandler {
 public:
  TConvertSessionCmdHandler(TSessionObjectFactory* factory, TRunProgressDisplay* display)
      : FSessionObjectFactory(factory), FProgressDisplay(display) {}
  // Raises what loading the session raises; returns the run's outcome.
  TRunExitCode Run(const std::string& sessionFile, const std::string& logFile);

 private:
  TSessionObjectFactory* FSessionObjectFactory;
  TRunProgressDisplay* FProgressDisplay;
};

}  // namespace lumbrix
