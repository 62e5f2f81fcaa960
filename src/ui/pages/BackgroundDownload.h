#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace lumbrix {
class TFileDownloader;
}

namespace lumbrix::ui {

class TDownloadProgressMonitor;

// Runs a downloader on a worker thread while the window's thread keeps serving its events
// (painting, "Stop"), and waits for the end in a local event loop, so callers read the
// result as from a plain call. The downloader and the monitor are not owned and must outlive
// this object; the monitor shows the download's changes before Run returns.
class TBackgroundDownload {
 public:
  struct TResult {
    bool Ok = false;
    bool Stopped = false;
    std::string Error;  // the downloader's message when neither ok nor stopped
  };

  TBackgroundDownload(TFileDownloader& downloader, TDownloadProgressMonitor& monitor);
  // Stops a running download and waits for its thread.
  ~TBackgroundDownload();
  TBackgroundDownload(const TBackgroundDownload&) = delete;
  TBackgroundDownload& operator=(const TBackgroundDownload&) = delete;

  // Window thread only; not while another Run is in progress.
  TResult Run(const std::string& url, const std::string& fileName);
  bool IsRunning() const { return FRunning; }
  // Asks the running download to end; harmless when none runs.
  void Stop();

 private:
  TFileDownloader& FDownloader;
  TDownloadProgressMonitor& FMonitor;
  std::thread FThread;
  std::atomic<bool> FRunning = false;
};

}  // namespace lumbrix::ui
