/*
 * Compresses a text in one call as a gzip member with zlib or as a zstd frame with zstd. It also
 * inflates a gzip stream for as far as it is readable. Each function throws std::runtime_error
 * when the library refuses.
 */
#include "support/Compress.h"

#include <zlib.h>
#include <zstd.h>

#include <stdexcept>

namespace lumbrix::test {

std::string GzipText(std::string_view text) {
  z_stream z{};
  // 15 + 16: a gzip wrapper.
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // The buffer is sized from deflateBound plus slack so that one Z_FINISH call can write
  // everything; a short buffer would give Z_OK instead of Z_STREAM_END and end in the throw below.
  std::string out(deflateBound(&z, uLong(text.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
    deflateEnd(&z);
    throw std::runtime_error("deflate");
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string ZstdText(std::string_view text) {
  // ZSTD_compressBound is the worst case for one-shot compression, so the single call below needs
  // no retry loop.
  std::string out(ZSTD_compressBound(text.size()), '\0');
  const std::size_t size = ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 3);
  if (ZSTD_isError(size)) {
    throw std::runtime_error("ZSTD_compress");
  }
  out.resize(size);
  return out;
}

}  // namespace lumbrix::test

namespace lumbrix::test {

std::string GunzipPrefix(std::string_view bytes) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) {
    throw std::runtime_error("inflateInit2");
  }
  std::string out;
  char chunk[65536];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = uInt(bytes.size());
  // Each pass inflates into a fresh 64 KiB chunk and keeps what was written; the loop ends at the
  // first result other than Z_OK, that is at the stream's end, on a cut-short input (no progress
  // possible) or on bad data.
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    const int result = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
    if (result != Z_OK) {
      break;
    }
  }
  inflateEnd(&z);
  return out;
}

}  // namespace lumbrix::test
