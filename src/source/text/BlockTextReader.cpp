#include "source/text/BlockTextReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/StrUtils.h"
#include "base/Utf8.h"
#include "source/text/ByteSource.h"
#include "source/text/TextFileUtils.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumbrix {

namespace {

// The first read of a file is small so that looking at the head of a big file stays cheap;
// later reads double up to the block size.
constexpr std::size_t kFirstReadSize = 64 * 1024;
constexpr std::size_t kStandardInputStartBytes = 16 * 1024 * 1024;

// UTF-32 has byte-order marks too, but nothing here decodes it, and read as UTF-16 or as
// bytes its text would become other records or none. Its marks refuse the file instead.
void RefuseUtf32(std::string_view head, const std::string& fileName) {
  using namespace std::string_view_literals;
  if (head.starts_with("\xFF\xFE\0\0"sv) || head.starts_with("\0\0\xFE\xFF"sv)) {
    throw ELumbrixError("The file \"" + fileName +
                        "\" is UTF-32 text, which can not be read: save it as UTF-8 or UTF-16.");
  }
}

}  // namespace

TBlockTextReader::TBlockTextReader(std::size_t blockSize)
    : FBlockSize(std::max<std::size_t>(blockSize, 4)) {}

TBlockTextReader::~TBlockTextReader() {
  Close();
}

void TBlockTextReader::Open(const std::string& fileName) {
  Close();
  FFileName = fileName;
  FSequential = IsSequentialSource(fileName);
  if (FSequential) {
    FFileSize = std::numeric_limits<std::int64_t>::max();
    FBomBytes.clear();
    if (!IsStandardInput(fileName)) {
      // The mark is in the content; reading it costs the head of the stream once.
      char head[4];
      const std::unique_ptr<TByteSource> source = OpenByteSource(fileName);
      std::size_t got = 0;
      while (got < sizeof head) {
        const std::size_t n = source->Read(head + got, sizeof head - got);
        if (n == 0) {
          break;
        }
        got += n;
      }
      RefuseUtf32(std::string_view(head, got), fileName);
      FBomBytes = BomOfHead(std::string_view(head, got));
    }
    FStartPosition = 0;
    FReadLimit = 0;
    FBytesRead = 0;
    SetEncoding(kEncodingAutoDetect);
    return;
  }
  FFile = OpenFileForReading(fileName);
  FFileSize = FileSizeOfDescriptor(FFile, fileName);
  char head[4];
  const ssize_t got = ::pread(FFile, head, sizeof head, 0);
  const std::string_view headView(head, got > 0 ? std::size_t(got) : 0);
  RefuseUtf32(headView, fileName);
  FBomBytes = BomOfHead(headView);
  ::posix_fadvise(FFile, 0, 0, POSIX_FADV_SEQUENTIAL);
  FStartPosition = 0;
  FReadLimit = 0;
  FBytesRead = 0;
  SetEncoding(kEncodingAutoDetect);
}

void TBlockTextReader::Close() {
  if (FFile >= 0) {
    ::close(FFile);
    FFile = -1;
  }
  FSource.reset();
  FSequential = false;
  FPos = FEnd = 0;
  FFilePos = FReadEnd = 0;
  FCarryCount = 0;
  FHoldsStart = false;
  // A buffer that grew for a long line is not kept by a reader that is reused for other
  // files, such as the layout detector's.
  if (FCap > 2 * FBlockSize) {
    FBuf.reset();
    FCap = 0;
  }
}

void TBlockTextReader::SetEncoding(std::string_view name) {
  if (name.empty() || SameText(name, kEncodingAutoDetect)) {
    FEncodingName = EncodingOfBom(FBomBytes);
  } else {
    FEncodingName = std::string(name);
  }
  std::string message = "BlockTextReader EncodingName ";
  message += FEncodingName;
  TLog::GetLogger("Global").Debug(message);
  if (SameText(FEncodingName, kEncodingUnicode)) {
    FDecoding = TDecoding::Utf16LE;
  } else if (SameText(FEncodingName, kEncodingUnicodeBigEndian)) {
    FDecoding = TDecoding::Utf16BE;
  } else {
    FDecoding = TDecoding::Utf8;
  }
  FHoldsStart = false;
  Restart();
}

void TBlockTextReader::SetStartPosition(std::int64_t position) {
  FStartPosition = FSequential ? 0 : std::clamp<std::int64_t>(position, 0, FFileSize);
  FHoldsStart = false;
  Restart();
}

