#pragma once

#include <memory>

#include "source/text/ByteSource.h"

namespace lumbrix {

// The content of a gzip file, inflated as it is read; a file of several gzip members
// (concatenated streams) reads as their contents one after another.
class TGzipByteSource : public TByteSource {
 public:
  explicit TGzipByteSource(std::unique_ptr<TByteSource> file);
  ~TGzipByteSource() override;

  std::size_t Read(char* buffer, std::size_t size) override;
  std::int64_t Consumed() const override;

 private:
  struct TState;
  [[noreturn]] void Fail(const std::string& what) const;

  std::unique_ptr<TByteSource> FFile;
  std::unique_ptr<TState> FState;
};

}  // namespace lumbrix
