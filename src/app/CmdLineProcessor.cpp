/*
 * Runs one unattended job from name=value arguments. Execute parses them, refuses a log file that
 * is one of the run's own inputs, and attaches the log file appender and its failure handler. It
 * then calls DoExecute and turns any log write failure into a failed outcome.
 * TDBConvertCmdLineProcessor's DoExecute checks the files and logs on to the source and
 * destination databases, then runs a workspace (session by session), one session, or one SQL
 * script. Outcomes are merged by NoteOutcome, which keeps the worst exit code; errors go to the
 * log and, one line each, to standard error or the progress display.
 */
#include "app/CmdLineProcessor.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/CmdLineUsage.h"
#include "app/LogFileCheck.h"
#include "app/RunProgressDisplay.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/RunContext.h"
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

// An empty name, a missing path and a directory all give false; the error code keeps a failed
// lookup from throwing.
bool FileExists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && fs::is_regular_file(name, ec);
}

// Standard error takes one line per error: a message of several lines is joined.
std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  // Carriage returns are dropped and each newline becomes one space, not doubled after a space:
  // "a\r\nb" gives "a b".
  for (const char c : text) {
    if (c == '\r')
      continue;
    if (c == '\n') {
      if (!line.empty() && line.back() != ' ')
        line += ' ';
      continue;
    }
    line += c;
  }
  return Trim(line);
}

// The session files of a workspace. A scheduler starts the run from any folder, so a
// relative line is taken against the workspace file's own folder.
std::vector<std::string> WorkspaceSessionFiles(const std::string& workspaceFile) {
  const fs::path folder = fs::path(workspaceFile).parent_path();
  std::vector<std::string> files;
  for (const std::string& line : TWorkspace::ReadFileNames(workspaceFile)) {
    const std::string name = Trim(line);
    // An empty line stays empty, and RunSession later reports it as a missing file. With
    // /w/ws.wsp, "s1.ses" becomes /w/s1.ses.
    files.push_back(name.empty() || fs::path(name).is_absolute() ? name : (folder / name).string());
  }
  return files;
}

}  // namespace

TCmdLineProcessor::TCmdLineProcessor(std::vector<std::string> arguments)
    : FArguments(std::move(arguments)), FLogger(TLog::GetLogger("cmdline")) {}

TCmdLineProcessor::~TCmdLineProcessor() {
  // The handler installed by Execute captures this; it is cleared so that a later log write cannot
  // call into a destroyed processor.
  SetLogWriteFailureHandler({});
}

void TCmdLineProcessor::NoteLogWriteFailure(const std::string& error) {
  // A scheduled run is read from its log; when that is gone, standard error and the exit
  // code are all that is left to tell it, once.
  if (!FLogWriteError.empty())
    return;
  FLogWriteError = error;
  WriteStderrLine("Can not write log file: " + error);
}

