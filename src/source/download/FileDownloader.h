#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/Errors.h"
#include "base/ProgressMonitor.h"

namespace lumbrix {

// Raised by Download when Stop ended the transfer; the monitor then shows "Download Stopped.".
class EDownloadStopped : public ELumbrixError {
 public:
  EDownloadStopped() : ELumbrixError("Download Stopped.") {}
};

// Fetches a web address (HTTP or HTTPS, redirects followed) into a local file and reports
// the bytes to a progress monitor.
//
// The body streams into a temporary file beside the target, which takes the target's name
// only once the body is complete: a failed or stopped download, and a process ended by
// SIGTERM, SIGINT or SIGHUP meanwhile, leave an existing target untouched and no new file
// behind. The new file gets the usual permissions of the umask. An existing file at the
// target that is not an earlier download from the same address is kept as its backup, a
// link or anything else that is no plain file is refused. A download that began on HTTPS
// never follows a redirect to plain HTTP. TLS is 1.2 or newer, and certificates and host
// names are always verified. One download at a time, on any one thread; Stop may come from
// another thread while it runs (a window downloads on a worker), so the monitor then hears
// from both.
class TFileDownloader {
 public:
  static constexpr const char* UserAgent =
      "\tMozilla/5.0 (Windows NT 10.0; Win64; x64; rv:60.0) Gecko/20100101 Firefox/60.0";

  TFileDownloader();
  ~TFileDownloader();
  TFileDownloader(const TFileDownloader&) = delete;
  TFileDownloader& operator=(const TFileDownloader&) = delete;

  // Not owned; null shows nothing.
  void SetMonitor(TProgressMonitor* monitor);
  // A PEM file of the certificate authorities to trust instead of the system's store; empty
  // for the system's store.
  void SetCAFile(std::string fileName) { FCAFile = std::move(fileName); }
  // The most bytes a download may bring (0 for no limit); a longer body fails the download
  // and leaves nothing behind.
  void SetMaxBytes(std::int64_t bytes) { FMaxBytes = bytes; }
  std::int64_t MaxBytes() const { return FMaxBytes; }
  static constexpr std::int64_t kDefaultMaxBytes = std::int64_t(4) << 30;  // 4 GiB
  // The name under which the file that stood at the target was kept, when it was not an
  // earlier download from the same address; empty otherwise.
  const std::string& KeptFileName() const { return FKeptFileName; }

  // Called while the transfer runs (after every progress report and while waiting for
  // data), so that a window can serve its Stop button.
  void SetProcessMessages(std::function<void()> handler) { FProcessMessages = std::move(handler); }

  // Raises with the client's message on failure ("Download Failed." on the monitor), and
  // EDownloadStopped after Stop.
  void Download(const std::string& url, const std::string& fileName);
  // Ends the current download at the next chance; the monitor shows "Download Stopped." at
  // once.
  void Stop();

 private:
  struct TTransfer;

  void Prepare(TTransfer& transfer, const std::string& url);
  void Finish(TTransfer& transfer, const std::string& fileName, const std::string& url);
  void KeepExistingTarget(const std::string& fileName, const std::string& url);
  [[noreturn]] void Fail(const std::string& message);
  std::string TooLargeText() const;

  // The transfer events.
  void WorkBegin();
  void WorkProgress(std::int64_t bytes);
  void WorkEnd();

  // What the client's callbacks reach; false ends the transfer.
  friend struct TCurlCallbacks;
  void HandleHeader(std::string_view line);
  bool HandleBody(const char* data, std::size_t size);
  bool ServeMessages();

  struct TCurlDeleter {
    void operator()(void* curl) const;
  };
  std::unique_ptr<void, TCurlDeleter> FHttp;
  TProgressMonitor* FMonitor;
  TMockProgressMonitor FNoMonitor;
  std::function<void()> FProcessMessages;
  std::string FCAFile;
  std::int64_t FMaxBytes = kDefaultMaxBytes;
  std::string FKeptFileName;
  std::atomic<bool> FStopped = false;
  std::int64_t FContentLength = 0;
  bool FLengthKnown = false;
  int FPseudoPosition = 0;
  TTransfer* FTransfer = nullptr;  // while Download runs
};

}  // namespace lumbrix
