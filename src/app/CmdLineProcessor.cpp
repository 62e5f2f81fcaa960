#include "app/CmdLineProcessor.h"

#include <cstdio>
#include <filesystem>

#include "app/RunProgressDisplay.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/logon/DBLogon.h"
#include "session/ConvertSession.h"
#include "session/ConvertSessionExecutor.h"
#include "session/Outputer.h"
#include "session/SessionObjectFactory.h"
#include "session/Workspace.h"
#include "source/text/TextFileUtils.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

bool FileExists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && fs::is_regular_file(name, ec);
}

}  // namespace

TCmdLineProcessor::TCmdLineProcessor(std::vector<std::string> arguments)
    : FArguments(std::move(arguments)), FLogger(TLog::GetLogger("cmdline")) {}

TCmdLineProcessor::~TCmdLineProcessor() {
  SetLogWriteFailureHandler({});
}

void TCmdLineProcessor::NoteLogWriteFailure(const std::string& error) {
  // A scheduled run is read from its log; when that is gone, standard error and the exit
  // code are all that is left to tell it, once.
  if (!FLogWriteError.empty())
    return;
  FLogWriteError = error;
  std::fprintf(stderr, "Can not write log file: %s\n", error.c_str());
  std::fflush(stderr);
}

void TCmdLineProcessor::LogError(const std::string& text) {
  try {
    FLogger.Error(text);
  } catch (const std::exception& e) {
    if (text != e.what() && text != FLogWriteError) {
      std::fprintf(stderr, "%s\n", text.c_str());
      std::fflush(stderr);
    }
  }
}

void TCmdLineProcessor::NoteOutcome(TRunExitCode code) {
  if (static_cast<int>(code) > static_cast<int>(FExitCode))
    FExitCode = code;
}

bool TCmdLineProcessor::Execute() {
  if (FArguments.empty()) {
    NoteOutcome(TRunExitCode::NothingRan);
    return false;
  }
  for (const std::string& argument : FArguments) {
    const std::size_t eq = argument.find('=');
    if (eq == std::string::npos)
      continue;
    const std::string name = argument.substr(0, eq);
    // The first occurrence of a name counts.
    if (!FParams.Contains(name))
      FParams.Add(name, argument.substr(eq + 1));
  }
  FLogFile = Param("logfile");
  FLogAppender = std::make_unique<TFileLogAppender>(FLogFile);
  FLogAppender->SetLevelInfo();
  FLogger.AddAppender(FLogAppender.get());
  SetLogWriteFailureHandler([this](const std::string& /*fileName*/, const std::string& error) {
    NoteLogWriteFailure(error);
  });
  bool result = false;
  try {
    result = DoExecute();
  } catch (const std::exception& e) {
    NoteOutcome(TRunExitCode::NothingRan);
    LogError(e.what());
  }
  // Whatever ran, its record is incomplete: the run cannot count as a success.
  if (!FLogWriteError.empty()) {
    NoteOutcome(TRunExitCode::ItemsFailed);
    result = false;
  }
  return result;
}

