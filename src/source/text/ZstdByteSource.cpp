#include "source/text/ZstdByteSource.h"

#include <zstd.h>

#include <vector>

namespace lumbrix {

struct TZstdByteSource::TState {
  ZSTD_DStream* Stream = nullptr;
  std::vector<char> Input = std::vector<char>(ZSTD_DStreamInSize());
  ZSTD_inBuffer In{nullptr, 0, 0};
  bool InputDone = false;
  // The last frame is complete (the decoder's hint was 0) and no byte of another was seen.
  bool FrameEnded = true;
  bool Finished = false;
};

TZstdByteSource::TZstdByteSource(std::unique_ptr<TByteSource> file)
    : TByteSource(file->FileName()), FFile(std::move(file)), FState(std::make_unique<TState>()) {
  FState->Stream = ZSTD_createDStream();
  if (!FState->Stream || ZSTD_isError(ZSTD_initDStream(FState->Stream))) {
    ZSTD_freeDStream(FState->Stream);
    throw ELumbrixError("Can not start reading the zstd file \"" + FFileName + "\".");
  }
  FState->In.src = FState->Input.data();
}

TZstdByteSource::~TZstdByteSource() {
  ZSTD_freeDStream(FState->Stream);
}

std::int64_t TZstdByteSource::Consumed() const {
  return FFile->Consumed() - std::int64_t(FState->In.size - FState->In.pos);
}

void TZstdByteSource::Fail(const std::string& what) const {
  throw ESourceStreamError("The zstd file \"" + FFileName + "\" " + what + " at byte " +
                           std::to_string(Consumed()) + " of the file, after " +
                           std::to_string(FDelivered) + " bytes of content.");
}

std::size_t TZstdByteSource::Read(char* buffer, std::size_t size) {
  TState& s = *FState;
  if (s.Finished || size == 0) {
    return 0;
  }
  ZSTD_outBuffer out{buffer, size, 0};
  while (out.pos < out.size) {
    if (s.In.pos == s.In.size && !s.InputDone) {
      const std::size_t got = FFile->Read(s.Input.data(), s.Input.size());
      s.InputDone = got == 0;
      s.In.size = got;
      s.In.pos = 0;
    }
    if (s.In.pos == s.In.size && s.InputDone) {
      // The decoder may still hold output of what it has already taken.
      const std::size_t before = out.pos;
      const std::size_t hint = ZSTD_decompressStream(s.Stream, &out, &s.In);
      if (ZSTD_isError(hint)) {
        Fail(std::string("is corrupt (") + ZSTD_getErrorName(hint) + ")");
      }
      if (out.pos > before) {
        s.FrameEnded = hint == 0;
        continue;
      }
      if (!s.FrameEnded && hint != 0) {
        Fail("ends early");
      }
      s.Finished = true;
      break;
    }
    const std::size_t hint = ZSTD_decompressStream(s.Stream, &out, &s.In);
    if (ZSTD_isError(hint)) {
      Fail(std::string("is corrupt (") + ZSTD_getErrorName(hint) + ")");
    }
    s.FrameEnded = hint == 0;
  }
  FDelivered += std::int64_t(out.pos);
  return out.pos;
}

}  // namespace lumbrix
