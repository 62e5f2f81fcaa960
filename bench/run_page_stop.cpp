// The run page during a long import into SQLite: what the progress display costs, how
// often the window gets to paint, and how soon "Stop" ends the run.
//
// Writes `rows` one-per-line records and a one-file session over them, logs on to a fresh
// SQLite file, then (each into an emptied table):
//   plain:  the session run by the executor with the command line's log outputer (no window);
//   page:   the same run from the run page (offscreen) with its controller, the window's
//           events pumped between rows as in the desktop program;
//   stop:   the page run again, "Stop" pressed once 100,000 rows are in.
// Prints rows/s of plain and page and their ratio (the page should stay >= 0.9 x), the
// longest time between two pumps (the window repaints there; target <= 100 ms), and the time
// from the Stop click to the end of the run (target <= 200 ms). Checks the row counts of the
// full runs and that the stopped run's committed rows equal its reported count, so a fast
// wrong answer fails.
//
// Usage: bench_run_page_stop [rows=1000000] [folder=/tmp]
#include <unistd.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/Startup.h"
#include "app/UserInterface.h"
#include "base/StrUtils.h"
#include "base/TickClock.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "session/ConvertSession.h"
#include "session/ConvertSessionExecutor.h"
#include "session/Outputer.h"
#include "session/SessionObjectFactory.h"
#include "ui/pages/ConvertExecuteUIPackage.h"
#include "ui/pages/ConvertSessionExecuteController.h"
#include "ui/pages/OutputDlg.h"

using namespace lumbrix;
using namespace lumbrix::ui;

namespace {

namespace fs = std::filesystem;

std::function<void()> gOnPump;
double gLastPump = 0;
double gLongestGap = 0;

void Pump() {
  const double now = GetTickMs();
  if (gLastPump > 0)
    gLongestGap = std::max(gLongestGap, now - gLastPump);
  gLastPump = now;
  QCoreApplication::processEvents();
  if (gOnPump)
    gOnPump();
}

std::unique_ptr<TDBConnection> Open(const std::string& file) {
  auto connection = std::make_unique<TDBConnection>();
  connection->SetProviderName("SQLite");
  connection->SetDatabase(file);
  connection->Connect();
  return connection;
}

void Exec(const std::string& file, const std::string& sql) {
  std::unique_ptr<TDBConnection> connection = Open(file);
  TDBQuery query(connection.get());
  query.SetParamCheck(false);
  query.SetSQL(sql);
  query.Execute();
}

long long Count(const std::string& file) {
  std::unique_ptr<TDBConnection> connection = Open(file);
  TDBQuery query(connection.get());
  query.SetSQL("SELECT COUNT(*) FROM ORDERS");
  query.Open();
  return std::stoll(query.Fields(0).AsString());
}

double Since(double start) {
  return GetTickMs() - start;
}

struct TRun {
  double Ms = 0;
  long long Committed = 0;
  long long Reported = 0;
  double StopMs = 0;
};

TRun RunPlain(TConvertSession& session, const std::string& db) {
  Exec(db, "DELETE FROM ORDERS");
  TLogConvertOutputer outputer;
  TConvertSessionExecutor executor;
  executor.SetOutputer(&outputer);
  executor.SetSession(&session);
  TRun run;
  const double start = GetTickMs();
  executor.Execute();
  run.Ms = Since(start);
  run.Committed = Count(db);
  run.Reported = executor.TotalRows();
  return run;
}

TRun RunOnThePage(TConvertSession& session, const std::string& db, long long stopAt) {
  Exec(db, "DELETE FROM ORDERS");
  TOutputDlg page;
  TConvertExecuteUIPackage package;
  package.BindComponents(&page);
  TConvertSessionExecuteController controller;
  controller.SetSession(&session);
  controller.Init(&package);
  page.SetOnStop([&controller] { controller.Stop(); });
  page.show();
  QApplication::processEvents();
  TRun run;
  double clicked = 0;
  gOnPump = [&] {
    if (stopAt > 0 && clicked == 0 &&
        page.findChild<QProgressBar*>("pbConvert")->value() >= stopAt) {
      clicked = GetTickMs();
      page.StopButton()->click();
    }
  };
  gLastPump = 0;
  gLongestGap = 0;
  const double start = GetTickMs();
  page.RunStarted();
  controller.Run();
  const double end = GetTickMs();
  page.RunFinished();
  gOnPump = nullptr;
  run.Ms = end - start;
  run.StopMs = clicked > 0 ? end - clicked : -1;
  run.Committed = Count(db);
  run.Reported = controller.Executor().TotalRows();
  return run;
}

bool Check(bool condition, const char* what) {
  if (!condition)
    std::printf("CHECK FAILED: %s\n", what);
  return condition;
}

}  // namespace

