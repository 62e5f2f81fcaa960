// Opening a huge table in the SQL window, as "View Table Data" does.
//
// Creates an SQLite table of `rows` rows (id, name, amount), then opens it in the SQL window
// under the offscreen platform with a select-all statement and times the run from the
// request until the grid has painted its first rows (target: under one second). Prints the
// rows read from the cursor, the resident memory before the run, after the first rows and
// after scrolling ten pages, and the same for a table a hundred times smaller, so that memory
// growing with the table's size shows. Checks the first and last rows shown, the record
// count and that only one batch was read, so a fast wrong answer fails.
//
// Usage: bench_sql_window_open [rows=1000000] [folder=/tmp]
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/factory/DBKindRegistration.h"
#include "db/factory/DBObjectFactory.h"
#include "ui/sql/PanDBGrid.h"
#include "ui/sql/SqlForm.h"
#include "ui/sql/SqlResultModel.h"

using namespace lumbrix;
using namespace lumbrix::ui;

namespace {

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void Exec(TDBConnection& connection, const std::string& sql) {
  TDBQuery query(&connection);
  query.SetParamCheck(false);
  query.SetSQL(sql);
  query.Execute();
}

void CreateTable(TDBConnection& connection, const std::string& name, long rows) {
  Exec(connection, "DROP TABLE IF EXISTS " + name);
  Exec(connection, "CREATE TABLE " + name + " (id INTEGER PRIMARY KEY, name TEXT, amount REAL)");
  Exec(connection,
       "INSERT INTO " + name +
           " WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
           std::to_string(rows) + ") SELECT x, 'name ' || x, x * 0.5 FROM c");
}

struct TOpenFigures {
  double FirstRowsMs = 0;
  double RunMs = 0;
  long KbBefore = 0;
  long KbFirstRows = 0;
  long KbScrolled = 0;
  qsizetype FetchedFirst = 0;
  qsizetype FetchedScrolled = 0;
  bool Correct = false;
};

bool Check(bool condition, const char* what) {
  if (!condition)
    std::printf("CHECK FAILED: %s\n", what);
  return condition;
}

TOpenFigures OpenInWindow(TDBObjectFactory& factory, const std::string& table, long rows) {
  TOpenFigures figures;
  TSqlForm form;
  form.resize(1000, 700);
  form.SetDBObjectFactory(&factory);
  form.show();
  QApplication::processEvents();
  figures.KbBefore = ResidentKb();

  QElapsedTimer clock;
  clock.start();
  form.SetSqlAndRun(QString::fromStdString("select * from " + table));
  TSqlResultModel* model = form.ResultModel();
  // The rows show while the record count still runs; the run ends with the count.
  const auto noteFirstRows = [&] {
    if (figures.FirstRowsMs == 0 && form.GridShown() && model->rowCount() > 0) {
      form.repaint();
      figures.FirstRowsMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      figures.KbFirstRows = ResidentKb();
    }
  };
  while (form.Running()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    noteFirstRows();
    QThread::usleep(200);
  }
  noteFirstRows();
  figures.RunMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

  figures.FetchedFirst = model->FetchedRows();
  const QString status = form.StatusText();
  bool ok = Check(form.GridShown(), "grid shown");
  ok &= Check(model->index(0, 0).data().toString() == "1", "first id is 1");
  ok &= Check(model->index(0, 1).data().toString() == "name 1", "first name");
  ok &= Check(figures.FetchedFirst == TSqlResultModel::kBatchSize, "one batch read");
  ok &= Check(status.startsWith(QString::number(rows) + " record(s)"), "record count");

  QScrollBar* bar = form.Grid()->verticalScrollBar();
  for (int page = 0; page < 10; ++page) {
    bar->setValue(bar->maximum());
    QApplication::processEvents();
  }
  figures.FetchedScrolled = model->FetchedRows();
  figures.KbScrolled = ResidentKb();
  const int last = model->rowCount() - 1;
  ok &= Check(model->index(last, 0).data().toString() == QString::number(last + 1),
              "last row read has its id");
  ok &= Check(figures.FetchedScrolled > figures.FetchedFirst, "scrolling reads more rows");
  figures.Correct = ok;
  return figures;
}

void Print(const char* label, long rows, const TOpenFigures& f) {
  std::printf(
      "%-6s %8ld rows: first rows shown %7.1f ms (run with count %7.1f ms), rows read %lld "
      "(after 10 pages %lld); RSS before %ld KB, first rows +%ld KB, scrolled +%ld KB%s\n",
      label, rows, f.FirstRowsMs, f.RunMs, static_cast<long long>(f.FetchedFirst),
      static_cast<long long>(f.FetchedScrolled), f.KbBefore, f.KbFirstRows - f.KbBefore,
      f.KbScrolled - f.KbBefore, f.Correct ? "" : "  WRONG");
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::filesystem::path folder = argc > 2 ? argv[2] : "/tmp";
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RegisterDBKindClasses();

  const std::string file =
      (folder / ("lumbrix_bench_sql_window_" + std::to_string(getpid()) + ".db")).string();
  TDBObjectFactory factory("Sqlite");
  TDBConnection& connection = factory.GetConnection();
  connection.SetDatabase(file);
  connection.Connect();
  const long small = std::max(rows / 100, 1000L);
  const auto made = std::chrono::steady_clock::now();
  CreateTable(connection, "big", rows);
  CreateTable(connection, "small", small);
  std::printf(
      "tables created in %.0f ms\n",
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - made).count());

  // A first open warms the file cache, as a table the user just looked at in the tree is.
  OpenInWindow(factory, "small", small);
  const TOpenFigures smallFigures = OpenInWindow(factory, "small", small);
  const TOpenFigures bigFigures = OpenInWindow(factory, "big", rows);
  Print("small", small, smallFigures);
  Print("big", rows, bigFigures);
  const bool fast = bigFigures.FirstRowsMs < 1000.0;
  std::printf("target first rows < 1000 ms: %s\n", fast ? "met" : "MISSED");

  connection.Disconnect();
  std::filesystem::remove(file);
  return smallFigures.Correct && bigFigures.Correct ? 0 : 1;
}
