#pragma once

#include <memory>

#include "source/text/ByteSource.h"

namespace lumbrix {

// The content of a zstd file, decompressed as it is read; several frames read as their
// contents one after another.
class TZstdByteSource : public TByteSource {
 public:
  explicit TZstdByteSource(std::unique_ptr<TByteSource> file);
  ~TZstdByteSource() override;

  std::size_t Read(char* buffer, std::size_t size) override;
  std::int64_t Consumed() const override;

 private:
  struct TState;
  [[noreturn]] void Fail(const std::string& what) const;

  std::unique_ptr<TByteSource> FFile;
  std::unique_ptr<TState> FState;
};

}  // namespace lumbrix
