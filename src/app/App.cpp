/*
 * Keeps one application object per process in gApp: Install publishes it and calls its virtual
 * Initialize, Run picks the command-line or the interactive mode, and FreeApp destroys it along
 * with the process-wide state it set. TDBConvertApp takes its source and destination kinds from
 * ProductCode, builds the database and convert factories from them and publishes them into global
 * pointers, publishing again when the destination kind is replaced. SetCommandLine must come
 * before creation, because the TApp constructor reads gProgramPath and IsCommandLineMode reads
 * gArguments.
 */
#include "app/App.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/utsname.h>

#include <cstdio>

#include "app/CmdLineProcessor.h"
#include "app/LogonBatchFileCreator.h"
#include "app/RunProgressDisplay.h"
#include "app/UserInterface.h"
#include "base/DBKindNames.h"
#include "base/Errors.h"
#include "base/Log.h"
#include "base/RunContext.h"
#include "base/UserFolders.h"
#include "db/access/DBConnection.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/logon/LogonOption.h"
#include "session/SessionManager.h"
#include "session/SessionObjectFactory.h"
#include "source/SourceCaches.h"

namespace lumbrix {

namespace {

// Owns the single instance; Install sets it, and FreeApp or a failed Install clears it.
std::unique_ptr<TApp> gApp;
// The arguments after argv[0]; a non-empty list selects command-line mode.
std::vector<std::string> gArguments;
std::string gProgramPath;

TLogger& Global() {
  return TLog::GetLogger("Global");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TApp

TApp::TApp() : FAppName(AppNameFromPath(gProgramPath.empty() ? "lumbrix" : gProgramPath)) {}

TApp::~TApp() = default;

void TApp::SetCommandLine(int argc, const char* const* argv) {
  // With argc 0 or a null argv[0] the path stays empty, so the constructor falls back to
  // "lumbrix".
  gProgramPath = argc > 0 && argv[0] ? argv[0] : "";
  // With argc 0 both ends are argv, so the list is empty.
  gArguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

const std::vector<std::string>& TApp::Arguments() {
  return gArguments;
}
const std::string& TApp::ProgramPath() {
  return gProgramPath;
}

TApp& TApp::GetApp() {
  if (!gApp)
    throw ELumbrixError("TApp not create.");
  return *gApp;
}

bool TApp::Exists() {
  return gApp != nullptr;
}

// The object goes first, so its destructors clear the factories they published, and only then is
// the run context reset.
void TApp::FreeApp() {
  gApp.reset();
  ResetRunContext();
  // What was read of files belongs to this application's runs; the next one reads afresh.
  TSourceCaches::Process().Reset();
  // The marks say which files this application has described in its debug log already.
  TDebugHelper::ClearDebugLog();
}

// gApp is set before Initialize, so code inside Initialize can reach GetApp. The run context is
// set first from IsCommandLineMode, which only reads gArguments.
bool TApp::Install(std::unique_ptr<TApp> app) {
  gApp = std::move(app);
  SetRunContext({gApp->IsCommandLineMode() ? TRunMode::CommandLine : TRunMode::Desktop,
                 gApp->AppName(), false});
  try {
    gApp->Initialize();
    return true;
  } catch (const std::exception& e) {
    ReportError(e.what());
    gApp.reset();
    ResetRunContext();
    return false;
  }
}

// "/opt/x/lumbrix.exe" gives "lumbrix", and "a.exe.bak" gives "a.bak". Only '/' separates folders,
// so backslashes stay in the name.
std::string TApp::AppNameFromPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t exe = name.find(".exe");
  if (exe != std::string::npos)
    name.erase(exe, 4);
  return name;
}

// An interface without an ErrorReporter also sends the message to standard error.
void TApp::ReportError(const std::string& message) {
  if (const auto& reporter = InstalledUserInterface().ErrorReporter)
    reporter(message);
  else
    std::fprintf(stderr, "%s\n", message.c_str());
}

bool TApp::IsCommandLineMode() const {
  return !gArguments.empty();
}

int TApp::RunCommandLine() {
  return static_cast<int>(TRunExitCode::NothingRan);
}

// In command-line mode an ELumbrixError is only logged at debug level and gives NothingRan; other
// exceptions leave Run. In interactive mode, errors are copied to exception.log in the application
// data folder until the desktop run returns.
int TApp::Run() {
  Global().Debug("Start " + FAppName);
  if (IsCommandLineMode()) {
    try {
      return RunCommandLine();
    } catch (const ELumbrixError& e) {
      Global().Debug(e.what());
    }
    return static_cast<int>(TRunExitCode::NothingRan);
  }
  FInteractive = true;
  TRunContext context = RunContext();
  context.Interactive = true;
  SetRunContext(std::move(context));
  FExceptionLogAppender =
      std::make_unique<TFileLogAppender>(GetAppDataFolder(FAppName) + "exception.log");
  FExceptionLogAppender->SetLevelError();
  Global().AddAppender(FExceptionLogAppender.get());
  TExceptionStat::Attach();
  const int exitCode = RunInteractive();
  // Freeing an appender detaches it, so nothing logged later reaches them.
  FExceptionLogAppender.reset();
  TExceptionStat::Detach();
  return exitCode;
}

// Shown to the user only in interactive runs. The error log of the exception statistics is cleared
// when there is one.
void TApp::HandleException(const std::string& message) {
  Global().Error(message);
  if (FInteractive)
    ReportError(message);
  if (TMemoryLogAppender* errors = TExceptionStat::ErrorLog())
    errors->Clear();
}

namespace {

// "" takes the locale from the environment, and "C" is the fallback; when both fail the text is
// empty. The string is copied before freelocale, because nl_langinfo_l's result belongs to the
// locale.
std::string LocaleText(nl_item item) {
  locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (!locale)
    locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  std::string text = locale ? nl_langinfo_l(item, locale) : "";
  if (locale)
    freelocale(locale);
  return text;
}

}  // namespace

void TApp::GetSystemInformation(std::string& text) const {
  // Zero-initialised, so a failing uname, whose result is ignored, yields empty fields.
  utsname system{};
  uname(&system);
  text = std::string(system.sysname) + " " + system.release + " " + system.version + " " +
         system.machine;
  std::string language = LocaleText(_NL_IDENTIFICATION_LANGUAGE);
  if (language.empty())
    language = "ISO";
  text += "\r\nSystem Language: " + language;
  text += "\r\nSystem Decimal Separator: " + LocaleText(RADIXCHAR);
}

// ---------------------------------------------------------------------------------------
// TConvertApp

TConvertApp& TConvertApp::GetConvertApp() {
  // Null both when there is no object and when it is of another class.
  auto* app = dynamic_cast<TConvertApp*>(gApp.get());
  if (!app)
    throw ELumbrixError("TConvertApp not create.");
  return *app;
}

// Clears the global only when it still points at this object's own factory.
TConvertApp::~TConvertApp() {
  if (GlobalSessionObjectFactory() == FSessionObjectFactory.get())
    SetGlobalSessionObjectFactory(nullptr);
}

// Runs here and not in the constructor because CreateSessionObjectFactory is virtual.
void TConvertApp::Initialize() {
  FSessionObjectFactory = CreateSessionObjectFactory();
  SetGlobalSessionObjectFactory(FSessionObjectFactory.get());
  FSessionManager = std::make_unique<TSessionManager>();
}

int TConvertApp::Run() {
  // The object frees itself after the run (FreeApp by the caller of Run).
  return TApp::Run();
}

// ---------------------------------------------------------------------------------------
// TDBConvertApp

TDBConvertApp& TDBConvertApp::GetDBConvertApp() {
  auto* app = dynamic_cast<TDBConvertApp*>(gApp.get());
  if (!app)
    throw ELumbrixError("TDBConvertApp not create.");
  return *app;
}

// Exact, case-sensitive match: "Ora" gives "Oracle", and an unknown name comes back unchanged.
std::string TDBConvertApp::TranslateDBKind(const std::string& shortName) {
  static const std::pair<const char*, const char*> kinds[] = {
      {"My", "Mysql"}, {"Ora", "Oracle"}, {"PG", "Postgres"}, {"Sql", "MsSql"}, {"Mdb", "Access"}};
  for (const auto& [from, to] : kinds)
    if (shortName == from)
      return to;
  return shortName;
}

void TDBConvertApp::Initialize() {
  TConvertApp::Initialize();
  CreateDBFactories();
  // The lambdas look the factories up at each call, so after ReplaceDestDBType the batch file
  // creator sees the new destination factory. An absent factory gives a null option.
  auto logonOf = [](TDBObjectFactory* factory) -> TLogonOption* {
    return factory ? &factory->GetLogon().GetLogonOption() : nullptr;
  };
  FBatchFileCreator = std::make_unique<TLogonBatchFileCreator>(
      [this, logonOf] { return logonOf(SourceDBFactory()); },
      [this, logonOf] { return logonOf(DestDBFactory()); });
}

void TDBConvertApp::InitSourceDBType() {
  const std::string code = ProductCode();
  // find gives npos without "To", and the substring is then the whole code; "JsonToDB2" gives
  // "Json".
  FSourceDBType = TranslateDBKind(code.substr(0, code.find("To")));
}

void TDBConvertApp::InitDestDBType() {
  const std::string code = ProductCode();
  const std::size_t to = code.find("To");
  // "JsonToDB2" gives "DB2"; a code without "To" gives an empty kind.
  FDestDBType = TranslateDBKind(to == std::string::npos ? std::string() : code.substr(to + 2));
}

TDBConvertApp::~TDBConvertApp() {
  FreeDBFactories();
}

// An empty kind gets no database factory, and with IsSameDatabase no destination factory is built.
// Both convert factories are always created.
void TDBConvertApp::CreateDBFactories() {
  InitSourceDBType();
  InitDestDBType();
  if (!FSourceDBType.empty())
    FSourceDBFactory = std::make_unique<TDBObjectFactory>(FSourceDBType);
  if (!IsSameDatabase() && !FDestDBType.empty())
    FDestDBFactory = std::make_unique<TDBObjectFactory>(FDestDBType);
  FSourceConvertFactory = std::make_unique<TDBConvertObjectFactory>();
  FDestConvertFactory = std::make_unique<TDBConvertObjectFactory>();
  PublishDBFactories();
}

void TDBConvertApp::PublishDBFactories() {
  // When the database is the same, the source factory also serves as the destination.
  TDBObjectFactory* dest = IsSameDatabase() ? FSourceDBFactory.get() : FDestDBFactory.get();
  if (FSourceDBFactory)
    FSourceConvertFactory->SetConnection(&FSourceDBFactory->GetConnection());
  FDestConvertFactory->SetConnection(dest ? &dest->GetConnection() : nullptr);
  GlobalSourceDBObjectFactory = FSourceDBFactory.get();
  GlobalDestDBObjectFactory = dest;
  GlobalSourceConvertObjectFactory = FSourceConvertFactory.get();
  GlobalDestConvertObjectFactory = FDestConvertFactory.get();
}

// The globals are cleared first, and the convert factories go before the database factories whose
// connections they were given.
void TDBConvertApp::FreeDBFactories() {
  GlobalSourceDBObjectFactory = nullptr;
  GlobalDestDBObjectFactory = nullptr;
  GlobalSourceConvertObjectFactory = nullptr;
  GlobalDestConvertObjectFactory = nullptr;
  FSourceConvertFactory.reset();
  FDestConvertFactory.reset();
  FDestDBFactory.reset();
  FSourceDBFactory.reset();
}

namespace {

// Empty for an absent or unconnected factory; an error while asking is logged at debug level and
// also gives empty text.
std::string ConnectedServerVersion(TDBObjectFactory* factory) {
  if (!factory || !factory->GetConnection().Connected())
    return {};
  try {
    return factory->GetConnection().ServerVersion();
  } catch (const std::exception& e) {
    Global().Debug(e.what());
    return {};
  }
}

}  // namespace

std::string TDBConvertApp::SourceServerVersion() const {
  return ConnectedServerVersion(FSourceDBFactory.get());
}

std::string TDBConvertApp::DestServerVersion() const {
  return ConnectedServerVersion(IsSameDatabase() ? FSourceDBFactory.get() : FDestDBFactory.get());
}

void TDBConvertApp::ReplaceDestDBType(const std::string& kind) {
  // Trimmed and normalised on both sides, so a kind already in use, or an empty one, changes
  // nothing.
  const std::string normalized = NormalizeDBType(Trim(kind));
  if (normalized.empty() || normalized == NormalizeDBType(FDestDBType))
    return;
  if (FDestDBFactory && FDestDBFactory->GetLogon().IsConnected())
    throw ELumbrixError("Can not change the database kind from " + FDestDBType + " to " +
                        normalized + " while logged on. Please log off first.");
  // Built before the old one goes, so an unknown kind leaves the application as it was.
  auto factory = std::make_unique<TDBObjectFactory>(normalized);
  FDestDBFactory = std::move(factory);
  FDestDBType = normalized;
  // Publishes again so the globals and the destination convert factory's connection follow the new
  // factory.
  PublishDBFactories();
}

int TDBConvertApp::RunCommandLine() {
  TDBConvertCmdLineProcessor processor(Arguments());
  processor.SetSessionObjectFactory(&SessionObjectFactory());
  processor.SetSourceDBObjectFactory(SourceDBFactory());
  processor.SetDestDBObjectFactory(DestDBFactory());
  processor.SetSourceConvertObjectFactory(SourceConvertFactory());
  processor.SetDestConvertObjectFactory(DestConvertFactory());
  // The processor is given the new factories after a replacement, because the old destination
  // factory has been freed.
  processor.SetDestKindChanger([this](const std::string& kind, TDBConvertCmdLineProcessor& p) {
    ReplaceDestDBType(kind);
    p.SetDestDBObjectFactory(DestDBFactory());
    p.SetDestConvertObjectFactory(DestConvertFactory());
  });
  // Exists only when standard error is a terminal, and lives until Execute returns.
  std::unique_ptr<TRunProgressDisplay> display;
  if (TRunProgressDisplay::StderrIsTerminal()) {
    display = std::make_unique<TRunProgressDisplay>(stderr);
    processor.SetProgressDisplay(display.get());
  }
  processor.Execute();
  return processor.ExitCode();
}

void TDBConvertApp::GetSystemInformation(std::string& text) const {
  TApp::GetSystemInformation(text);
  const std::string source = SourceServerVersion();
  if (!source.empty())
    text += "\r\nSource DB Version: " + source;
  const std::string dest = DestServerVersion();
  if (!dest.empty())
    text += "\r\nDest DB Version: " + dest;
}

void TDBConvertApp::GetSourceDBInfo(std::string& text) const {
  const std::string version = SourceServerVersion();
  text = version.empty() ? std::string() : "DB Type: " + FSourceDBType + "\r\nVersion: " + version;
}

void TDBConvertApp::GetDestDBInfo(std::string& text) const {
  const std::string version = DestServerVersion();
  text = version.empty() ? std::string() : "DB Type: " + FDestDBType + "\r\nVersion: " + version;
}

// ---------------------------------------------------------------------------------------
// TLumbrin, TLumbrix

void TLumbrin::InitSourceDBType() {
  // This program has no source database, so CreateDBFactories builds no source factory.
  FSourceDBType.clear();
}

std::unique_ptr<TConvertSessionObjectFactory> TLumbrin::CreateSessionObjectFactory() {
  return ::lumbrix::CreateSessionObjectFactory();
}

int TLumbrin::RunInteractive() {
  // A copy: the interface may be removed or replaced while its desktop program runs.
  const auto runner = InstalledUserInterface().InteractiveRunner;
  // Without a registered runner the run fails with exit code 1.
  if (!runner) {
    std::fprintf(stderr, "%s: this program was built without its windows\n", AppName().c_str());
    return 1;
  }
  return runner(*this);
}

// Later calls return the existing object. The constructor is protected, so the object is made with
// new here and not with make_unique.
TApp* TLumbrix::CreateApp() {
  if (gApp)
    return gApp.get();
  if (!Install(std::unique_ptr<TApp>(new TLumbrix())))
    return nullptr;
  return gApp.get();
}

}  // namespace lumbrix
