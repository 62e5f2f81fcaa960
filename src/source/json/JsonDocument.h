#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/json/JsonErrors.h"
#include "source/json/JsonNodeLayout.h"
#include "source/json/JsonValue.h"
#include "source/json/PodBuffer.h"

namespace lumbrix {

// A parsed JSON text: owns a copy of the input, the value tree and the unescaped strings.
// Dropping (or re-parsing) the document releases the whole tree at once.
//
// The grammar is JSON with lenient extensions: comments, a trailing comma in arrays, raw
// values starting with I, N or O (NaN, Infinity, ObjectId(...)) kept as strings, number
// texts kept verbatim and not validated, and only the first value of the text parsed.
// In objects the last pair of a repeated name wins, at its own position.
//
// One document can parse many texts in turn (one record after another): each parse reuses
// the memory of the previous one, so a steady stream of records allocates nothing. Values
// and texts handed out before a parse are invalid after it.
//
// Not thread-safe; different documents may be used on different threads.
class TJsonDocument {
 public:
  TJsonDocument();
  ~TJsonDocument();
  TJsonDocument(const TJsonDocument&) = delete;
  TJsonDocument& operator=(const TJsonDocument&) = delete;
  // Values refer to their document by address, so a document never moves; hold it by
  // std::unique_ptr to pass it on.
  TJsonDocument(TJsonDocument&&) = delete;
  TJsonDocument& operator=(TJsonDocument&&) = delete;

  // Parses the first JSON value of text (UTF-8) and returns it as the document's root, or
  // no value when the text is empty, holds only whitespace and comments, or starts with
  // "]" or "}". A character 0 ends the text. The text is copied: the caller's buffer need
  // not outlive the document. Raises EdwsJSONParseError on a syntax error (the document is
  // then empty) and EdwsJSONException for a text of 4 GB or more.
  TdwsJSONValue ParseText(std::string_view text);
  // As ParseText, taking the text over without a copy.
  TdwsJSONValue ParseOwnedText(std::string&& text);
  // Reads the whole file (UTF-8, or UTF-16 either way round when it starts with the
  // matching byte-order mark; bytes that are not valid UTF-8 are read as Windows-1252) and
  // parses it. A file that does not exist gives no value; any other failure to read raises
  // EInOutError.
  TdwsJSONValue ParseFromFile(const std::string& fileName);

  TdwsJSONValue Root() const;
  // Line feeds the last parse consumed outside string literals, including those before the
  // value.
  std::int64_t ParseLines() const { return FParseLines; }
  // The parser stops after the first value and ignores what follows. Offset of the first
  // text after that value that is neither whitespace nor a comment, or npos when there is
  // none: a document that has some is several documents, and all but the first would be
  // lost.
  std::size_t TrailingContentOffset() const;
  // The character at a byte offset of the last parsed text (0 past its end).
  char TextAt(std::size_t offset) const { return offset < FInputLength ? FInput[offset] : '\0'; }
  // 1-based line of a byte offset of the last parsed text.
  std::int64_t LineOfOffset(std::size_t offset) const;

  // Empties the document; with releaseMemory also gives its buffers back.
  void Clear(bool releaseMemory = false);
  // Bytes held by the document (input copy, tree, side buffers), for diagnostics.
  std::size_t MemoryUsed() const;

 private:
  friend class TdwsJSONValue;
  friend class TdwsJSONParserState;

  // Length, count or boolean flag of a node, and its text offset or first child index.
  std::size_t NodeLength(const TJsonNode& node) const {
    return (node.FInfo & json_layout::kWide) ? FWide[node.FData].FLength
                                             : (node.FInfo >> json_layout::kLengthShift);
  }
  std::size_t NodeData(const TJsonNode& node) const {
    return (node.FInfo & json_layout::kWide) ? FWide[node.FData].FData : node.FData;
  }
  std::string_view NodeText(const TJsonNode& node) const {
    const char* base = (node.FInfo & json_layout::kEscapedText) ? FEscaped.Data() : FInput.data();
    if ((node.FInfo & json_layout::kWide) == 0) {
      return std::string_view(base + node.FData, node.FInfo >> json_layout::kLengthShift);
    }
    return std::string_view(base + FWide[node.FData].FData, FWide[node.FData].FLength);
  }
  TdwsJSONValue Wrap(const TJsonNode* node) const { return TdwsJSONValue(this, node); }
  TdwsJSONValue ParseInput();
  void TrimAfterLargeParse();

  // Lengths and offsets that do not fit a node's 27-bit length field live here.
  struct TWideEntry {
    std::uint32_t FData;
    std::uint32_t FLength;
  };

  std::string FInput;            // the text, followed by zero padding
  std::size_t FInputLength = 0;  // length of the text without the padding
  TPodBuffer<TJsonNode> FNodes;  // the tree; the root is the last node
  TPodBuffer<char> FEscaped;     // strings that had escapes, unescaped
  std::vector<TWideEntry> FWide;
  bool FHasRoot = false;
  std::int64_t FParseLines = 0;
  std::size_t FParseEnd = 0;  // offset just past the parsed value
  // Work space of the parser, kept between parses of records.
  TPodBuffer<TJsonNode> FPending;
  std::vector<std::uint64_t> FOpen;  // first pending child << 1, bit 0 set for an object
};

}  // namespace lumbrix
