#include "ui/pages/BackgroundDownload.h"

#include <QEventLoop>

#include <exception>

#include "source/download/FileDownloader.h"
#include "ui/pages/DownloadProgressMonitor.h"

namespace lumbrix::ui {

TBackgroundDownload::TBackgroundDownload(TFileDownloader& downloader,
                                         TDownloadProgressMonitor& monitor)
    : FDownloader(downloader), FMonitor(monitor) {}

TBackgroundDownload::~TBackgroundDownload() {
  Stop();
  if (FThread.joinable())
    FThread.join();
}

void TBackgroundDownload::Stop() {
  if (FRunning)
    FDownloader.Stop();
}

TBackgroundDownload::TResult TBackgroundDownload::Run(const std::string& url,
                                                      const std::string& fileName) {
  TResult result;
  QEventLoop loop;
  bool done = false;
  FRunning = true;
  FThread = std::thread([this, url, fileName, &result, &loop, &done] {
    TResult outcome;
    try {
      FDownloader.Download(url, fileName);
      outcome.Ok = true;
    } catch (const EDownloadStopped&) {
      outcome.Stopped = true;
    } catch (const std::exception& e) {
      outcome.Error = e.what();
    }
    // Behind every change the download showed, so the display is final when Run returns.
    FMonitor.Post([outcome, &result, &loop, &done] {
      result = outcome;
      done = true;
      loop.quit();
    });
  });
  if (!done)
    loop.exec(QEventLoop::AllEvents);
  // The loop also ends when the application quits: the download is stopped then, and its
  // last report, queued by the worker's final act, is taken here rather than left behind.
  if (!done)
    FDownloader.Stop();
  FThread.join();
  if (!done)
    FMonitor.Drain();
  FRunning = false;
  return result;
}

}  // namespace lumbrix::ui
