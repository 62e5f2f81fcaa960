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
  // Raises the failure at once when this read has produced nothing yet; otherwise keeps it
  // for the next read, so that the content before the fault is handed out first.
  void Fail(const std::string& what, std::size_t produced);

  std::string FFailure;

  std::unique_ptr<TByteSource> FFile;
  std::unique_ptr<TState> FState;
};

}  // namespace lumbrix
