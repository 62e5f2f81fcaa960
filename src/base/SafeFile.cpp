/*
 * Gives settings and output files crash-safe whole rewrites, whole reads, change stamps,
 * link-refusing opens and backups. Writes go to an exclusively created temporary file beside the
 * target, which is filled, given its mode, flushed, closed and then renamed over the name. Because
 * the rename comes last, any earlier failure leaves the target untouched and the temporary file is
 * removed. Program-created output files get an extended-attribute mark, which MoveAsideAsBackup
 * reads later to decide which ".bak" files it may replace.
 */
#include "base/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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
    // Setting FFd to -1 stops the destructor from closing the descriptor a second time.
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

// write may accept only part of the buffer. For example, 10 bytes with 4 written leaves 6 for the
// next round. EINTR is retried, and any other failure returns false with errno still set by write.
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
  // The cap of 40 hops ends link loops. A relative link is resolved against the folder of the
  // link, and a read error stops at the current path.
  for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
    const fs::path link = fs::read_symlink(target, ec);
    if (ec)
      break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return target;
}

// Creates a fresh temporary file beside the target; the process umask applies to its mode.
int CreateTemporary(const fs::path& target, std::string& tempName, mode_t mode) {
  // The pid and the atomic counter make names distinct within and across processes, and O_EXCL
  // guarantees the file is new. Only EEXIST is retried, up to 100 times; any other failure returns
  // -1 with open's errno.
  static std::atomic<unsigned> counter{0};
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = (folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) +
                          "-" + std::to_string(counter++)))
                   .string();
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

