#pragma once

#include <memory>

#include "source/text/DecompressingByteSource.h"

namespace lumbrix {

// The content of a zstd file, decompressed as it is read; several frames read as their
// contents one after another.
class TZstdByteSource : public TDecompressingByteSource {
 public:
  explicit TZstdByteSource(std::unique_ptr<TByteSource> file);
  ~TZstdByteSource() override;

  std::int64_t Consumed() const override;

 private:
  struct TState;
  std::size_t Decompress(char* buffer, std::size_t size) override;

  std::unique_ptr<TState> FState;
};

}  // namespace lumbrix
