// Opening a 1 GB JSON file in the wizard's JSON source page.
//
// Generates (once, into the folder) a whole-document file (one top-level array of records),
// a file of one record per line, and a document that wraps the array in an object
// ({"meta":{...},"data":[...]}), each of about `megabytes` MB, then opens each in a
// fresh process: the page under the offscreen platform, the file handed over as a wizard
// does. Prints for each file the time until the tree's first level is listed and the peak
// resident memory at that moment, the time until the page is done (automatic selection and
// the preview of the first rows, read by the JSON reader) with the peak memory then, the time
// until a listing that stopped early is complete (counted on a worker thread), and, as
// the reference measured in the same run, the time to read the file once from the page
// cache. Checks the root caption, the first element listed and the first row of the preview,
// so a fast wrong answer fails.
//
// Usage: bench_source_page_open [megabytes=1024] [folder=/tmp]
//        bench_source_page_open --open <file> (one measurement, in this process)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTableWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "source/json/JsonSourceOptions.h"
#include "ui/pages/BackgroundJob.h"
#include "ui/pages/JsonNodeTree.h"
#include "ui/pages/JsonNodeTreeModel.h"
#include "ui/pages/JsonSourceController.h"
#include "ui/pages/JsonSourceUIPackage.h"
#include "ui/pages/JsonSourceView.h"
#include "ui/pages/OpenJsonDlg.h"
#include "ui/pages/PageMessage.h"

using namespace lumbrix;
using namespace lumbrix::ui;

namespace {

long PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

std::string Record(long id) {
  return "{\"id\":" + std::to_string(id) + ",\"name\":\"customer " + std::to_string(id) +
         "\",\"active\":true,\"score\":12.5,\"address\":{\"city\":\"Town " +
         std::to_string(id % 100) + "\",\"zip\":\"12345\"},\"tags\":[\"a\",\"b\"]}";
}

enum class TLayout { Array, Lines, Wrapped };

// Writes records until the file holds `bytes`; returns the number of records.
long Generate(const std::string& file, long bytes, TLayout layout) {
  const bool wholeDocument = layout != TLayout::Lines;
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    std::perror(file.c_str());
    std::exit(2);
  }
  std::string chunk = layout == TLayout::Array     ? "[\n"
                      : layout == TLayout::Wrapped ? "{\"meta\":{\"version\":1},\n\"data\":[\n"
                                                   : "";
  long written = 0, records = 0;
  while (written + static_cast<long>(chunk.size()) < bytes) {
    chunk += Record(++records);
    chunk += wholeDocument ? ",\n" : "\n";
    if (chunk.size() > (1 << 20)) {
      written += static_cast<long>(std::fwrite(chunk.data(), 1, chunk.size(), out));
      chunk.clear();
    }
  }
  chunk += Record(++records);
  chunk += layout == TLayout::Array ? "\n]\n" : layout == TLayout::Wrapped ? "\n]}\n" : "\n";
  std::fwrite(chunk.data(), 1, chunk.size(), out);
  std::fclose(out);
  return records;
}

double ReadOnceSeconds(const std::string& file) {
  QElapsedTimer timer;
  timer.start();
  std::FILE* in = std::fopen(file.c_str(), "rb");
  std::vector<char> buffer(1 << 20);
  std::size_t total = 0;
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in)) {
    total += n;
  }
  std::fclose(in);
  return static_cast<double>(timer.nsecsElapsed()) / 1e9 + (total == 0 ? 1 : 0);
}

