/*
 * Counts the lines of a file by scanning its raw bytes for line feeds, without decoding any text.
 * CountLines sends files that IsSequentialSource accepts to CountStreamLines, which reads them
 * through a byte source; all other files are read directly in fixed chunks with read(2). Files
 * detected as UTF-16 in either byte order count aligned line feed code units instead of bytes.
 * CountByte and CountUnit16 do the counting, with SSE2 when the build has it and a plain loop for
 * the rest. Each path then adds one line for content that does not end in a line feed, with an
 * exception for a trailing NUL in 8-bit files.
 */
#include "source/text/TxtFileLineCounter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "base/Errors.h"
#include "source/text/BlockTextReader.h"
#include "source/text/ByteSource.h"
#include "source/text/TextFileUtils.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumbrix {

namespace {

// Large enough that system calls cost nothing, small enough to stay in the cache.
constexpr std::size_t kCountChunk = 512 * 1024;

}  // namespace

std::uint64_t CountByte(const unsigned char* data, std::size_t size, unsigned char byte) {
  std::uint64_t total = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i target = _mm_set1_epi8(static_cast<char>(byte));
  const __m128i zero = _mm_setzero_si128();
  // Each byte lane of an accumulator counts at most 255 matches before it is summed.
  while (size - i >= 64) {
    __m128i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
    // Each compare puts 0xFF (minus one) in a matching lane, so subtracting it adds one. A lane
    // gains at most one per round, so 255 rounds of 64 bytes is the most a pass can take before a
    // byte lane would wrap past 255.
    const std::size_t rounds = std::min<std::size_t>((size - i) / 64, 255);
    for (std::size_t r = 0; r < rounds; ++r, i += 64) {
      const auto* p = reinterpret_cast<const __m128i*>(data + i);
      acc0 = _mm_sub_epi8(acc0, _mm_cmpeq_epi8(_mm_loadu_si128(p), target));
      acc1 = _mm_sub_epi8(acc1, _mm_cmpeq_epi8(_mm_loadu_si128(p + 1), target));
      acc2 = _mm_sub_epi8(acc2, _mm_cmpeq_epi8(_mm_loadu_si128(p + 2), target));
      acc3 = _mm_sub_epi8(acc3, _mm_cmpeq_epi8(_mm_loadu_si128(p + 3), target));
    }
    // _mm_sad_epu8 against zero adds the eight byte lanes of each half into a 64-bit sum. The four
    // accumulators are added half by half, and both halves go into the total.
    const __m128i sum =
        _mm_add_epi64(_mm_add_epi64(_mm_sad_epu8(acc0, zero), _mm_sad_epu8(acc1, zero)),
                      _mm_add_epi64(_mm_sad_epu8(acc2, zero), _mm_sad_epu8(acc3, zero)));
    total += std::uint64_t(_mm_cvtsi128_si64(sum)) +
             std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
  }
#endif
  // The scalar loop takes the bytes left after the last full 64-byte block, and the whole range
  // when SSE2 is not available.
  for (; i < size; ++i) {
    total += data[i] == byte;
  }
  return total;
}

std::uint64_t CountUnit16(const unsigned char* data, std::size_t size, std::uint16_t unit) {
  std::uint64_t total = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i target = _mm_set1_epi16(static_cast<short>(unit));
  const __m128i ones = _mm_set1_epi16(1);
  while (size - i >= 16) {
    __m128i acc = _mm_setzero_si128();
    // A 16-bit lane gains at most one per round, so 32767 rounds keep it within a signed 16-bit
    // value. _mm_madd_epi16 with ones then adds neighbouring lanes into four 32-bit sums.
    const std::size_t rounds = std::min<std::size_t>((size - i) / 16, 32767);
    for (std::size_t r = 0; r < rounds; ++r, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      acc = _mm_sub_epi16(acc, _mm_cmpeq_epi16(v, target));
    }
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_madd_epi16(acc, ones));
    total += std::uint64_t(lanes[0]) + std::uint64_t(lanes[1]) + std::uint64_t(lanes[2]) +
             std::uint64_t(lanes[3]);
  }
#endif
  // Units are compared only at even offsets, and a final odd byte is ignored. memcpy reads each
  // unit without needing alignment.
  for (; i + 1 < size; i += 2) {
    std::uint16_t v;
    std::memcpy(&v, data + i, 2);
    total += v == unit;
  }
  return total;
}