void TBlockTextReader::SetReadLimit(std::int64_t bytes) {
  FReadLimit = std::max<std::int64_t>(bytes, 0);
  FHoldsStart = false;
  Restart();
}

void TBlockTextReader::Reset() {
  Restart();
}

void TBlockTextReader::Restart() {
  FLineNo = 0;
  FLineCut = false;
  FCurrentLine.clear();
  FBreakMark = 0;
  if (FHoldsStart && (FFile >= 0 || FSource)) {
    // The buffer still begins at the start position: hand it out again from there, and go
    // on reading the file where the buffer ends.
    FPos = 0;
    return;
  }
  FPos = FEnd = 0;
  FCarryCount = 0;
  FLastRead = 0;
  FFilePos = FStartPosition;
  FReadEnd = FReadLimit > 0 ? std::min(FFileSize, FStartPosition + FReadLimit) : FFileSize;
  FHoldsStart = true;
  if (FSequential) {
    OpenSequential();
  }
}

void TBlockTextReader::OpenSequential() {
  if (FSource && FSource->Delivered() == 0) {
    return;
  }
  if (FSource && IsStandardInput(FFileName)) {
    throw ELumbrixError(
        "Standard input can not be read again from its start: it is read once, front to back.");
  }
  FSource.reset();
  FSource = OpenByteSource(FFileName);
}

std::size_t TBlockTextReader::ReadSome(unsigned char* target, std::size_t want,
                                       std::int64_t offset) {
  if (FSource) {
    return FSource->Read(reinterpret_cast<char*>(target), want);
  }
  for (;;) {
    const ssize_t n = ::pread(FFile, target, want, offset);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    return n < 0 ? 0 : std::size_t(n);
  }
}

std::size_t TBlockTextReader::NextReadSize() const {
  const std::size_t first = std::min(kFirstReadSize, FBlockSize);
  if (FLastRead == 0) {
    return first;
  }
  return std::min(FBlockSize, std::max(first, FLastRead * 2));
}

void TBlockTextReader::MakeRoom(std::size_t bytes) {
  if (FCap - FEnd >= bytes) {
    return;
  }
  // Standard input cannot be read again, so its start stays in the buffer (up to a bound):
  // the structure read and then the import both begin with the first records.
  const bool keepStart = FHoldsStart && FSequential && IsStandardInput(FFileName) &&
                         FEnd + bytes <= kStandardInputStartBytes;
  if (FPos > 0 && !keepStart) {
    // Only the unfinished line moves; it is usually short.
    std::memmove(FBuf.get(), FBuf.get() + FPos, FEnd - FPos);
    FEnd -= FPos;
    FBreakMark = FBreakMark > FPos ? FBreakMark - FPos : 0;
    FPos = 0;
    FHoldsStart = false;
  }
  if (FCap - FEnd >= bytes) {
    return;
  }
  const std::size_t newCap = std::max(FCap * 2, FEnd + bytes);
  auto grown = std::make_unique_for_overwrite<char[]>(newCap);
  if (FEnd > 0) {
    std::memcpy(grown.get(), FBuf.get(), FEnd);
  }
  FBuf = std::move(grown);
  FCap = newCap;
}

bool TBlockTextReader::Refill() {
  if (SourceDone() || (FFile < 0 && !FSource)) {
    return false;
  }
  const std::size_t want =
      std::size_t(std::min<std::int64_t>(std::int64_t(NextReadSize()), FReadEnd - FFilePos));
  const bool utf8 = FDecoding == TDecoding::Utf8;
  // UTF-16 grows to at most 3 UTF-8 bytes per 2 input bytes; carried bytes add a character.
  MakeRoom(utf8 ? want : (want + FCarryCount) / 2 * 3 + 8);
  unsigned char* target;
  if (utf8) {
    target = reinterpret_cast<unsigned char*>(FBuf.get() + FEnd);
  } else {
    if (!FRaw) {
      FRaw = std::make_unique_for_overwrite<unsigned char[]>(FBlockSize + sizeof FCarry);
    }
    std::memcpy(FRaw.get(), FCarry, FCarryCount);
    target = FRaw.get() + FCarryCount;
  }
  std::size_t got = 0;
  while (got < want) {
    const std::size_t n = ReadSome(target + got, want - got, FFilePos + std::int64_t(got));
    if (n == 0) {
      // The end of a stream, or a file that shrank under us (or failed): what was read is
      // all there is.
      FReadEnd = FFilePos + std::int64_t(got);
      if (FSequential) {
        FFileSize = std::min(FFileSize, FReadEnd);
      }
      break;
    }
    got += n;
    if (FSource) {
      // A stream's read may come short; what it gave is used before reading on, so that
      // the content ahead of a fault in the stream is not lost with it.
      break;
    }
  }
  FFilePos += std::int64_t(got);
  FBytesRead += std::int64_t(got);
  FLastRead = got;
  if (utf8) {
    FEnd += got;
  } else {
    const std::size_t total = FCarryCount + got;
    FCarryCount = 0;
    DecodeUtf16(FRaw.get(), total, FFilePos >= FReadEnd);
  }
  return true;
}

