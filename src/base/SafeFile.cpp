#include "base/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/Errors.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor on every path out of a function.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : FFd(fd) {}
  ~TFileDescriptor() {
    if (FFd >= 0)
      ::close(FFd);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return FFd; }
  // Closes now so that a failing close can be reported; returns close's result.
  int Close() {
    const int rc = ::close(FFd);
    FFd = -1;
    return rc;
  }

 private:
  int FFd;
};

[[noreturn]] void RaiseWriteError(const std::string& fileName, int error) {
  throw EInOutError("Unable to write to \"" + fileName + "\": " + std::strerror(error), error);
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file a write must replace: the target of a symbolic link, so that the link survives.
fs::path ResolveTarget(const std::string& fileName) {
  fs::path target(fileName);
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
    const fs::path link = fs::read_symlink(target, ec);
    if (ec)
      break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return target;
}

// Creates a fresh temporary file beside the target; the process umask applies to its mode.
int CreateTemporary(const fs::path& target, std::string& tempName) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = (folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) +
                          "-" + std::to_string(counter++)))
                   .string();
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

TFileStamp GetFileStamp(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0)
    return {};
  TFileStamp stamp;
  stamp.Exists = true;
  stamp.Device = st.st_dev;
  stamp.Inode = st.st_ino;
  stamp.Size = st.st_size;
  stamp.ModifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

std::optional<std::string> ReadFileIfExists(const std::string& fileName) {
  TFileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return std::nullopt;
    throw EInOutError("Cannot read \"" + fileName + "\": " + std::strerror(errno), errno);
  }
  std::string content;
  struct stat st {};
  if (::fstat(fd.Get(), &st) == 0 && st.st_size > 0)
    content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n == 0)
      break;
    if (n < 0) {
      if (errno == EINTR)
        continue;
      throw EInOutError("Cannot read \"" + fileName + "\": " + std::strerror(errno), errno);
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

void WriteFileAtomically(const std::string& fileName, std::string_view content) {
  const fs::path target = ResolveTarget(fileName);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && ::access(target.c_str(), W_OK) != 0)
    RaiseWriteError(fileName, errno);

  std::string tempName;
  TFileDescriptor fd(CreateTemporary(target, tempName));
  if (fd.Get() < 0)
    RaiseWriteError(fileName, errno);
  int error = 0;
  if (!WriteAll(fd.Get(), content))
    error = errno;
  else if (exists && ::fchmod(fd.Get(), old.st_mode & 07777) != 0)
    error = errno;
  else if (::fsync(fd.Get()) != 0)
    error = errno;
  else if (fd.Close() != 0)
    error = errno;
  else if (::rename(tempName.c_str(), target.c_str()) != 0)
    error = errno;
  if (error != 0) {
    ::unlink(tempName.c_str());
    RaiseWriteError(fileName, error);
  }
}

}  // namespace lumbrix