int main(int argc, char** argv) {
  const long long rows = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const fs::path base = argc > 2 ? argv[2] : "/tmp";
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qtApp(argc, argv);
  const fs::path folder = base / ("lumbrix_bench_run_page_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string db = (folder / "shop.db").string();

  RunUnitStartup();
  const char* args[] = {"/usr/bin/lumbrix"};
  TApp::SetCommandLine(1, args);
  if (!TLumbrix::CreateApp())
    return 1;
  Exec(db, "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40))");
  TDBConvertApp& app = TDBConvertApp::GetDBConvertApp();
  app.ReplaceDestDBType("Sqlite");
  TNameValueList params;
  params.Add("database", db);
  app.DestDBFactory()->GetLogon().LogonViaCmd(params);

  {
    std::ofstream json(folder / "orders.json", std::ios::binary);
    for (long long i = 1; i <= rows; ++i)
      json << "{\"id\":" << i << ",\"name\":\"n" << i << "\"}\n";
    std::ofstream session(folder / "orders.jif", std::ios::binary);
    session << "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
               "SourceFile=orders.json\nDataItem=[]\nSublevel=1\nDestTable=ORDERS\n"
               "DestFields=ID**|NAME**\nErrorsToAllow=0\n";
  }
  std::unique_ptr<TConvertSession> session =
      app.SessionObjectFactory().LoadSession((folder / "orders.jif").string());

  TUserInterfaceHooks hooks;
  hooks.ProcessMessages = Pump;
  TUserInterfaceGuard guard(hooks);

  const TRun plain = RunPlain(*session, db);
  const TRun page = RunOnThePage(*session, db, 0);
  const double pageGap = gLongestGap;
  const TRun stopped = RunOnThePage(*session, db, std::min(100000LL, rows / 2));

  const auto perSecond = [rows](const TRun& run) { return rows * 1000.0 / run.Ms; };
  std::printf("plain: %.0f rows/s (%.0f ms)\n", perSecond(plain), plain.Ms);
  std::printf("page:  %.0f rows/s (%.0f ms), ratio %.2f x; longest pump gap %.1f ms\n",
              perSecond(page), page.Ms, perSecond(page) / perSecond(plain), pageGap);
  std::printf("stop:  %lld rows committed, %lld reported; %.1f ms from the click to the end\n",
              stopped.Committed, stopped.Reported, stopped.StopMs);
  std::printf("targets: ratio >= 0.9 %s, pump gap <= 100 ms %s, stop <= 200 ms %s\n",
              perSecond(page) / perSecond(plain) >= 0.9 ? "met" : "MISSED",
              pageGap <= 100 ? "met" : "MISSED", stopped.StopMs <= 200 ? "met" : "MISSED");

  bool ok = Check(plain.Committed == rows, "plain run imports every row");
  ok &= Check(page.Committed == rows, "page run imports every row");
  ok &= Check(stopped.Committed < rows, "stopped run ends early");
  ok &= Check(stopped.Committed == stopped.Reported, "stopped run: committed = reported");
  session.reset();
  TApp::FreeApp();
  fs::remove_all(folder);
  return ok ? 0 : 1;
}
