#pragma once

#include "source/text/ByteSource.h"

namespace lumbrix {

// A file's bytes as they stand, or standard input. Owns the descriptor (except that of
// standard input, which stays open for the process).
class TFileByteSource : public TByteSource {
 public:
  // Raises EInOutError when the file cannot be opened.
  explicit TFileByteSource(const std::string& fileName);
  ~TFileByteSource() override;

  std::size_t Read(char* buffer, std::size_t size) override;
  std::int64_t Consumed() const override { return FDelivered; }

 private:
  int FFile = -1;
  bool FOwnsFile = true;
};

}  // namespace lumbrix
