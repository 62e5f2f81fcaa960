#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "app/App.h"
#include "app/CmdLineUsage.h"
#include "app/LibraryVersions.h"
#include "app/Startup.h"
#ifdef LUMBRIX_WITH_UI
#include "ui/main/InteractiveMode.h"
#endif

namespace {

bool HasArgument(int argc, char** argv, std::initializer_list<const char*> names) {
  for (int i = 1; i < argc; ++i)
    for (const char* name : names)
      if (std::strcmp(argv[i], name) == 0)
        return true;
  return false;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds only: the PostgreSQL ODBC driver used by the test rig leaks its error
// record for every statement that fails, which would fail every run that meets a bad row.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:psqlodbcw.so\n";
}
#endif

int main(int argc, char** argv) {
  // Asked for help, the program runs nothing, whatever else the line holds.
  if (HasArgument(argc, argv, {"--help", "-h"})) {
    std::fputs(lumbrix::CommandLineUsage(), stdout);
    return 0;
  }
  if (HasArgument(argc, argv, {"--version"})) {
    std::printf("lumbrix %s\n", LUMBRIX_VERSION);
    std::fputs(lumbrix::FormatLibraryList(lumbrix::CoreLibraries()).c_str(), stdout);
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
