/*
 * Tells a source file's compression from its first bytes and opens it as a byte stream. Every
 * source starts as a TFileByteSource, which a gzip or zstd decoder wraps when the head calls for
 * one. CompressionOfFile opens and closes the file by itself, so each call costs one open and one
 * small read.
 */
#include "source/text/ByteSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "source/text/FileByteSource.h"
#include "source/text/GzipByteSource.h"
#include "source/text/ZstdByteSource.h"

namespace lumbrix {

bool IsStandardInput(std::string_view fileName) {
  return fileName == kStandardInputName;
}

TCompression CompressionOfFile(const std::string& fileName) {
  if (IsStandardInput(fileName)) {
    return TCompression::None;
  }
  const int file = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened counts as uncompressed; opening it as a TFileByteSource then
  // raises the real error.
  if (file < 0) {
    return TCompression::None;
  }
  unsigned char head[4] = {};
  const ssize_t got = ::pread(file, head, sizeof head, 0);
  ::close(file);
  // A head shorter than a signature, as in a one-byte file, falls through to None.
  if (got >= 2 && head[0] == 0x1F && head[1] == 0x8B) {
    return TCompression::Gzip;
  }
  if (got >= 4 && head[0] == 0x28 && head[1] == 0xB5 && head[2] == 0x2F && head[3] == 0xFD) {
    return TCompression::Zstd;
  }
  return TCompression::None;
}

bool IsCompressedFile(const std::string& fileName) {
  return CompressionOfFile(fileName) != TCompression::None;
}

bool IsSequentialSource(const std::string& fileName) {
  return IsStandardInput(fileName) || IsCompressedFile(fileName);
}

std::unique_ptr<TByteSource> OpenByteSource(const std::string& fileName) {
  const TCompression compression = CompressionOfFile(fileName);
  auto file = std::make_unique<TFileByteSource>(fileName);
  switch (compression) {
    case TCompression::Gzip:
      return std::make_unique<TGzipByteSource>(std::move(file));
    case TCompression::Zstd:
      return std::make_unique<TZstdByteSource>(std::move(file));
    case TCompression::None:
      break;
  }
  return file;
}

std::string ReadWholeSource(TByteSource& source) {
  std::string text;
  std::size_t length = 0;
  for (;;) {
    // Grows when less than 64 KiB is free: first to 1 MiB, then by doubling, so each Read gets
    // room. The string is cut back to the bytes read.
    if (text.size() - length < 65536) {
      text.resize(std::max<std::size_t>(text.size() * 2, 1 << 20));
    }
    const std::size_t got = source.Read(text.data() + length, text.size() - length);
    if (got == 0) {
      break;
    }
    length += got;
  }
  text.resize(length);
  return text;
}

}  // namespace lumbrix
