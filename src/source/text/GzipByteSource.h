#pragma once

#include <memory>

#include "source/text/DecompressingByteSource.h"

namespace lumbrix {

// The content of a gzip file, inflated as it is read; a file of several gzip members
// (concatenated streams) reads as their contents one after another.
class TGzipByteSource : public TDecompressingByteSource {
 public:
  explicit TGzipByteSource(std::unique_ptr<TByteSource> file);
  ~TGzipByteSource() override;

  std::int64_t Consumed() const override;

 private:
  struct TState;
  std::size_t Decompress(char* buffer, std::size_t size) override;

  std::unique_ptr<TState> FState;
};

}  // namespace lumbrix
