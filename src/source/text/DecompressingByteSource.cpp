/*
 * Holds the read path shared by the gzip and zstd sources. Read counts delivered bytes around the
 * subclass's Decompress, and Fail builds the fault message from Consumed and the content count.
 */
#include "source/text/DecompressingByteSource.h"

namespace lumbrix {

TDecompressingByteSource::TDecompressingByteSource(std::unique_ptr<TByteSource> file,
                                                   std::string kind)
    : TByteSource(file->FileName()), FFile(std::move(file)), FKind(std::move(kind)) {}

void TDecompressingByteSource::Fail(const std::string& what, std::size_t produced) {
  FFailure = "The " + FKind + " file \"" + FFileName + "\" " + what + " at byte " +
             std::to_string(Consumed()) + " of the file, after " +
             std::to_string(FDelivered + std::int64_t(produced)) + " bytes of content.";
  // Once content has come out, the fault is only kept: this read returns that content and the next
  // Read throws.
  if (produced == 0) {
    throw ESourceStreamError(FFailure);
  }
}

std::size_t TDecompressingByteSource::Read(char* buffer, std::size_t size) {
  if (!FFailure.empty()) {
    throw ESourceStreamError(FFailure);
  }
  if (size == 0) {
    return 0;
  }
  const std::size_t produced = Decompress(buffer, size);
  FDelivered += std::int64_t(produced);
  return produced;
}

}  // namespace lumbrix
