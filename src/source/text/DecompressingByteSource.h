#pragma once

#include <memory>
#include <string>

#include "source/text/ByteSource.h"

namespace lumbrix {

// The content of a compressed file, decompressed as it is read by the kind's decoder. A fault
// of the stream is raised at once when a read has produced nothing yet; otherwise it is kept
// for the next read, so that the content before the fault is handed out first, and every
// later read raises it again.
class TDecompressingByteSource : public TByteSource {
 public:
  std::size_t Read(char* buffer, std::size_t size) final;

 protected:
  // `kind` names the compression in messages ("gzip", "zstd").
  TDecompressingByteSource(std::unique_ptr<TByteSource> file, std::string kind);

  // Up to `size` (> 0) bytes of content, 0 only at the end; calls Fail on a fault of the
  // stream and returns what it produced before it.
  virtual std::size_t Decompress(char* buffer, std::size_t size) = 0;
  // Records the fault `what` ("ends early", "is corrupt (...)") found after `produced` bytes
  // of this read; raises it when `produced` is 0.
  void Fail(const std::string& what, std::size_t produced);

  TByteSource& File() const { return *FFile; }

 private:
  std::unique_ptr<TByteSource> FFile;
  std::string FKind;
  std::string FFailure;
};

}  // namespace lumbrix
