#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/StrUtils.h"
#include "session/ConvertSessionExecutor.h"

namespace lumbrix {

class TDBConvertObjectFactory;
class TDBObjectFactory;
class TSessionObjectFactory;

// The process exit codes of an unattended run, so that a scheduler can tell the outcomes
// apart without reading the log file.
enum class TRunExitCode : int {
  Success = 0,      // every item of every session ended "Success"
  ItemsFailed = 1,  // the run finished, but an item failed or was only partly written
  NothingRan = 2,   // an unknown argument, a refused log file, logon failure, a missing or
                    // invalid session or workspace file, a failed SQL script
};

// Receives the run's progress for a person watching it; the log file is not touched.
class TRunProgressDisplay;

// One unattended run from name=value arguments. Its progress goes to the logger "cmdline"
// (at Info and above into the file named by "logfile") for as long as the processor lives;
// the errors that end the run or an item go to standard error as well, one line each.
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

  // The whole run; false when it ended on an error. An argument whose name is not accepted
  // (or that has no "=") runs nothing: the usage goes to standard error.
  bool Execute();
  int ExitCode() const { return static_cast<int>(FExitCode); }

  const TNameValueList& Params() const { return FParams; }
  // The trimmed value of the first argument of that name (any letter case).
  std::string Param(const std::string& name) const { return Trim(FParams.Value(name)); }

 protected:
  virtual bool DoExecute() { return false; }
  // Whether a parameter of that name (lower case) is understood; "logfile" at this level.
  virtual bool AcceptsParam(const std::string& name) const { return name == "logfile"; }
  // Why the log file may not be used (it is one of the run's files); empty when it may.
  virtual std::string LogFileClash() const { return {}; }
  // Keeps the worst outcome seen.
  void NoteOutcome(TRunExitCode code);
  // An error that ends the run (or one session of it): an Error line for the log and one
  // line on standard error, naming the file it concerns when the text does not.
  void ReportError(const std::string& text, const std::string& file = {});
  // One line on standard error (through the progress display when there is one).
  void WriteStderrLine(const std::string& text);

  std::vector<std::string> FArguments;
  TNameValueList FParams;
  std::string FLogFile;
  TSessionObjectFactory* FSessionObjectFactory = nullptr;
  TRunProgressDisplay* FProgressDisplay = nullptr;
  TLogger& FLogger;
  std::unique_ptr<TFileLogAppender> FLogAppender;
  TRunExitCode FExitCode = TRunExitCode::Success;

 private:
  // Fills FParams; false (after telling standard error) when an argument is refused.
  bool ParseArguments();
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

  // Every parameter name the command line accepts, in lower case: the run targets, the log
  // file and the logon values of both database kinds.
  static const std::vector<std::string>& ParamNames();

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
  bool AcceptsParam(const std::string& name) const override;
  std::string LogFileClash() const override;

 private:
  // The session and workspace files named on the command line exist (and a session to run
  // is a session file); reported before any logon.
  bool CheckRunFiles();
  // A workspace run without session= and without logon parameters logs on with the
  // TargetDB section of each of its sessions.
  bool LogsOnPerSession() const;
  bool Logon();
  bool HasLogonParams() const;
  bool SessionFileHasSection(const std::string& section) const;
  void ChooseDestKind(bool withParams);
  bool LogonSource(bool withParams);
  bool LogonDest(bool withParams);
  void RunWorkspace();
  void RunSession(bool logonFirst = false);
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
  bool FRunEnded = false;  // a session failed to load: the rest of a workspace is not run
};

// Runs one session file with a log outputer.
class TConvertSessionCmdHandler {
 public:
  TConvertSessionCmdHandler(TSessionObjectFactory* factory, TRunProgressDisplay* display)
      : FSessionObjectFactory(factory), FProgressDisplay(display) {}
  // Raises what loading the session raises; returns the run's outcome.
  TRunExitCode Run(const std::string& sessionFile, const std::string& logFile);
  // The source file that replaces the one-file session's own ("-": standard input); empty
  // keeps the session's. A session of a folder of files refuses it when it loads.
  void SetSourceFile(std::string fileName) { FSourceFile = std::move(fileName); }
  // The items of the last Run that failed or were only partly written, and why.
  const std::vector<TItemFailure>& Failures() const { return FFailures; }

 private:
  TSessionObjectFactory* FSessionObjectFactory;
  TRunProgressDisplay* FProgressDisplay;
  std::vector<TItemFailure> FFailures;
  std::string FSourceFile;
};

}  // namespace lumbrix
