/*
 * Reads a plain file or standard input through one descriptor, retrying interrupted reads and
 * raising EInOutError with the system's message on any other failure.
 */
#include "source/text/FileByteSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "source/text/TextFileUtils.h"

namespace lumbrix {

TFileByteSource::TFileByteSource(const std::string& fileName) : TByteSource(fileName) {
  // Standard input's descriptor is borrowed, so FOwnsFile is false and the destructor leaves it
  // open.
  if (IsStandardInput(fileName)) {
    FFile = STDIN_FILENO;
    FOwnsFile = false;
    return;
  }
  FFile = OpenFileForReading(fileName);
  ::posix_fadvise(FFile, 0, 0, POSIX_FADV_SEQUENTIAL);
}

TFileByteSource::~TFileByteSource() {
  if (FOwnsFile && FFile >= 0) {
    ::close(FFile);
  }
}

std::size_t TFileByteSource::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(FFile, buffer, size);
    if (got >= 0) {
      FDelivered += got;
      return std::size_t(got);
    }
    if (errno != EINTR) {
      const int error = errno;
      throw EInOutError("Cannot read file \"" + FFileName + "\". " + std::strerror(error), error);
    }
  }
}

}  // namespace lumbrix
