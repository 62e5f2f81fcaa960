#include "source/download/FileDownloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <csignal>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/SafeFile.h"
#include "base/StrUtils.h"
#include "base/TickClock.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

std::string IOErrorText(const std::string& fileName, int error) {
  return "I/O error " + std::to_string(error) + ": " + std::strerror(error) + " (" + fileName + ")";
}

CURL* Curl(void* handle) {
  return static_cast<CURL*>(handle);
}

// The address a download came from, kept on the file: the next download from the same
// address may replace it without a backup.
constexpr const char* kSourceUrlMark = "user.lumbrix.url";

// While a download runs, a signal that ends the process removes the temporary file first.
// The handler may only use what is safe in a signal handler: the name is a fixed buffer.
char gTempPath[PATH_MAX];
constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void RemoveTempAndDie(int signal) {
  if (gTempPath[0] != '\0')
    ::unlink(gTempPath);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Installs the handler for the lifetime of a download and puts the earlier ones back.
class TTempFileGuard {
 public:
  explicit TTempFileGuard(const std::string& tempName) {
    if (tempName.size() >= sizeof gTempPath)
      return;
    std::memcpy(gTempPath, tempName.c_str(), tempName.size() + 1);
    struct sigaction action {};
    action.sa_handler = &RemoveTempAndDie;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
      struct sigaction old {};
      ::sigaction(kCleanupSignals[i], nullptr, &old);
      // A signal the process ignores stays ignored.
      if (old.sa_handler == SIG_IGN)
        continue;
      FOld[i] = old;
      FInstalled[i] = ::sigaction(kCleanupSignals[i], &action, nullptr) == 0;
    }
  }
  ~TTempFileGuard() {
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i)
      if (FInstalled[i])
        ::sigaction(kCleanupSignals[i], &FOld[i], nullptr);
    gTempPath[0] = '\0';
  }
  TTempFileGuard(const TTempFileGuard&) = delete;
  TTempFileGuard& operator=(const TTempFileGuard&) = delete;

 private:
  struct sigaction FOld[std::size(kCleanupSignals)] = {};
  bool FInstalled[std::size(kCleanupSignals)] = {};
};

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

// State of one Download call. Its destructor removes the temporary file unless it was moved
// into place.
struct TFileDownloader::TTransfer {
  std::string TempName;
  int Handle = -1;
  // Of the latest response (a followed redirect starts a new one).
  std::string StatusLine;
  std::int64_t AnnouncedLength = -1;
  std::string TransferEncoding;  // lower case
  bool Begun = false;
  std::int64_t Bytes = 0;
  std::string Error;  // a failure of our own side, which the client's message would hide
  char ErrorBuffer[CURL_ERROR_SIZE] = {};

  TTransfer() = default;
  TTransfer(const TTransfer&) = delete;
  TTransfer& operator=(const TTransfer&) = delete;
  ~TTransfer() {
    if (Handle >= 0)
      ::close(Handle);
    if (!TempName.empty())
      ::unlink(TempName.c_str());
  }
};

struct TCurlCallbacks {
  static std::size_t Header(char* data, std::size_t size, std::size_t count, void* self) {
    auto* downloader = static_cast<TFileDownloader*>(self);
    try {
      downloader->HandleHeader(std::string_view(data, size * count));
      return size * count;
    } catch (const std::exception& e) {
      downloader->FTransfer->Error = e.what();
      return 0;
    }
  }
  static std::size_t Body(char* data, std::size_t size, std::size_t count, void* self) {
    auto* downloader = static_cast<TFileDownloader*>(self);
    try {
      return downloader->HandleBody(data, size * count) ? size * count : 0;
    } catch (const std::exception& e) {
      downloader->FTransfer->Error = e.what();
      return 0;
    }
  }
  static int TransferInfo(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* downloader = static_cast<TFileDownloader*>(self);
    try {
      return downloader->ServeMessages() ? 0 : 1;
    } catch (const std::exception& e) {
      downloader->FTransfer->Error = e.what();
      return 1;
    }
  }
};

void TFileDownloader::TCurlDeleter::operator()(void* curl) const {
  curl_easy_cleanup(static_cast<CURL*>(curl));
}

