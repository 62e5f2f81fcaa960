#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Errors.h"

namespace lumbrix {

// The file name that stands for the process's standard input.
inline constexpr std::string_view kStandardInputName = "-";

enum class TCompression : std::uint8_t { None, Gzip, Zstd };

// A compressed source that is corrupt or ends early. The message names the file, the byte of
// the compressed file where reading stopped and how much text came out before it.
class ESourceStreamError : public ELumbrixError {
 public:
  using ELumbrixError::ELumbrixError;
};

// The bytes of a source file read front to back: the file as it is, its content when it is a
// gzip or zstd stream, or standard input. Compression is told by the file's first bytes, not
// by its name.
class TByteSource {
 public:
  virtual ~TByteSource() = default;
  TByteSource(const TByteSource&) = delete;
  TByteSource& operator=(const TByteSource&) = delete;

  // Up to `size` bytes of content; 0 only at the end. Raises EInOutError when the file cannot
  // be read and ESourceStreamError for a corrupt or cut compressed stream.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Bytes of the file itself taken so far (equal to Delivered for an uncompressed file).
  virtual std::int64_t Consumed() const = 0;

  // Bytes of content handed out so far.
  std::int64_t Delivered() const { return FDelivered; }
  const std::string& FileName() const { return FFileName; }

 protected:
  explicit TByteSource(std::string fileName) : FFileName(std::move(fileName)) {}
  std::string FFileName;
  std::int64_t FDelivered = 0;
};

bool IsStandardInput(std::string_view fileName);
// The compression of the file by its magic bytes; None for standard input and for a file
// that cannot be read (opening it then tells why).
TCompression CompressionOfFile(const std::string& fileName);
bool IsCompressedFile(const std::string& fileName);
// Whether the file's content can only be read front to back (compressed or standard input).
bool IsSequentialSource(const std::string& fileName);
// Opens the file (or standard input for "-") with the decompression its content needs.
std::unique_ptr<TByteSource> OpenByteSource(const std::string& fileName);
// Reads the whole content; raises what Read raises.
std::string ReadWholeSource(TByteSource& source);

}  // namespace lumbrix
