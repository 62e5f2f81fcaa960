/*
 * Reads the heads, tails and whole texts of files, detects byte-order marks and encodings, and
 * reports sizes and times. Plain files use POSIX calls: OpenFileForReading opens them, TFileCloser
 * closes them on every path, and ReadAt reads at offsets. Compressed files go through
 * OpenByteSource, so marks are taken from the content. Texts built from lines come from
 * TBlockTextReader and are joined with CR LF. A failure to open or stat raises EInOutError, except
 * in FileModifiedTime.
 */
#include "source/text/TextFileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Errors.h"
#include "base/StrUtils.h"
#include "base/Utf8.h"
#include "source/text/BlockTextReader.h"
#include "source/text/ByteSource.h"

namespace lumbrix {

namespace {

constexpr std::string_view kCrLf = "\r\n";

[[noreturn]] void RaiseOpenError(const std::string& fileName, int error) {
  throw EInOutError("Cannot open file \"" + fileName + "\". " + std::strerror(error), error);
}

// Closes a descriptor on every way out.
struct TFileCloser {
  // A negative value means there is nothing to close.
  int File;
  ~TFileCloser() {
    if (File >= 0) {
      ::close(File);
    }
  }
};

// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
std::size_t ReadAt(int file, char* data, std::size_t size, std::int64_t offset) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(file, data + got, size - got, offset + std::int64_t(got));
    // A read cut short by a signal is retried. An error, or end of file (0), stops the loop and
    // returns what was read.
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    got += std::size_t(n);
  }
  return got;
}

std::string ReadHead(const std::string& fileName, std::size_t size) {
  if (IsCompressedFile(fileName)) {
    // The head of the content: marks and encodings are the content's.
    const std::unique_ptr<TByteSource> source = OpenByteSource(fileName);
    std::string head(size, '\0');
    std::size_t got = 0;
    while (got < size) {
      // The loop asks again until `size` bytes have come or the source gives 0.
      const std::size_t n = source->Read(head.data() + got, size - got);
      if (n == 0) {
        break;
      }
      got += n;
    }
    head.resize(got);
    return head;
  }
  TFileCloser file{OpenFileForReading(fileName)};
  std::string head(size, '\0');
  // The string is cut to the bytes read, so a 2-byte file gives a 2-byte head.
  head.resize(ReadAt(file.File, head.data(), size, 0));
  return head;
}

}  // namespace

int OpenFileForReading(const std::string& fileName) {
  // O_CLOEXEC keeps the descriptor out of processes started later.
  const int file = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    RaiseOpenError(fileName, errno);
  }
  struct stat st;
  // Opening a folder read-only succeeds, so fstat checks for one, and the descriptor is closed
  // before EISDIR is raised.
  if (::fstat(file, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(file);
    RaiseOpenError(fileName, EISDIR);
  }
  return file;
}

std::int64_t FileSizeOfDescriptor(int file, const std::string& fileName) {
  struct stat st;
  if (::fstat(file, &st) != 0) {
    RaiseOpenError(fileName, errno);
  }
  return std::int64_t(st.st_size);
}

std::string BomOfHead(std::string_view head) {
  // A head shorter than a mark gives empty text.
  if (head.size() >= 3 && head.substr(0, 3) == "\xEF\xBB\xBF") {
    return std::string(head.substr(0, 3));
  }
  if (head.size() >= 2 && (head.substr(0, 2) == "\xFE\xFF" || head.substr(0, 2) == "\xFF\xFE")) {
    return std::string(head.substr(0, 2));
  }
  return {};
}

std::string ReadBom(const std::string& fileName) {
  return BomOfHead(ReadHead(fileName, 3));
}

std::string EncodingOfBom(std::string_view bytes) {
  if (bytes == "\xEF\xBB\xBF") {
    return std::string(kEncodingUtf8);
  }
  if (bytes == "\xFF\xFE") {
    return std::string(kEncodingUnicode);
  }
  if (bytes == "\xFE\xFF") {
    return std::string(kEncodingUnicodeBigEndian);
  }
  return std::string(kEncodingAnsi);
}

std::string GuessEncodingWithoutBom(const std::string& fileName) {
  const std::string head = ReadHead(fileName, 4);
  // Zero bytes at positions 0 and 2 point to big-endian UTF-16 ("ab" is 00 61 00 62), and zeros at
  // 1 and 3 point to little-endian. A file shorter than 4 bytes is taken as UTF-8.
  if (head.size() >= 4) {
    if (head[0] == 0 && head[2] == 0) {
      return std::string(kEncodingUnicodeBigEndian);
    }
    if (head[1] == 0 && head[3] == 0) {
      return std::string(kEncodingUnicode);
    }
  }
  return std::string(kEncodingUtf8);
}

std::string DetectFileEncoding(const std::string& fileName) {
  // When there is no mark, the head is read a second time for the guess.
  const std::string bom = ReadBom(fileName);
  return bom.empty() ? GuessEncodingWithoutBom(fileName) : EncodingOfBom(bom);
}

std::int64_t FileSize(const std::string& fileName) {
  struct stat st;
  if (::stat(fileName.c_str(), &st) != 0) {
    RaiseOpenError(fileName, errno);
  }
  return std::int64_t(st.st_size);
}