TFileDownloader::TFileDownloader() : FMonitor(&FNoMonitor) {
  static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)globalInit;
  FHttp.reset(curl_easy_init());
  if (!FHttp)
    throw ELumbrixError("Cannot create the HTTP client");
}

TFileDownloader::~TFileDownloader() = default;

void TFileDownloader::SetMonitor(TProgressMonitor* monitor) {
  FMonitor = monitor ? monitor : &FNoMonitor;
}

void TFileDownloader::Prepare(TTransfer& transfer, const std::string& url) {
  CURL* curl = Curl(FHttp.get());
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, UserAgent);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 15L);
  // A redirect must not lead to a local file or another protocol, nor from HTTPS to plain
  // HTTP, where anyone on the way could change the file.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                   StartsText("https:", TrimView(url)) ? "https" : "http,https");
  if (FMaxBytes > 0)
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(FMaxBytes));
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!FCAFile.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, FCAFile.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // An unattended run must not hang for ever on a server that stopped answering.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 120L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.ErrorBuffer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TCurlCallbacks::Header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TCurlCallbacks::Body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TCurlCallbacks::TransferInfo);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
}

namespace {

// A hidden file in the target's folder, so that the final rename stays on one file system.
void CreateTempFile(std::string& tempName, int& handle, const std::string& fileName) {
  const fs::path target(fileName);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  handle = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (handle < 0)
    throw EInOutError(IOErrorText(fileName, errno), errno);
  tempName = buffer.data();
}

}  // namespace

