#pragma once

#include <cstddef>
#include <cstdint>

#include "source/json/JsonValue.h"

// Bit layout of TJsonNode::FInfo; shared by the document and the parser only.
namespace lumbrix::json_layout {

constexpr std::uint32_t kKindMask = 7;
// The text lives in the document's buffer of unescaped strings, not in the input copy.
constexpr std::uint32_t kEscapedText = 8;
// FData indexes the document's wide table, which holds the real offset and length.
constexpr std::uint32_t kWide = 16;
constexpr unsigned kLengthShift = 5;
constexpr std::uint32_t kMaxLength = (1u << (32 - kLengthShift)) - 1;

// Zero bytes kept after the input text: the scanner reads ahead without bounds checks.
constexpr std::size_t kPadding = 64;

}  // namespace lumbrix::json_layout