TFileStamp GetFileStamp(const std::string& fileName) {
  struct stat st {};
  // A missing or unreadable file gives the default stamp, so two such stamps compare equal.
  if (::stat(fileName.c_str(), &st) != 0)
    return {};
  TFileStamp stamp;
  stamp.Exists = true;
  stamp.Device = st.st_dev;
  stamp.Inode = st.st_ino;
  stamp.Size = st.st_size;
  // For example, 2 s and 5 ns give 2000000005.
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
  // The size only sizes the reservation. Reading goes on until read returns 0, so files whose size
  // changes or reads as 0 are still read whole.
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

void WriteFileAtomically(const std::string& fileName, std::string_view content, bool privateFile) {
  const fs::path target = ResolveTarget(fileName);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  // rename needs write access to the folder, not the file, so an unwritable existing file is
  // refused here before anything is created.
  if (exists && ::access(target.c_str(), W_OK) != 0)
    RaiseWriteError(fileName, errno);

  std::string tempName;
  TFileDescriptor fd(CreateTemporary(target, tempName, privateFile ? 0600 : 0666));
  if (fd.Get() < 0)
    RaiseWriteError(fileName, errno);
  // The old permission bits carry over, and privateFile strips group and other: 0644 becomes 0600.
  // A new file keeps its create mode less the umask, because fchmod is skipped.
  mode_t mode = exists ? old.st_mode & 07777 : 0;
  if (exists && privateFile)
    mode &= ~mode_t(077);
  int error = 0;
  // The order matters: fsync before rename puts the content on disk before the name points to it,
  // and close is checked because it can report a late write error.
  if (!WriteAll(fd.Get(), content))
    error = errno;
  else if (exists && ::fchmod(fd.Get(), mode) != 0)
    error = errno;
  else if (::fsync(fd.Get()) != 0)
    error = errno;
  else if (fd.Close() != 0)
    error = errno;
  else if (::rename(tempName.c_str(), target.c_str()) != 0)
    error = errno;
  // The temporary file is removed on any failure; the target is unchanged unless the rename itself
  // succeeded.
  if (error != 0) {
    ::unlink(tempName.c_str());
    RaiseWriteError(fileName, error);
  }
}

void WriteCopyFile(const std::string& fileName, std::string_view content, mode_t mode) {
  std::string tempName;
  // The link at fileName is not resolved, so rename replaces the link itself. fchmod sets the
  // final bits exactly, so the umask does not narrow them.
  TFileDescriptor fd(CreateTemporary(fs::path(fileName), tempName, 0600));
  if (fd.Get() < 0)
    RaiseWriteError(fileName, errno);
  int error = 0;
  if (!WriteAll(fd.Get(), content))
    error = errno;
  else if (::fchmod(fd.Get(), mode & 07777) != 0)
    error = errno;
  else if (::fsync(fd.Get()) != 0)
    error = errno;
  else if (fd.Close() != 0)
    error = errno;
  else if (::rename(tempName.c_str(), fileName.c_str()) != 0)
    error = errno;
  if (error != 0) {
    ::unlink(tempName.c_str());
    RaiseWriteError(fileName, error);
  }
}

namespace {

constexpr const char* kProgramFileMark = "user.lumbrix.written";

// These names are opened without O_NOFOLLOW.
bool IsDevicePath(const std::string& fileName) {
  return fileName.starts_with("/dev/") || fileName.starts_with("/proc/self/fd/");
}

// Where the file system keeps no extended attributes the program cannot tell its own
// backups from the user's; it takes them as its own then, or every run would add a numbered
// backup until the numbers run out and the run fails.
bool HasProgramFileMark(const std::string& fileName) {
  char value[4];
  // lgetxattr reads the link itself rather than its target. An absent attribute or any error other
  // than ENOTSUP counts as unmarked.
  if (::lgetxattr(fileName.c_str(), kProgramFileMark, value, sizeof value) > 0)
    return true;
  return errno == ENOTSUP;
}

[[noreturn]] void RaiseMoveError(const std::string& fileName, int error) {
  throw EInOutError(
      "I/O error " + std::to_string(error) + ": " + std::strerror(error) + " (" + fileName + ")",
      error);
}

}  // namespace

int OpenOutputFile(const std::string& fileName, TOutputOpen how, mode_t mode) {
  // O_NONBLOCK makes opening a pipe with no reader fail with ENXIO instead of waiting; it is
  // cleared again once the file is open.
  int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
  if (how == TOutputOpen::Append)
    flags |= O_APPEND;
  if (!IsDevicePath(fileName))
    flags |= O_NOFOLLOW;
  int fd = -1;
  if (how != TOutputOpen::CreateNew)
    fd = ::open(fileName.c_str(), flags);
  bool created = false;
  if (how == TOutputOpen::CreateNew || (fd < 0 && errno == ENOENT)) {
    // O_EXCL never follows a link, not even one that leads nowhere.
    fd = ::open(fileName.c_str(), flags | O_CREAT | O_EXCL, mode);
    created = fd >= 0;
    // EEXIST right after ENOENT means something appeared at the name, such as a link leading
    // nowhere. lstat tells a link apart so the caller gets ELOOP.
    if (fd < 0 && errno == EEXIST && how != TOutputOpen::CreateNew) {
      struct stat st {};
      if (::lstat(fileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        errno = ELOOP;
    }
  }
  if (fd < 0)
    return -1;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (S_ISDIR(st.st_mode))
    error = EISDIR;
  else if (how == TOutputOpen::Truncate && S_ISREG(st.st_mode) && !created &&
           ::ftruncate(fd, 0) != 0)
    error = errno;
  if (error == 0) {
    const int fileFlags = ::fcntl(fd, F_GETFL);
    if (fileFlags < 0 || ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) != 0)
      error = errno;
  }
  if (error != 0) {
    ::close(fd);
    // The error is restored into errno after close, which may change it.
    errno = error;
    return -1;
  }
  // Only files this call created are marked, so a user's existing file never becomes replaceable
  // as a backup.
  if (created)
    MarkAsProgramFile(fd);
  return fd;
}

std::string OutputFileErrorText(int error) {
  if (error == ELOOP)
    return "The name is a symbolic link, which is not followed";
  return std::strerror(error);
}

void MarkAsProgramFile(int fd) {
  ::fsetxattr(fd, kProgramFileMark, "1", 1, 0);
}

std::string MoveAsideAsBackup(const std::string& fileName) {
  struct stat st {};
  // lstat does not follow a link, so a link at the name is left alone and gives an empty result.
  if (::lstat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return {};
  std::string backup = fileName + ".bak";
  // The loop tries ".bak", then ".bak1" through ".bak1000", stopping at the first free name or the
  // first regular file the program marked. With all of them taken by the user, the loop raises
  // EEXIST.
  for (int n = 1;; ++n) {
    struct stat existing {};
    if (::lstat(backup.c_str(), &existing) != 0) {
      if (errno != ENOENT)
        RaiseMoveError(backup, errno);
      break;
    }
    if (S_ISREG(existing.st_mode) && HasProgramFileMark(backup))
      break;
    if (n > 1000)
      RaiseMoveError(backup, EEXIST);
    backup = fileName + ".bak" + std::to_string(n);
  }
  // Renaming onto one of the program's own backups replaces it in one step.
  if (::rename(fileName.c_str(), backup.c_str()) != 0)
    RaiseMoveError(fileName, errno);
  return backup;
}

bool CreatePrivateFolders(const std::string& folder) {
  if (folder.empty())
    return true;
  std::error_code ec;
  if (fs::is_directory(folder, ec))
    return true;
  const fs::path path(folder);
  // Parents are created first. The check that parent_path differs from the path stops the
  // recursion at the root, so "/a/b" with "/a" missing makes "/a" and then "/a/b".
  if (path.has_parent_path() && path.parent_path() != path &&
      !CreatePrivateFolders(path.parent_path().string()))
    return false;
  // EEXIST covers a folder made meanwhile by someone else; the final check rejects a non-folder
  // that holds the name.
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
    return fs::is_directory(folder, ec);
  return false;
}

}  // namespace lumbrix