void TCmdLineProcessor::WriteStderrLine(const std::string& text) {
  if (FProgressDisplay) {
    FProgressDisplay->Line(text);
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

// The log line may throw once the log file fails; the failure has already been reported by the
// handler, so only the standard error line remains.
void TCmdLineProcessor::ReportError(const std::string& text, const std::string& file) {
  try {
    FLogger.Error(text);
  } catch (const std::exception&) {
    // Told once by the log's failure handler; the line below still tells this error.
  }
  std::string line = RunContext().AppName + ": ";
  // The file is prefixed only when the text does not name it already: "boom" with file a.ses gives
  // "app: a.ses: boom".
  if (!file.empty() && text.find(file) == std::string::npos)
    line += file + ": ";
  WriteStderrLine(line + OneLine(text));
}

void TCmdLineProcessor::NoteOutcome(TRunExitCode code) {
  // Compares the numeric codes, Success 0 < ItemsFailed 1 < NothingRan 2, so a later success never
  // hides an earlier failure.
  if (static_cast<int>(code) > static_cast<int>(FExitCode))
    FExitCode = code;
}

bool TCmdLineProcessor::ParseArguments() {
  std::vector<std::string> refused;
  for (const std::string& argument : FArguments) {
    const std::size_t eq = argument.find('=');
    // The name is trimmed and lowercased only for the acceptance check; " LogFile = x" is stored
    // under "LogFile" with the value " x", which Param trims.
    const std::string name = Trim(argument.substr(0, eq));
    if (eq == std::string::npos || !AcceptsParam(LowerCase(name))) {
      refused.push_back(argument);
      continue;
    }
    // The first occurrence of a name counts.
    if (!FParams.Contains(name))
      FParams.Add(name, argument.substr(eq + 1));
  }
  // Every refused argument is listed before the usage is printed once; accepted ones are still
  // stored in FParams.
  if (refused.empty())
    return true;
  // A mistyped name would otherwise be ignored and the run go on without it.
  for (const std::string& argument : refused)
    WriteStderrLine(RunContext().AppName + ": unknown argument: " + argument);
  std::fputs(CommandLineUsage(), stderr);
  std::fflush(stderr);
  return false;
}

bool TCmdLineProcessor::Execute() {
  // No arguments at all also ends with NothingRan, but without the usage text.
  if (FArguments.empty() || !ParseArguments()) {
    NoteOutcome(TRunExitCode::NothingRan);
    return false;
  }
  if (!Param("db2_password").empty() || !Param("password").empty())
    WriteStderrLine(RunContext().AppName +
                    ": warning: a password on the command line can be read by every user of "
                    "this computer; give it in db2_password_file= or LUMBRIX_DB2_PASSWORD.");
  FLogFile = Param("logfile");
  // Checked before the first line is written: that line would already be in the file.
  const std::string clash = LogFileClash();
  // A clash stops the run before the appender exists, so the named file is not touched.
  if (!clash.empty()) {
    WriteStderrLine(RunContext().AppName + ": " + clash);
    NoteOutcome(TRunExitCode::NothingRan);
    return false;
  }
  FLogAppender = std::make_unique<TFileLogAppender>(FLogFile);
  FLogAppender->SetLevelInfo();
  FLogger.AddAppender(FLogAppender.get());
  // Installed only after the appender is attached; the file name is ignored because there is a
  // single log file.
  SetLogWriteFailureHandler([this](const std::string& /*fileName*/, const std::string& error) {
    NoteLogWriteFailure(error);
  });
  bool result = false;
  try {
    result = DoExecute();
  } catch (const std::exception& e) {
    NoteOutcome(TRunExitCode::NothingRan);
    ReportError(e.what());
  }
  // Whatever ran, its record is incomplete: the run cannot count as a success.
  if (!FLogWriteError.empty()) {
    // NoteOutcome keeps NothingRan if that was already recorded; ItemsFailed only raises a
    // Success.
    NoteOutcome(TRunExitCode::ItemsFailed);
    result = false;
  }
  return result;
}

const std::vector<std::string>& TDBConvertCmdLineProcessor::ParamNames() {
  // Built once on first use; AcceptsParam searches it linearly with the lowercased name.
  static const std::vector<std::string> names = {
      "logfile",       "workspace",    "session",      "source_sql",        "dest_sql",
      "sql",           "sourcefile",   "dbtype",       "database",          "createdb",
      "db2_server",    "server",       "db2_username", "username",          "db2_password",
      "password",      "db2_protocol", "protocol",     "db2_hostname",      "hostname",
      "db2_port",      "port",         "db2_unicode",  "db2_password_file", "db2_array_size",
      "db2_array_mode"};
  return names;
}

bool TDBConvertCmdLineProcessor::AcceptsParam(const std::string& name) const {
  const std::vector<std::string>& names = ParamNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string TDBConvertCmdLineProcessor::LogFileClash() const {
  TLogFileCheck check(FLogFile);
  const std::string workspace = Param("workspace");
  check.AddFile("workspace file", workspace);
  check.AddSession(Param("session"));
  for (const char* sql : {"source_sql", "dest_sql", "sql"})
    check.AddFile("SQL script file", Param(sql));
  check.AddFile("database file", Param("database"));
  check.AddFile("source file", Param("sourcefile"));
  // The workspace's own session list is added only when the workspace file exists; a missing
  // workspace is reported later by CheckRunFiles.
  if (FileExists(workspace))
    for (const std::string& session : WorkspaceSessionFiles(workspace))
      check.AddSession(session);
  return check.Clash();
}

bool TDBConvertCmdLineProcessor::CheckRunFiles() {
  if (!FWorkspaceFile.empty() && !FileExists(FWorkspaceFile)) {
    ReportError("workspace file: " + FWorkspaceFile + " not exists.");
    return false;
  }
  if (!FSessionFile.empty() && !FileExists(FSessionFile)) {
    ReportError("session file: " + FSessionFile + " not exists.");
    return false;
  }
  // Beside a workspace the session file only supplies the logon.
  if (FWorkspaceFile.empty() && !FSessionFile.empty() &&
      (!FSessionObjectFactory || !FSessionObjectFactory->IsSessionFile(FSessionFile))) {
    ReportError("invalid session file: " + FSessionFile);
    return false;
  }
  return true;
}

bool TDBConvertCmdLineProcessor::LogsOnPerSession() const {
  // Holds only when the program has a destination factory and no source factory; otherwise the
  // single logon in DoExecute is used.
  return !FWorkspaceFile.empty() && FSessionFile.empty() && !HasLogonParams() &&
         !FSourceDBObjectFactory && FDestDBObjectFactory;
}

bool TDBConvertCmdLineProcessor::DoExecute() {
  FSessionFile = Param("session");
  FWorkspaceFile = Param("workspace");
  // When sessions log on one by one, the up-front logon is skipped and RunSession(true) does it
  // per session instead.
  if (!CheckRunFiles() || (!LogsOnPerSession() && !Logon())) {
    NoteOutcome(TRunExitCode::NothingRan);
    return false;
  }
  // Precedence is workspace, then session, then the first of source_sql, dest_sql and sql that has
  // a value; with none given nothing runs and the result is true.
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
  // Failed items and failed SQL scripts still return true here; only the exit code records them.
  return !FRunEnded;
}

bool TDBConvertCmdLineProcessor::HasLogonParams() const {
  for (std::size_t i = 0; i < FParams.Count(); ++i) {
    const std::string name = LowerCase(FParams.NameAt(i));
    // A substring match on the names, so only database, server and db2_server count; a username or
    // password alone does not mean logon by parameters.
    if (name.find("database") != std::string::npos || name.find("server") != std::string::npos)
      return true;
  }
  return false;
}

bool TDBConvertCmdLineProcessor::SessionFileHasSection(const std::string& section) const {
  if (FSessionFile.empty())
    return false;
  // The session file is read again on each call; section names are compared without regard to
  // letter case.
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
  const bool withParams = HasLogonParams();
  try {
    // With no database factory at all there is nothing to log on to, and the run goes on.
    if (!FSourceDBObjectFactory && !FDestDBObjectFactory)
      return true;
    bool result = false;
    if (FSourceDBObjectFactory && !LogonSource(withParams))
      return false;
    if (FSourceDBObjectFactory)
      result = true;
    // When both sides share one factory, the source logon serves the destination as well.
    if (FDestDBObjectFactory && FDestDBObjectFactory != FSourceDBObjectFactory) {
      // The sessions of a workspace may each name another database, even of another kind:
      // the previous one's logon goes first.
      if (FDestDBObjectFactory->GetLogon().IsConnected())
        FDestDBObjectFactory->GetLogon().Logoff();
      ChooseDestKind(withParams);
      result = LogonDest(withParams);
    }
    return result;
  } catch (const std::exception& e) {
    // The session file is named only when the logon came from it; with parameters it played no
    // part.
    ReportError(e.what(), withParams ? std::string() : FSessionFile);
    return false;
  }
}

bool TDBConvertCmdLineProcessor::LogonSource(bool withParams) {
  TDBLogon& logon = FSourceDBObjectFactory->GetLogon();
  if (withParams)
    return logon.LogonViaCmd(FParams);
  if (SessionFileHasSection("SourceDB"))
    return logon.LogonViaIni(FSessionFile, "SourceDB");
  // A shared factory may take its logon from TargetDB when the session has no SourceDB section.
  if (FDestDBObjectFactory == FSourceDBObjectFactory && SessionFileHasSection("TargetDB"))
    return logon.LogonViaIni(FSessionFile, "TargetDB");
  ReportError("Can not logon Source DB, no cmd params, no ini values.", FSessionFile);
  return false;
}

bool TDBConvertCmdLineProcessor::LogonDest(bool withParams) {
  TDBLogon& logon = FDestDBObjectFactory->GetLogon();
  if (withParams)
    return logon.LogonViaCmd(FParams);
  if (SessionFileHasSection("TargetDB"))
    return logon.LogonViaIni(FSessionFile, "TargetDB");
  ReportError("Can not logon Target DB, no cmd params, no ini values.", FSessionFile);
  return false;
}

void TDBConvertCmdLineProcessor::RunWorkspace() {
  FLogger.Info(FWorkspaceFile);
  // Decided once for the whole workspace; FSessionFile then holds each session in turn and is left
  // at the last one.
  const bool logonPerSession = LogsOnPerSession();
  for (const std::string& session : WorkspaceSessionFiles(FWorkspaceFile)) {
    FSessionFile = session;
    RunSession(logonPerSession);
    if (FRunEnded)
      return;
  }
}

void TDBConvertCmdLineProcessor::RunSession(bool logonFirst) {
  if (!FileExists(FSessionFile)) {
    ReportError("session file: " + FSessionFile + " not exists.");
    NoteOutcome(TRunExitCode::NothingRan);
    return;
  }
  FLogger.Info(FSessionFile);
  if (!FSessionObjectFactory || !FSessionObjectFactory->IsSessionFile(FSessionFile)) {
    ReportError("invalid session file: " + FSessionFile);
    NoteOutcome(TRunExitCode::NothingRan);
    return;
  }
  if (logonFirst && !Logon()) {
    NoteOutcome(TRunExitCode::NothingRan);
    return;
  }
  TConvertSessionCmdHandler handler(FSessionObjectFactory, FProgressDisplay);
  handler.SetSourceFile(Param("sourcefile"));
  try {
    // NoteOutcome merges this session's outcome with the earlier ones, so one failed session keeps
    // the exit code above Success.
    NoteOutcome(handler.Run(FSessionFile, FLogFile));
  } catch (const std::exception& e) {
    // A session that does not load (its source is missing, ...) ends the whole run.
    ReportError(e.what(), FSessionFile);
    NoteOutcome(TRunExitCode::NothingRan);
    // Only a load error ends the run; a session with failed items lets the workspace go on.
    FRunEnded = true;
    return;
  }
  // The display has shown them already, with the run's other lines.
  if (!FProgressDisplay)
    for (const TItemFailure& failure : handler.Failures())
      WriteStderrLine(RunContext().AppName + ": " + FSessionFile + ": " + failure.Item + ": " +
                      OneLine(failure.Message));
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
    ReportError("can not execute sql file, check your parameter sql/source_sql/dest_sql.");
    NoteOutcome(TRunExitCode::NothingRan);
    return;
  }
  FLogger.Info("start execute sql.");
  try {
    // The executor is created on the connection before the file is checked, so a missing script is
    // reported after that.
    std::unique_ptr<TSqlExecutor> executor =
        TDBObjectFactory::CreateSqlExecutor(factory->GetConnection());
    if (!FileExists(FSqlFile))
      throw ELumbrixError("Can not find file: " + FSqlFile);
    const std::string text = LoadFileText(FSqlFile);
    FLogger.Info(text);
    executor->Execute(text);
  } catch (const std::exception& e) {
    ReportError(std::string("exception: ") + e.what(), FSqlFile);
    NoteOutcome(TRunExitCode::NothingRan);
  }
  // Logged whether the script succeeded or not.
  FLogger.Info("end execute sql.");
}

TRunExitCode TConvertSessionCmdHandler::Run(const std::string& sessionFile,
                                            const std::string& logFile) {
  std::unique_ptr<TConvertSession> session = FSessionObjectFactory->LoadSession(sessionFile);
  if (!FSourceFile.empty()) {
    // The extension is compared in lower case, so .JIN is refused too; the check runs after the
    // session has loaded.
    if (LowerCase(std::filesystem::path(sessionFile).extension().string()) == ".jin")
      throw ELumbrixError("sourcefile= replaces the file of a one-file session (.jif); " +
                          sessionFile + " reads a folder of files.");
    session->SourceSetOptions().GetSourceOptions().SetSourceFileEx(FSourceFile);
  }
  std::unique_ptr<TOutputer> outputer =
      FProgressDisplay ? std::make_unique<TProgressLogConvertOutputer>(*FProgressDisplay)
                       : FSessionObjectFactory->NewOutputer(sessionFile, logFile);
  outputer->SetLogFile(logFile);
  std::unique_ptr<TSessionExecutor> executor = FSessionObjectFactory->NewExecutor(sessionFile);
  executor->SetSession(session.get());
  executor->SetOutputer(outputer.get());
  // Cleared before executing, so a run whose Execute fails leaves no failures from a previous
  // session.
  FFailures.clear();
  if (!executor->Execute())
    return TRunExitCode::NothingRan;
  const auto* convertExecutor = dynamic_cast<const TConvertSessionExecutor*>(executor.get());
  if (convertExecutor)
    FFailures = convertExecutor->Failures();
  // Executors other than TConvertSessionExecutor have no failure count, so their successful
  // Execute always gives Success.
  if (convertExecutor && convertExecutor->FailedCount() > 0)
    return TRunExitCode::ItemsFailed;
  return TRunExitCode::Success;
}

}  // namespace lumbrix