namespace {

// Lines of a compressed file's content. A stream that fails ends the count where it fails:
// reading the file reports the fault.
std::int64_t CountStreamLines(const std::string& fileName) {
  if (IsStandardInput(fileName)) {
    return 0;  // read once, by the import itself
  }
  auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kCountChunk);
  std::uint64_t lineFeeds = 0;
  std::int64_t size = 0;
  unsigned char last = 0;
  try {
    const std::unique_ptr<TByteSource> source = OpenByteSource(fileName);
    for (;;) {
      const std::size_t n = source->Read(reinterpret_cast<char*>(buffer.get()), kCountChunk);
      if (n == 0) {
        break;
      }
      size += std::int64_t(n);
      // Only the last byte of the last chunk matters: it decides whether an unterminated final
      // line adds one.
      last = buffer[n - 1];
      lineFeeds += CountByte(buffer.get(), n, 0x0A);
    }
  } catch (const ELumbrixError&) {
  }
  // Example: "a\nb" has one line feed and ends in 'b', so it counts 2; "a\n" counts 1; an empty or
  // unreadable stream counts 0.
  return std::int64_t(lineFeeds) + (size > 0 && last != 0x0A ? 1 : 0);
}

}  // namespace

std::int64_t TTxtFileLineCounter::CountLines(const std::string& fileName) {
  // This path counts only line feed bytes; the UTF-16 handling below is not applied to it.
  if (IsSequentialSource(fileName)) {
    return CountStreamLines(fileName);
  }
  int file;
  std::string encoding;
  try {
    encoding = DetectFileEncoding(fileName);
    file = OpenFileForReading(fileName);
  } catch (const EInOutError&) {
    // Only EInOutError is caught here; other errors from these two calls pass to the caller.
    return 0;
  }
  const bool littleEndian = encoding == kEncodingUnicode;
  const bool bigEndian = encoding == kEncodingUnicodeBigEndian;
  // The 16-bit pattern of a line feed code unit as the machine loads it.
  const unsigned char lfLE[2] = {0x0A, 0x00}, lfBE[2] = {0x00, 0x0A};
  std::uint16_t lfUnit;
  // Copying the byte pattern into a uint16_t gives the value that a 16-bit load of those bytes
  // produces on this machine, so CountUnit16 needs no byte swapping for either order.
  std::memcpy(&lfUnit, bigEndian ? lfBE : lfLE, 2);

  auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kCountChunk);
  std::uint64_t lineFeeds = 0;
  std::int64_t size = 0;
  unsigned char last = 0, beforeLast = 0;
  std::size_t carry = 0;  // an odd byte of a UTF-16 file kept for the next chunk
  for (;;) {
    // Reading starts after any carried byte, so a code unit split across two chunks is joined
    // again at offset 0.
    const ssize_t n = ::read(file, buffer.get() + carry, kCountChunk - carry);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    const std::size_t have = carry + std::size_t(n);
    size += n;
    // beforeLast and last track the final two bytes of the file across chunks. After a one-byte
    // read, the previous last byte becomes beforeLast.
    beforeLast = n >= 2 ? buffer[have - 2] : last;
    last = buffer[have - 1];
    if (littleEndian || bigEndian) {
      // Only the even-length prefix is counted, and an odd final byte moves to the start of the
      // buffer for the next read. Example: have 7 gives even 6 and carry 1.
      const std::size_t even = have & ~std::size_t(1);
      lineFeeds += CountUnit16(buffer.get(), even, lfUnit);
      carry = have - even;
      if (carry) {
        buffer[0] = buffer[even];
      }
    } else {
      lineFeeds += CountByte(buffer.get(), have, 0x0A);
    }
  }
  ::close(file);
  if (size == 0) {
    return 0;
  }
  std::int64_t lines = std::int64_t(lineFeeds);
  if (littleEndian || bigEndian) {
    const unsigned char* lf = bigEndian ? lfBE : lfLE;
    // A UTF-16 file counts one more line unless its last two bytes form the line feed unit. A
    // one-byte file always counts as one line.
    if (size < 2 || beforeLast != lf[0] || last != lf[1]) {
      ++lines;
    }
  } else if (last != 0x0A && !(last == 0 && (size == 1 || beforeLast == 0x0A))) {
    // An 8-bit file gains a line unless it ends in a line feed, or in a NUL that is the whole file
    // or follows a line feed: "a\n\0" counts 1.
    ++lines;
  }
  return lines;
}

}  // namespace lumbrix
