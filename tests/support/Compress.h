#pragma once

#include <string>
#include <string_view>

namespace lumbrix::test {

// The text as one gzip member, and as one zstd frame.
std::string GzipText(std::string_view text);
std::string ZstdText(std::string_view text);

}  // namespace lumbrix::test

namespace lumbrix::test {

// What zlib inflates from the start of a gzip stream that may be cut short.
std::string GunzipPrefix(std::string_view bytes);

}  // namespace lumbrix::test