std::string FileSizeText(std::int64_t size) {
  char text[64];
  // 1023 gives "1023 Bytes", 1536 gives "1.500 KB", and sizes from 1048576 up are shown in MB,
  // padded to 8 characters.
  if (size < 1024) {
    std::snprintf(text, sizeof text, "%lld Bytes", static_cast<long long>(size));
  } else if (size >= 1048576) {
    std::snprintf(text, sizeof text, "%8.3f MB", double(size) / 1048576.0);
  } else {
    std::snprintf(text, sizeof text, "%3.3f KB", double(size) / 1024.0);
  }
  return text;
}

std::string FileSizeText(const std::string& fileName) {
  return FileSizeText(FileSize(fileName));
}

TFileTime FileModifiedTime(const std::string& fileName) {
  struct stat st;
  if (::stat(fileName.c_str(), &st) != 0) {
    // A file that cannot be stat'ed gives the default time point, the clock's epoch.
    return TFileTime{};
  }
  const auto since =
      std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
  return TFileTime(std::chrono::duration_cast<TFileTime::duration>(since));
}

std::string LoadFileText(const std::string& fileName) {
  TBlockTextReader reader;
  reader.Open(fileName);
  std::string text;
  if (!IsSequentialSource(fileName)) {
    text.reserve(std::size_t(reader.FileSize()) + 16);
  }
  while (reader.HasMoreLines()) {
    reader.ReadLine();
    text += reader.CurrentLine();
    text += kCrLf;
  }
  return text;
}

std::string FirstLine(const std::string& fileName) {
  TBlockTextReader reader;
  reader.Open(fileName);
  reader.ReadLine();
  return reader.CurrentLine();
}

void ReadFirstLines(const std::string& fileName, int count, std::vector<std::string>& list,
                    std::string_view encodingName) {
  // The list is cleared first, so it holds only this file's lines.
  list.clear();
  TBlockTextReader reader;
  reader.Open(fileName);
  reader.SetEncoding(encodingName);
  while (int(list.size()) < count && reader.HasMoreLines()) {
    reader.ReadLine();
    list.push_back(TrimRight(reader.CurrentLine()));
  }
}

std::string FirstLinesText(const std::string& fileName, int count) {
  std::vector<std::string> lines;
  ReadFirstLines(fileName, count, lines, DetectFileEncoding(fileName));
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += kCrLf;
  }
  return text;
}

std::string LastLinesText(const std::string& fileName, int count) {
  constexpr std::int64_t kTailBytes = 1048576;
  if (IsSequentialSource(fileName)) {
    return {};  // the end of a stream is reached only by reading all of it
  }
  TFileCloser file{OpenFileForReading(fileName)};
  const std::int64_t size = FileSizeOfDescriptor(file.File, fileName);
  // Only the last MiB is read: for a 3 MiB file, reading starts at 2 MiB, and a smaller file is
  // read whole.
  const std::int64_t start = size > kTailBytes ? size - kTailBytes : 0;
  std::string bytes(std::size_t(size - start), '\0');
  bytes.resize(ReadAt(file.File, bytes.data(), bytes.size(), start));
  // Bytes from the first NUL onward are dropped.
  const std::size_t zero = bytes.find('\0');
  if (zero != std::string::npos) {
    bytes.resize(zero);
  }
  EnsureUtf8(bytes);
  const std::string& text = bytes;
  const std::vector<std::string_view> lines = SplitLines(text);
  // With no more than `count` lines, the text comes back with its own line breaks. Otherwise, each
  // of the last `count` lines ends with CR LF.
  if (int(lines.size()) <= count) {
    return text;
  }
  std::string result;
  for (std::size_t i = lines.size() - std::size_t(count); i < lines.size(); ++i) {
    result += lines[i];
    result += kCrLf;
  }
  return result;
}

std::string FileHeadText(const std::string& fileName, int count) {
  // A count of 0 or below reads nothing and gives empty text.
  const std::size_t wanted = count > 0 ? std::size_t(count) : 0;
  TBlockTextReader reader;
  reader.Open(fileName);
  // A character takes at most 4 bytes: a first line of a gigabyte is not read whole.
  reader.SetReadLimit(std::int64_t(wanted) * 4 + 4);
  std::string text;
  std::size_t chars = 0;
  while (chars < wanted && reader.HasMoreLines()) {
    reader.ReadLine();
    text += reader.CurrentLine();
    text += kCrLf;
    // Each CR LF counts as 2 characters. The loop may go past `wanted`, and the resize below cuts
    // the text to the first `wanted` characters.
    chars += Utf8Length(reader.CurrentLine()) + kCrLf.size();
  }
  text.resize(Utf8HeadLength(text, wanted));
  return text;
}

std::string FileExcerpt(const std::string& fileName, std::int64_t lineCount) {
  static constexpr std::string_view kGap = "\r\n\r\n...\r\n\r\n\r\n";
  // One or two lines in at least 100001 bytes give the first 100000 characters and the gap. More
  // than 100 lines in a non-sequential file give the first 80 and the last 20 lines around the
  // gap. Anything else gives up to 100 lines.
  if (lineCount <= 2 && FileSize(fileName) >= 100001) {
    return FileHeadText(fileName, 100000) + std::string(kGap);
  }
  if (lineCount > 100 && !IsSequentialSource(fileName)) {
    return FirstLinesText(fileName, 80) + std::string(kGap) + LastLinesText(fileName, 20);
  }
  return FirstLinesText(fileName, 100);
}

std::string FileNameWithoutExt(std::string_view path) {
  // "dir/a.b.json" gives "a.b", and ".bashrc" gives empty text; dots in folder names are not seen.
  const std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) {
    name = name.substr(0, dot);
  }
  return std::string(name);
}

}  // namespace lumbrix