void TFileDownloader::Download(const std::string& url, const std::string& fileName) {
  FStopped = false;
  FPseudoPosition = 0;
  FContentLength = 0;
  FLengthKnown = false;
  FMonitor->Reset();
  FKeptFileName.clear();
  TTransfer transfer;
  FTransfer = &transfer;
  struct TClear {
    TTransfer*& Target;
    ~TClear() { Target = nullptr; }
  } clear{FTransfer};
  try {
    CreateTempFile(transfer.TempName, transfer.Handle, fileName);
    const TTempFileGuard guard(transfer.TempName);
    Prepare(transfer, url);
    const CURLcode result = curl_easy_perform(Curl(FHttp.get()));
    if (FStopped)
      throw EDownloadStopped();
    if (!transfer.Error.empty())
      throw ELumbrixError(transfer.Error);
    if (result != CURLE_OK)
      throw ELumbrixError(transfer.ErrorBuffer[0] ? transfer.ErrorBuffer
                                                  : curl_easy_strerror(result));
    long code = 0;
    curl_easy_getinfo(Curl(FHttp.get()), CURLINFO_RESPONSE_CODE, &code);
    if (code < 200 || code >= 300)
      throw ELumbrixError(transfer.StatusLine.empty() ? "HTTP error " + std::to_string(code)
                                                      : transfer.StatusLine);
    if (!transfer.Begun)
      WorkBegin();  // an empty body
    ::fsetxattr(transfer.Handle, kSourceUrlMark, url.data(), url.size(), 0);
    Finish(transfer, fileName, url);
    WorkEnd();
  } catch (const EDownloadStopped&) {
    throw;
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

void TFileDownloader::Finish(TTransfer& transfer, const std::string& fileName,
                             const std::string& url) {
  const int handle = transfer.Handle;
  transfer.Handle = -1;
  const bool written = ::fdatasync(handle) == 0 && ::fchmod(handle, 0666 & ~CurrentUmask()) == 0;
  const int error = errno;
  if (::close(handle) != 0 || !written)
    throw EInOutError(IOErrorText(fileName, written ? errno : error), written ? errno : error);
  KeepExistingTarget(fileName, url);
  if (::rename(transfer.TempName.c_str(), fileName.c_str()) != 0)
    throw EInOutError(IOErrorText(fileName, errno), errno);
  transfer.TempName.clear();
}

// A session file names the target, and it may come from someone else: what stands there is
// replaced only when it is this address's earlier download, else kept as a backup.
void TFileDownloader::KeepExistingTarget(const std::string& fileName, const std::string& url) {
  struct stat st {};
  if (::lstat(fileName.c_str(), &st) != 0)
    return;
  if (!S_ISREG(st.st_mode))
    throw EInOutError("The download target " + fileName + " is no plain file; it is left as it is.",
                      EEXIST);
  std::string mark(url.size() + 1, '\0');
  const ssize_t n = ::lgetxattr(fileName.c_str(), kSourceUrlMark, mark.data(), mark.size());
  if (n >= 0 && std::string_view(mark.data(), static_cast<std::size_t>(n)) == url)
    return;
  FKeptFileName = MoveAsideAsBackup(fileName);
}

std::string TFileDownloader::TooLargeText() const {
  return "The download is larger than the limit of " + std::to_string(FMaxBytes) + " bytes.";
}

void TFileDownloader::Fail(const std::string& message) {
  FMonitor->SetPosition(0);
  FMonitor->SetSummaryText("Download Failed.");
  throw ELumbrixError(message);
}

void TFileDownloader::Stop() {
  FStopped = true;
  WorkEnd();
}

void TFileDownloader::WorkBegin() {
  FContentLength = FTransfer ? FTransfer->AnnouncedLength : -1;
  const bool chunked =
      FTransfer && FTransfer->TransferEncoding.find("chunked") != std::string::npos;
  FLengthKnown = !chunked && FContentLength > 0;
  FMonitor->SetMax(FLengthKnown ? FContentLength : 100);
  FMonitor->StartTick = GetTickMs();
}

void TFileDownloader::WorkProgress(std::int64_t bytes) {
  if (FLengthKnown) {
    FMonitor->SetPosition(bytes);
    return;
  }
  // Without a length the bar climbs to 95 and then cycles through 85, 90, 95.
  if (FPseudoPosition > 90)
    FPseudoPosition = 80;
  FPseudoPosition += 5;
  FMonitor->SetPosition(FPseudoPosition);
}

void TFileDownloader::WorkEnd() {
  if (FStopped) {
    FMonitor->SetPosition(0);
    FMonitor->SetSummaryText("Download Stopped.");
    return;
  }
  FMonitor->SetFinished(FLengthKnown ? FContentLength : 100);
  FMonitor->SetSummaryText("Download Complete.");
}

void TFileDownloader::HandleHeader(std::string_view line) {
  TTransfer& transfer = *FTransfer;
  const std::string_view text = TrimView(line);
  if (StartsText("HTTP/", text)) {
    transfer.StatusLine = std::string(text);
    transfer.AnnouncedLength = -1;
    transfer.TransferEncoding.clear();
    return;
  }
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos)
    return;
  const std::string_view name = TrimView(text.substr(0, colon));
  const std::string_view value = TrimView(text.substr(colon + 1));
  if (SameText(name, "Content-Length")) {
    std::int64_t length = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    transfer.AnnouncedLength =
        (error == std::errc() && end == value.data() + value.size()) ? length : -1;
    if (FMaxBytes > 0 && transfer.AnnouncedLength > FMaxBytes)
      throw ELumbrixError(TooLargeText());
  } else if (SameText(name, "Transfer-Encoding")) {
    transfer.TransferEncoding = LowerCase(value);
  }
}

bool TFileDownloader::HandleBody(const char* data, std::size_t size) {
  TTransfer& transfer = *FTransfer;
  if (!transfer.Begun) {
    long code = 0;
    curl_easy_getinfo(Curl(FHttp.get()), CURLINFO_RESPONSE_CODE, &code);
    if (code >= 300) {  // an error page is not the file; do not fetch it
      transfer.Error = transfer.StatusLine;
      return false;
    }
    transfer.Begun = true;
    WorkBegin();
  }
  // Checked here too: a body without a length (chunked, or ended by the server's close)
  // would otherwise fill the disk.
  if (FMaxBytes > 0 && transfer.Bytes + static_cast<std::int64_t>(size) > FMaxBytes) {
    transfer.Error = TooLargeText();
    return false;
  }
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(transfer.Handle, data + written, size - written);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      transfer.Error = IOErrorText(transfer.TempName, errno);
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  transfer.Bytes += static_cast<std::int64_t>(size);
  WorkProgress(transfer.Bytes);
  return ServeMessages();
}

bool TFileDownloader::ServeMessages() {
  if (FProcessMessages && !FStopped)
    FProcessMessages();
  return !FStopped;
}

}  // namespace lumbrix
