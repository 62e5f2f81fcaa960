#include <cstdio>
#include <cstring>

#include "app/App.h"
#include "app/Startup.h"
#ifdef LUMBRIX_WITH_UI
#include "ui/main/InteractiveMode.h"
#endif

namespace {

const char* const kUsage =
    "Usage: lumbrix                      start the desktop program\n"
    "       lumbrix name=value ...       run unattended\n"
    "       lumbrix --help | --version\n"
    "\n"
    "Run targets (the first one given runs):\n"
    "  workspace=FILE     run every session file listed in FILE, one per line\n"
    "  session=FILE       run one session file (.jif: one file, .jin: a folder of files)\n"
    "  source_sql=FILE    run an SQL script on the source database\n"
    "  dest_sql=FILE      run an SQL script on the destination database\n"
    "  sql=FILE           run an SQL script (source database, else destination)\n"
    "\n"
    "Log:\n"
    "  logfile=FILE       append the run's progress to FILE\n"
    "\n"
    "Database logon (else the session file's TargetDB section):\n"
    "  dbtype=KIND        DB2 (default) or Sqlite\n"
    "  database=NAME      DB2 database name, or the SQLite database file\n"
    "  db2_username=USER  (or username=)\n"
    "  db2_password=PASS  (or password=)\n"
    "  db2_server=NAME    (or server=)   database alias or name\n"
    "  db2_protocol=P     (or protocol=) TCPIP or Standard\n"
    "  db2_hostname=HOST  (or hostname=)\n"
    "  db2_port=PORT      (or port=)\n"
    "  db2_unicode=1|0    connect in Unicode\n"
    "\n"
    "Names are matched without letter case; the first occurrence of a name counts.\n"
    "\n"
    "Exit codes of an unattended run:\n"
    "  0  every item of every session ended \"Success\"\n"
    "  1  the run finished, but an item failed or was only partly written\n"
    "  2  nothing could run: bad parameters, logon failure, a missing or invalid\n"
    "     session or workspace file (also one line of a workspace), a failed SQL script\n"
    "When standard error is a terminal, progress is shown there; the log file gets none of it.\n";

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds only: the PostgreSQL ODBC driver used by the test rig leaks its error
// record for every statement that fails, which would fail every run that meets a bad row.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:psqlodbcw.so\n";
}
#endif

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("lumbrix %s\n", LUMBRIX_VERSION);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  lumbrix::RunUnitStartup();
  lumbrix::TApp::SetCommandLine(argc, argv);
#ifdef LUMBRIX_WITH_UI
  lumbrix::ui::InstallInteractiveMode(argc, argv);
#endif
  lumbrix::TApp* app = lumbrix::TLumbrix::CreateApp();
  if (!app)
    return 1;
  const int exitCode = app->Run();
  lumbrix::TApp::FreeApp();
  return exitCode;
}
