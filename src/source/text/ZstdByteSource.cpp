/*
 * Decompresses a zstd file on demand for TDecompressingByteSource. TState holds the decoder and a
 * compressed input buffer that is refilled from the wrapped file. Decompress feeds that buffer to
 * ZSTD_decompressStream until the caller's buffer is full or the input runs out. It tracks frame
 * ends to tell a finished stream from one that was cut off.
 */
#include "source/text/ZstdByteSource.h"

#include <zstd.h>

#include <vector>

namespace lumbrix {

struct TZstdByteSource::TState {
  ZSTD_DStream* Stream = nullptr;
  // Sized to the library's recommended input chunk.
  std::vector<char> Input = std::vector<char>(ZSTD_DStreamInSize());
  ZSTD_inBuffer In{nullptr, 0, 0};
  bool InputDone = false;
  // The last frame is complete (the decoder's hint was 0) and no byte of another was seen.
  bool FrameEnded = true;
  bool Finished = false;
};

TZstdByteSource::TZstdByteSource(std::unique_ptr<TByteSource> file)
    : TDecompressingByteSource(std::move(file), "zstd"), FState(std::make_unique<TState>()) {
  FState->Stream = ZSTD_createDStream();
  if (!FState->Stream || ZSTD_isError(ZSTD_initDStream(FState->Stream))) {
    ZSTD_freeDStream(FState->Stream);
    throw ELumbrixError("Can not start reading the zstd file \"" + FFileName + "\".");
  }
  // In.src keeps pointing at Input for the object's whole life; refills change only In.size and
  // In.pos.
  FState->In.src = FState->Input.data();
}

TZstdByteSource::~TZstdByteSource() {
  ZSTD_freeDStream(FState->Stream);
}

std::int64_t TZstdByteSource::Consumed() const {
  // Bytes read from the file but not yet taken by the decoder are subtracted, so the count covers
  // compressed input actually decoded.
  return File().Consumed() - std::int64_t(FState->In.size - FState->In.pos);
}

std::size_t TZstdByteSource::Decompress(char* buffer, std::size_t size) {
  TState& s = *FState;
  if (s.Finished) {
    return 0;
  }
  ZSTD_outBuffer out{buffer, size, 0};
  while (out.pos < out.size) {
    if (s.In.pos == s.In.size && !s.InputDone) {
      const std::size_t got = File().Read(s.Input.data(), s.Input.size());
      // A zero-length read marks the input as done, and the buffer is then empty.
      s.InputDone = got == 0;
      s.In.size = got;
      s.In.pos = 0;
    }
    if (s.In.pos == s.In.size && s.InputDone) {
      // The decoder may still hold output of what it has already taken.
      const std::size_t before = out.pos;
      const std::size_t hint = ZSTD_decompressStream(s.Stream, &out, &s.In);
      if (ZSTD_isError(hint)) {
        Fail(std::string("is corrupt (") + ZSTD_getErrorName(hint) + ")", out.pos);
        break;
      }
      // Output after the input is gone is data the decoder still held; the loop goes on until a
      // call yields nothing.
      if (out.pos > before) {
        s.FrameEnded = hint == 0;
        continue;
      }
      // With no more output, a nonzero hint on an unfinished frame means the data stopped
      // mid-frame. FrameEnded starts true, so input with no bytes finishes without this failure.
      if (!s.FrameEnded && hint != 0) {
        Fail("ends early", out.pos);
        break;
      }
      s.Finished = true;
      break;
    }
    const std::size_t hint = ZSTD_decompressStream(s.Stream, &out, &s.In);
    if (ZSTD_isError(hint)) {
      Fail(std::string("is corrupt (") + ZSTD_getErrorName(hint) + ")", out.pos);
      break;
    }
    s.FrameEnded = hint == 0;
  }
  return out.pos;
}

}  // namespace lumbrix