void TBlockTextReader::DecodeUtf16(const unsigned char* data, std::size_t size, bool final) {
  char* const out = FBuf.get() + FEnd;
  const TUtf16Decoded decoded =
      DecodeUtf16Piece(data, size, FDecoding == TDecoding::Utf16BE, final, out);
  FEnd += decoded.FWritten;
  if (decoded.FConsumed < size) {
    if (final) {
      FEnd += EncodeUtf8(kReplacementChar, out + decoded.FWritten);  // a dangling odd byte
    } else {
      FCarryCount = size - decoded.FConsumed;
      std::memcpy(FCarry, data + decoded.FConsumed, FCarryCount);
    }
  }
}

std::size_t TBlockTextReader::FindBreak() {
  const char* const buf = FBuf.get();
  const char* p = buf + std::max(FBreakMark, FPos);
  const char* const end = buf + FEnd;
#if defined(__SSE2__)
  // Lines are short as a rule: one 16-byte compare usually finds the break.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    if (hits != 0) {
      FBreakMark = std::size_t(p - buf) + std::size_t(__builtin_ctz(unsigned(hits)));
      return FBreakMark;
    }
    p += 16;
  }
#endif
  while (p < end && *p != '\n' && *p != '\r') {
    ++p;
  }
  FBreakMark = std::size_t(p - buf);
  return FBreakMark;
}

bool TBlockTextReader::NextLineView(std::string_view& line) {
  FLineCut = false;
  for (;;) {
    const std::size_t brk = FindBreak();
    if (brk < FEnd) {
      const bool cr = FBuf[brk] == '\r';
      if (cr && brk + 1 == FEnd && !SourceDone() && Refill()) {
        continue;  // a CR at the end of the buffer: see whether an LF follows
      }
      std::size_t next = brk + 1;
      if (cr && next < FEnd && FBuf[next] == '\n') {
        ++next;
      }
      line = std::string_view(FBuf.get() + FPos, brk - FPos);
      FPos = next;
      break;
    }
    if (!SourceDone() && Refill()) {
      continue;
    }
    if (FPos < FEnd) {
      line = std::string_view(FBuf.get() + FPos, FEnd - FPos);
      FLineCut = FReadEnd < FFileSize;
      FPos = FEnd;
      break;
    }
    line = {};
    return false;
  }
  if (FLineNo == 0 && line.size() >= 3 && std::memcmp(line.data(), "\xEF\xBB\xBF", 3) == 0) {
    line.remove_prefix(3);
  }
  ++FLineNo;
  return true;
}

bool TBlockTextReader::HasMoreLines() {
  if (FPos < FEnd) {
    return true;
  }
  if (FSequential && !SourceDone()) {
    Refill();  // a stream tells its end only when a read finds nothing
  }
  return FPos < FEnd || !SourceDone();
}

void TBlockTextReader::ReadLine() {
  std::string_view view;
  const bool got = NextLineView(view);
  FCurrentLine.clear();
  if (!got) {
    ++FLineNo;
    return;
  }
  AppendLineText(FCurrentLine, view);
}

void TBlockTextReader::AppendLineText(std::string& out, std::string_view line) const {
  if (FDecoding == TDecoding::Utf8) {
    if (IsValidUtf8(line)) {
      out.append(line);
    } else {
      out += ToValidUtf8(line);
    }
  } else {
    out.append(line);  // decoded from UTF-16, so already valid
  }
}

void TBlockTextReader::MakeValidText(std::string& text) const {
  if (FDecoding == TDecoding::Utf8) {
    EnsureUtf8(text);
  }
}

}  // namespace lumbrix