bool TDBConvertCmdLineProcessor::DoExecute() {
  FSessionFile = Param("session");
  if (!Logon()) {
    NoteOutcome(TRunExitCode::NothingRan);
    return false;
  }
  FWorkspaceFile = Param("workspace");
  if (!FWorkspaceFile.empty()) {
    RunWorkspace();
  } else if (!FSessionFile.empty()) {
    RunSession();
  } else {
    const struct {
      const char* Param;
      const char* Target;
    } sqlTargets[] = {{"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}};
    for (const auto& target : sqlTargets) {
      FSqlFile = Param(target.Param);
      if (!FSqlFile.empty()) {
        FSqlTarget = target.Target;
        RunSqlFile();
        break;
      }
    }
  }
  return true;
}

bool TDBConvertCmdLineProcessor::HasLogonParams() const {
  for (std::size_t i = 0; i < FParams.Count(); ++i) {
    const std::string name = LowerCase(FParams.NameAt(i));
    if (name.find("database") != std::string::npos || name.find("server") != std::string::npos)
      return true;
  }
  return false;
}

bool TDBConvertCmdLineProcessor::SessionFileHasSection(const std::string& section) const {
  if (FSessionFile.empty())
    return false;
  for (const std::string& name : TIniFile(FSessionFile).ReadSections())
    if (SameText(name, section))
      return true;
  return false;
}

void TDBConvertCmdLineProcessor::ChooseDestKind(bool withParams) {
  if (!FDestKindChanger)
    return;
  if (withParams)
    FDestKindChanger(LogonDBTypeOfParams(FParams), *this);
  else if (SessionFileHasSection("TargetDB"))
    FDestKindChanger(ReadLogonDBType(FSessionFile, "TargetDB"), *this);
}

bool TDBConvertCmdLineProcessor::Logon() {
  try {
    if (!FSourceDBObjectFactory && !FDestDBObjectFactory)
      return true;
    const bool withParams = HasLogonParams();
    bool result = false;
    if (FSourceDBObjectFactory && !LogonSource(withParams))
      return false;
    if (FSourceDBObjectFactory)
      result = true;
    if (FDestDBObjectFactory && FDestDBObjectFactory != FSourceDBObjectFactory) {
      ChooseDestKind(withParams);
      result = LogonDest(withParams);
    }
    return result;
  } catch (const std::exception& e) {
    LogError(e.what());
    return false;
  }
}

bool TDBConvertCmdLineProcessor::LogonSource(bool withParams) {
  TDBLogon& logon = FSourceDBObjectFactory->GetLogon();
  if (withParams)
    return logon.LogonViaCmd(FParams);
  if (SessionFileHasSection("SourceDB"))
    return logon.LogonViaIni(FSessionFile, "SourceDB");
  if (FDestDBObjectFactory == FSourceDBObjectFactory && SessionFileHasSection("TargetDB"))
    return logon.LogonViaIni(FSessionFile, "TargetDB");
  LogError("Can not logon Source DB, no cmd params, no ini values.");
  return false;
}

bool TDBConvertCmdLineProcessor::LogonDest(bool withParams) {
  TDBLogon& logon = FDestDBObjectFactory->GetLogon();
  if (withParams)
    return logon.LogonViaCmd(FParams);
  if (SessionFileHasSection("TargetDB"))
    return logon.LogonViaIni(FSessionFile, "TargetDB");
  LogError("Can not logon Target DB, no cmd params, no ini values.");
  return false;
}

void TDBConvertCmdLineProcessor::RunWorkspace() {
  if (!FileExists(FWorkspaceFile)) {
    LogError("workspace file: " + FWorkspaceFile + " not exists.");
    NoteOutcome(TRunExitCode::NothingRan);
    return;
  }
  FLogger.Info(FWorkspaceFile);
  // A scheduler starts the run from any folder, so a relative line is taken against the
  // workspace file's own folder.
  const fs::path folder = fs::path(FWorkspaceFile).parent_path();
  for (const std::string& line : TWorkspace::ReadFileNames(FWorkspaceFile)) {
    const std::string name = Trim(line);
    FSessionFile = name.empty() || fs::path(name).is_absolute() ? name : (folder / name).string();
    RunSession();
  }
}

void TDBConvertCmdLineProcessor::RunSession() {
  if (!FileExists(FSessionFile)) {
    LogError("session file: " + FSessionFile + " not exists.");
    NoteOutcome(TRunExitCode::NothingRan);
    return;
  }
  FLogger.Info(FSessionFile);
  if (!FSessionObjectFactory || !FSessionObjectFactory->IsSessionFile(FSessionFile)) {
    LogError("invalid session file: " + FSessionFile);
    NoteOutcome(TRunExitCode::NothingRan);
    return;
  }
  TConvertSessionCmdHandler handler(FSessionObjectFactory, FProgressDisplay);
  NoteOutcome(handler.Run(FSessionFile, FLogFile));
}

void TDBConvertCmdLineProcessor::RunSqlFile() {
  TDBObjectFactory* factory = nullptr;
  if (FSqlTarget == "source")
    factory = FSourceDBObjectFactory;
  else if (FSqlTarget == "dest")
    factory = FDestDBObjectFactory;
  else
    factory = FSourceDBObjectFactory ? FSourceDBObjectFactory : FDestDBObjectFactory;
  if (!factory) {
    LogError("can not execute sql file, check your parameter sql/source_sql/dest_sql.");
    NoteOutcome(TRunExitCode::NothingRan);
    return;
  }
  FLogger.Info("start execute sql.");
  try {
    std::unique_ptr<TSqlExecutor> executor =
        TDBObjectFactory::CreateSqlExecutor(factory->GetConnection());
    if (!FileExists(FSqlFile))
      throw ELumbrixError("Can not find file: " + FSqlFile);
    const std::string text = LoadFileText(FSqlFile);
    FLogger.Info(text);
    executor->Execute(text);
  } catch (const std::exception& e) {
    LogError(std::string("exception: ") + e.what());
    NoteOutcome(TRunExitCode::NothingRan);
  }
  FLogger.Info("end execute sql.");
}

TRunExitCode TConvertSessionCmdHandler::Run(const std::string& sessionFile,
                                            const std::string& logFile) {
  std::unique_ptr<TConvertSession> session = FSessionObjectFactory->LoadSession(sessionFile);
  std::unique_ptr<TOutputer> outputer =
      FProgressDisplay ? std::make_unique<TProgressLogConvertOutputer>(*FProgressDisplay)
                       : FSessionObjectFactory->NewOutputer(sessionFile, logFile);
  outputer->SetLogFile(logFile);
  std::unique_ptr<TSessionExecutor> executor = FSessionObjectFactory->NewExecutor(sessionFile);
  executor->SetSession(session.get());
  executor->SetOutputer(outputer.get());
  if (!executor->Execute())
    return TRunExitCode::NothingRan;
  const auto* convertExecutor = dynamic_cast<const TConvertSessionExecutor*>(executor.get());
  if (convertExecutor && convertExecutor->FailedCount() > 0)
    return TRunExitCode::ItemsFailed;
  return TRunExitCode::Success;
}

}  // namespace lumbrix
