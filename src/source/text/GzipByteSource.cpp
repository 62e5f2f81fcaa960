/*
 * Inflates a gzip byte source as it is read. TState holds the zlib stream, a 256 KiB input buffer
 * filled from the wrapped source, and flags for the end of input, the end of a member and the end
 * of the whole content. Decompress drives these, and Consumed reports how many compressed bytes
 * have been used.
 */
#include "source/text/GzipByteSource.h"

#include <zlib.h>

#include <vector>

namespace lumbrix {

namespace {

constexpr std::size_t kInputSize = 256 * 1024;

}  // namespace

struct TGzipByteSource::TState {
  z_stream Stream{};
  std::vector<char> Input = std::vector<char>(kInputSize);
  bool InputDone = false;
  // Between two members: the last one ended and no byte of a next one has been seen.
  bool MemberEnded = false;
  bool Finished = false;
};

TGzipByteSource::TGzipByteSource(std::unique_ptr<TByteSource> file)
    : TDecompressingByteSource(std::move(file), "gzip"), FState(std::make_unique<TState>()) {
  // 15 + 16: a gzip wrapper, nothing else.
  if (inflateInit2(&FState->Stream, 15 + 16) != Z_OK) {
    throw ELumbrixError("Can not start reading the gzip file \"" + FFileName + "\".");
  }
}

TGzipByteSource::~TGzipByteSource() {
  inflateEnd(&FState->Stream);
}

std::int64_t TGzipByteSource::Consumed() const {
  // Bytes already read from the file but still waiting in the input buffer have not been used yet,
  // so they are subtracted.
  return File().Consumed() - std::int64_t(FState->Stream.avail_in);
}

std::size_t TGzipByteSource::Decompress(char* buffer, std::size_t size) {
  TState& s = *FState;
  z_stream& z = s.Stream;
  // Once the content is finished, every later call returns 0.
  if (s.Finished) {
    return 0;
  }
  z.next_out = reinterpret_cast<Bytef*>(buffer);
  // avail_out is a uInt, so one call fills at most 1 GiB.
  z.avail_out = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
  while (z.avail_out > 0) {
    if (z.avail_in == 0 && !s.InputDone) {
      const std::size_t got = File().Read(s.Input.data(), s.Input.size());
      s.InputDone = got == 0;
      z.next_in = reinterpret_cast<Bytef*>(s.Input.data());
      z.avail_in = static_cast<uInt>(got);
    }
    // Input at its end is a normal finish only right after a member ended. Otherwise the stream
    // was cut off, and Fail is given the bytes produced so far.
    if (z.avail_in == 0 && s.InputDone) {
      if (s.MemberEnded) {
        s.Finished = true;
        break;
      }
      Fail("ends early", size - z.avail_out);
      break;
    }
    if (s.MemberEnded) {
      // Another member follows the one that ended.
      inflateReset(&z);
      s.MemberEnded = false;
    }
    const int result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      s.MemberEnded = true;
      continue;
    }
    if (result == Z_BUF_ERROR) {
      continue;  // needs more input
    }
    if (result != Z_OK) {
      Fail(std::string("is corrupt (") + (z.msg ? z.msg : "inflate error") + ")",
           size - z.avail_out);
      break;
    }
  }
  return size - z.avail_out;
}

}  // namespace lumbrix
