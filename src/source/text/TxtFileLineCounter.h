#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumbrix {

// Counts the lines of a text file at the byte level, without decoding: every line feed is
// one line (for UTF-16 files every aligned line feed code unit), plus one when the file does
// not end with a line feed.
class TTxtFileLineCounter {
 public:
  explicit TTxtFileLineCounter(std::string fileName) : FFileName(std::move(fileName)) {}
  std::int64_t CountLines() const { return CountLines(FFileName); }
  // 0 for an empty file and for a file that cannot be opened.
  static std::int64_t CountLines(const std::string& fileName);

 private:
  std::string FFileName;
};

// Number of bytes equal to `byte` in [data, data + size).
std::uint64_t CountByte(const unsigned char* data, std::size_t size, unsigned char byte);
// Number of 16-bit units equal to `unit` (in the machine's byte order) at even offsets of
// [data, data + size).
std::uint64_t CountUnit16(const unsigned char* data, std::size_t size, std::uint16_t unit);

}  // namespace lumbrix