int OpenInPage(int argc, char** argv, const std::string& file) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList messages;
  SetPageMessageSink([&messages](const QString& text) { messages << text; });
  TOpenJsonDlg dlg;
  TJsonSourceUIPackage package;
  package.BindComponents(&dlg);
  TJsonSourceOptions options;
  TJsonSourceController controller;
  controller.SetOptions(&options);
  controller.Init(&package);
  TJsonNodeTreeModel* model = controller.JsonView()->Model();
  dlg.show();
  QApplication::processEvents();
  const long baseMb = PeakResidentMb();

  QElapsedTimer timer;
  qint64 firstLevelNs = -1;
  long firstLevelMb = 0;
  QObject::connect(model, &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex& parent, int, int) {
                     if (firstLevelNs < 0 && parent == model->Root()) {
                       firstLevelNs = timer.nsecsElapsed();
                       firstLevelMb = PeakResidentMb();
                     }
                   });
  timer.start();
  controller.SetFileName(file);
  QApplication::processEvents();
  const qint64 doneNs = timer.nsecsElapsed();

  const long doneMb = PeakResidentMb();
  // A listing that stopped early (in the wrapped document's "data") is completed on a
  // worker thread: the time until the tree holds every member with its exact count.
  while (controller.JsonView()->findChildren<TBackgroundJob*>(Qt::FindDirectChildrenOnly).size() >
         0) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  const qint64 completeNs = timer.nsecsElapsed();

  const QModelIndex root = model->Root();
  const QModelIndex first = model->index(0, 0, root);
  // An array of records shows them under "[]"; the wrapped document shows its two members
  // and has its array of records selected.
  const bool wrapped = model->Caption(root) == "{}";
  const QModelIndex data = model->index(1, 0, root);
  const bool ok =
      (wrapped ? model->Caption(data) == "data" && package.FNodes->SelectedNode() == data
               : model->Caption(root) == "[]" && model->Caption(first) == "{}") &&
      package.FSheet->rowCount() > 0 && package.FSheet->item(0, 1) &&
      package.FSheet->item(0, 1)->text() == "1" && messages.isEmpty();
  const QString holds =
      model->index(wrapped ? 1 : 0, 1, wrapped ? root : QModelIndex()).data().toString();
  std::printf(
      "%s\n  first level %.3f s, peak %ld MB; done %.3f s, peak %ld MB (%ld MB before); "
      "listing complete %.3f s, peak %ld MB; %s; \"%s\"  %s\n",
      std::filesystem::path(file).filename().c_str(), static_cast<double>(firstLevelNs) / 1e9,
      firstLevelMb, static_cast<double>(doneNs) / 1e9, doneMb, baseMb,
      static_cast<double>(completeNs) / 1e9, PeakResidentMb(),
      package.FRows->text().toUtf8().constData(), holds.toUtf8().constData(), ok ? "ok" : "WRONG");
  for (const QString& message : messages) {
    std::printf("  message: %s\n", message.toUtf8().constData());
  }
  return ok ? 0 : 1;
}

int RunChild(const char* self, const std::string& file) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    execl(self, self, "--open", file.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--open") {
    return OpenInPage(argc, argv, argv[2]);
  }
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 1024;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const long bytes = megabytes * 1024 * 1024;
  int failures = 0;
  const struct {
    TLayout Layout;
    const char* Name;
    const char* Title;
  } layouts[] = {{TLayout::Array, "whole", "whole document"},
                 {TLayout::Lines, "lines", "one record per line"},
                 {TLayout::Wrapped, "wrapped", "array wrapped in an object"}};
  for (const auto& layout : layouts) {
    const std::string file =
        folder + "/lumbrix-bench-page-" + layout.Name + "-" + std::to_string(megabytes) + "mb.json";
    std::error_code error;
    if (std::filesystem::file_size(file, error) < static_cast<std::uintmax_t>(bytes) || error) {
      const long records = Generate(file, bytes, layout.Layout);
      std::printf("generated %s: %ld records\n", file.c_str(), records);
    }
    ReadOnceSeconds(file);  // into the page cache, as for the page's own reads
    const double reference = ReadOnceSeconds(file);
    std::printf("%s: one read %.3f s\n", layout.Title, reference);
    failures += RunChild(argv[0], file);
  }
  return failures == 0 ? 0 : 1;
}
