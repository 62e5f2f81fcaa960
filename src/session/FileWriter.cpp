#include "session/FileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/SafeFile.h"
#include "base/StrUtils.h"
#include "base/Utf8.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void RaiseIOError(const std::string& fileName, int error) {
  throw EInOutError("I/O error " + std::to_string(error) + ": " + OutputFileErrorText(error) +
                        " (" + fileName + ")",
                    error);
}

enum class TLineEncoding { Utf8, Utf16LE, Utf16BE };

// No encoding named means UTF-8: the text every SQL tool and editor reads first.
TLineEncoding LineEncodingOf(const std::string& name) {
  if (TrimView(name).empty() || SameText(name, "ANSI") ||
      PosText("UTF-8", name) != std::string::npos)
    return TLineEncoding::Utf8;
  // The big-endian mark must be followed by big-endian units, or every character after it
  // would be read byte-swapped.
  if (SameText(name, "Unicode Big Endian"))
    return TLineEncoding::Utf16BE;
  return TLineEncoding::Utf16LE;
}

// UTF-16 text always gets its mark: without it no reader can tell it from 8-bit text.
std::string_view ByteOrderMark(const std::string& name) {
  if (SameText(name, "UTF-8 + BOM"))
    return "\xEF\xBB\xBF";
  switch (LineEncodingOf(name)) {
    case TLineEncoding::Utf16LE:
      return "\xFF\xFE";
    case TLineEncoding::Utf16BE:
      return "\xFE\xFF";
    case TLineEncoding::Utf8:
      break;
  }
  return {};
}

std::string TwoDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.2d", n);
  return buffer;
}

}  // namespace

std::string ExpandFileNameDate(std::string_view name, int year, int month, int day, int hour,
                               int minute, int second) {
  char yearText[16];
  std::snprintf(yearText, sizeof yearText, "%.4d", year);
  std::string result = ReplaceAllText(name, "#yyyy#", yearText);
  result = ReplaceAllText(result, "#mm#", TwoDigits(month));
  result = ReplaceAllText(result, "#dd#", TwoDigits(day));
  result = ReplaceAllText(result, "#hh#", TwoDigits(hour));
  result = ReplaceAllText(result, "#mi#", TwoDigits(minute));
  return ReplaceAllText(result, "#ss#", TwoDigits(second));
}

TFileWriter::~TFileWriter() {
  if (FHandle >= 0)
    ::close(FHandle);
}

void TFileWriter::SetFileName(std::string_view name) {
  FRawFileName = std::string(name);
  if (name.find('#') == std::string_view::npos) {
    FFileName = FRawFileName;
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  FFileName = ExpandFileNameDate(name, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                 local.tm_hour, local.tm_min, local.tm_sec);
}

void TFileWriter::SetLiteralFileName(std::string_view name) {
  FRawFileName = std::string(name);
  FFileName = FRawFileName;
}

void TFileWriter::Open() {
  Close();
  const fs::path path(FFileName);
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec)
      RaiseIOError(FFileName, ec.value());
  }
  // Only a regular file is kept as a backup: renaming a device, a pipe or a folder named as
  // the target (/dev/stdout, a FIFO another program reads) would move it out of the way, so
  // those are opened in place. A link is neither moved nor followed: opening it fails.
  const std::string backup = MoveAsideAsBackup(FFileName);
  if (!backup.empty())
    TLog::GetLogger("cmdline").Info("Kept the earlier " + FFileName + " as " + backup);
  FHandle = OpenOutputFile(FFileName, TOutputOpen::Truncate, 0666);
  if (FHandle < 0)
    RaiseIOError(FFileName, errno);
  FFileSize = 0;
  WriteBytes(ByteOrderMark(FEncoding));
}

void TFileWriter::Close() {
  if (FHandle < 0)
    return;
  const int handle = FHandle;
  FHandle = -1;
  if (::close(handle) != 0)
    RaiseIOError(FFileName, errno);
}

void TFileWriter::WriteText(std::string_view line) {
  switch (LineEncodingOf(FEncoding)) {
    case TLineEncoding::Utf8:
      WriteBytes(line);
      return;
    case TLineEncoding::Utf16LE:
    case TLineEncoding::Utf16BE:
      FEncoded.clear();
      AppendUtf8AsUtf16Bytes(line, LineEncodingOf(FEncoding) == TLineEncoding::Utf16BE, FEncoded);
      WriteBytes(FEncoded);
      return;
  }
}

void TFileWriter::WriteBytes(std::string_view bytes) {
  if (FHandle < 0)
    RaiseIOError(FFileName, EBADF);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(FHandle, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      const int error = errno;
      // Take back the part of the line that did get out, so the file ends on a whole line.
      if (written > 0 && ::ftruncate(FHandle, FFileSize) == 0)
        ::lseek(FHandle, FFileSize, SEEK_SET);
      RaiseIOError(FFileName, error);
    }
    written += static_cast<std::size_t>(n);
  }
  FFileSize += static_cast<std::int64_t>(bytes.size());
}

}  // namespace lumbrix
