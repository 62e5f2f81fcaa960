/*
 * Holds JSON text in an owned buffer followed by zero padding, taken from a string, a moved-in
 * string or a file, and parses it into a flat node tree. The file route reads the whole file,
 * converts a byte-order mark or invalid UTF-8 into UTF-8, and then checks the length before
 * parsing. TdwsJSONValue accessors navigate the tree through NodeLength, NodeData and NodeText. An
 * array's elements are consecutive nodes, and an object's children are alternating name and value
 * nodes. After a parse, the helpers for trailing content and lines read the kept input.
 */
#include "source/json/JsonDocument.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "base/Utf8.h"
#include "source/json/JsonNodeLayout.h"
#include "source/json/JsonWriter.h"
#include "source/text/ByteSource.h"

namespace lumbrix {

using namespace json_layout;

namespace {

// The input's offsets are stored in 32 bits.
constexpr std::size_t kMaxInputLength = std::numeric_limits<std::uint32_t>::max() - kPadding;

// Each entry point calls this before parsing, on the length without padding.
void CheckInputLength(std::size_t length) {
  if (length > kMaxInputLength) {
    throw EdwsJSONException("JSON text too large: " + std::to_string(length) +
                            " bytes, at most 4 GB can be parsed");
  }
}

// Closes a file descriptor when it goes out of scope.
class TFileHandle {
 public:
  explicit TFileHandle(int fd) : FFd(fd) {}
  ~TFileHandle() {
    if (FFd >= 0) {
      ::close(FFd);
    }
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int Get() const { return FFd; }

 private:
  int FFd;
};

[[noreturn]] void RaiseFileError(const std::string& fileName, int error) {
  throw EInOutError("Cannot read file \"" + fileName + "\": " + std::strerror(error), error);
}

// read(2) that retries when interrupted; raises on failure, 0 at the end of the file.
ssize_t ReadSome(int fd, char* into, std::size_t size, const std::string& fileName) {
  for (;;) {
    const ssize_t got = ::read(fd, into, size);
    if (got >= 0) {
      return got;
    }
    if (errno != EINTR) {
      RaiseFileError(fileName, errno);
    }
  }
}

// Reads the whole file into a buffer that already carries the parser's zero padding.
// Returns false when the file does not exist.
bool ReadFileWithPadding(const std::string& fileName, std::string& buffer, std::size_t& length) {
  // A compressed file is read whole through the byte source and then padded. It takes none of the
  // descriptor path below.
  if (IsCompressedFile(fileName)) {
    buffer = ReadWholeSource(*OpenByteSource(fileName));
    length = buffer.size();
    buffer.append(kPadding, '\0');
    return true;
  }
  TFileHandle file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    // A missing file returns false so that ParseFromFile gives no value instead of raising.
    if (errno == ENOENT) {
      return false;
    }
    RaiseFileError(fileName, errno);
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    RaiseFileError(fileName, errno);
  }
  // Opening a directory read-only can succeed, so it is rejected here with EISDIR rather than
  // failing later in read.
  if (S_ISDIR(info.st_mode)) {
    RaiseFileError(fileName, EISDIR);
  }
  // A size of 0 (an empty file, or one that reports no size) starts from 4096 bytes.
  std::size_t capacity = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 4096;
  buffer.assign(capacity + kPadding, '\0');
  length = 0;
  for (;;) {
    if (length == capacity) {
      // The size from fstat has been read. Probe for more before growing: a file that grew
      // meanwhile (or reports no size) is read on, but the common case costs no copy.
      char probe[4096];
      const ssize_t more = ReadSome(file.Get(), probe, sizeof probe, fileName);
      if (more == 0) {
        break;
      }
      // Growth example: with capacity 1000 filled and a probe that gets 200 bytes, capacity
      // becomes 1000 + 500 + 4096 = 5596 and length becomes 1200.
      capacity += capacity / 2 + sizeof probe;
      buffer.resize(capacity + kPadding, '\0');
      std::memcpy(buffer.data() + length, probe, static_cast<std::size_t>(more));
      length += static_cast<std::size_t>(more);
      continue;
    }
    const ssize_t got = ReadSome(file.Get(), buffer.data() + length, capacity - length, fileName);
    if (got == 0) {
      break;
    }
    length += static_cast<std::size_t>(got);
  }
  // Makes sure the kPadding bytes right after the text are zero, whatever the buffer held there.
  std::memset(buffer.data() + length, 0, kPadding);
  return true;
}

// Turns the file's bytes into padded UTF-8 text in place where possible.
void DecodeFileBuffer(std::string& buffer, std::size_t& length) {
  std::size_t bomLength = 0;
  const TTextBom bom = DetectBom(std::string_view(buffer.data(), length), &bomLength);
  if (bom == TTextBom::Utf16LE || bom == TTextBom::Utf16BE) {
    // UTF-16 input is converted into a new string. The old buffer is freed before the swap, so the
    // two large buffers do not stay held together.
    std::string text = Utf16ToUtf8(std::string_view(buffer.data() + bomLength, length - bomLength),
                                   bom == TTextBom::Utf16BE);
    buffer.clear();
    buffer.shrink_to_fit();
    length = text.size();
    text.append(kPadding, '\0');
    buffer.swap(text);
    return;
  }
  if (bomLength > 0) {
    // Any other byte-order mark is stripped in place, and the bytes freed at the end are zeroed to
    // keep the padding whole. For example, a 3-byte mark with length 10 leaves 7 bytes of text and
    // zeroes bytes 7 to 9.
    std::memmove(buffer.data(), buffer.data() + bomLength, length - bomLength);
    length -= bomLength;
    std::memset(buffer.data() + length, 0, bomLength);
  }
  const std::string_view text(buffer.data(), length);
  // Invalid text is rebuilt by ToValidUtf8 into a new padded buffer.
  if (!IsValidUtf8(text)) {
    std::string repaired = ToValidUtf8(text);
    buffer.clear();
    buffer.shrink_to_fit();
    length = repaired.size();
    repaired.append(kPadding, '\0');
    buffer.swap(repaired);
  }
}

}  // namespace

TJsonDocument::TJsonDocument() = default;
TJsonDocument::~TJsonDocument() = default;

TdwsJSONValue TJsonDocument::ParseText(std::string_view text) {
  CheckInputLength(text.size());
  FInput.assign(text.data(), text.size());
  FInput.append(kPadding, '\0');
  FInputLength = text.size();
  return ParseInput();
}

TdwsJSONValue TJsonDocument::ParseOwnedText(std::string&& text) {
  CheckInputLength(text.size());
  // The length is taken before the move, because the moved-from string is not used afterwards.
  FInputLength = text.size();
  FInput = std::move(text);
  FInput.append(kPadding, '\0');
  return ParseInput();
}

TdwsJSONValue TJsonDocument::ParseFromFile(const std::string& fileName) {
  // Clearing first leaves the document empty when the file does not exist.
  Clear();
  std::string buffer;
  std::size_t length = 0;
  if (!ReadFileWithPadding(fileName, buffer, length)) {
    return TdwsJSONValue();
  }
  DecodeFileBuffer(buffer, length);
  // Checked after decoding, because the UTF-16 conversion and the repair both change the length.
  CheckInputLength(length);
  FInput.swap(buffer);
  FInputLength = length;
  return ParseInput();
}

TdwsJSONValue TJsonDocument::Root() const {
  // The root is the last node stored, so it is read from the end of FNodes.
  return FHasRoot ? Wrap(&FNodes[FNodes.Size() - 1]) : TdwsJSONValue();
}

// Without releaseMemory the capacities stay, so the next record's parse reuses them.
void TJsonDocument::Clear(bool releaseMemory) {
  FNodes.Clear();
  FEscaped.Clear();
  FWide.clear();
  FPending.Clear();
  FOpen.clear();
  FInput.clear();
  FInputLength = 0;
  FHasRoot = false;
  FParseLines = 0;
  FParseEnd = 0;
  if (releaseMemory) {
    FNodes.Release();
    FEscaped.Release();
    FPending.Release();
    FWide.shrink_to_fit();
    FOpen.shrink_to_fit();
    FInput.shrink_to_fit();
  }
}

std::size_t TJsonDocument::MemoryUsed() const {
  return FInput.capacity() + FNodes.Capacity() * sizeof(TJsonNode) + FEscaped.Capacity() +
         FWide.capacity() * sizeof(TWideEntry) + FPending.Capacity() * sizeof(TJsonNode) +
         FOpen.capacity() * sizeof(std::uint64_t);
}

// A large document stays in memory (the file cache keeps it), so it gives back the slack
// of its growing buffers and the parser's work space once parsed. Small record parses keep
// everything for the next record.
void TJsonDocument::TrimAfterLargeParse() {
  constexpr std::size_t kLargeNodes = 1 << 16;
  // Nodes shrink only when the capacity is large and the slack exceeds one eighth of the size. For
  // example, a size of 80000 in a capacity of 100000 leaves 20000 of slack, which is more than
  // 10000, so the nodes shrink.
  if (FNodes.Capacity() > kLargeNodes && FNodes.Capacity() - FNodes.Size() > FNodes.Size() / 8) {
    FNodes.ShrinkToFit();
  }
  if (FPending.Capacity() > kLargeNodes) {
    FPending.Release();
  }
  if (FEscaped.Capacity() > kLargeNodes * 8) {
    FEscaped.ShrinkToFit();
  }
}

// ---------------------------------------------------------------------------------------

std::size_t TdwsJSONValue::Count() const {
  const TdwsJSONValueKind kind = Kind();
  if (kind != jvkObject && kind != jvkArray) {
    return 0;
  }
  return FDocument->NodeLength(*FNode);
}

TdwsJSONValue TdwsJSONValue::MemberByName(std::string_view name) const {
  const TdwsJSONValueKind kind = Kind();
  if (kind == jvkObject) {
    const std::size_t count = FDocument->NodeLength(*FNode);
    // An object's 2 × count children start at NodeData, with the name at even positions and the
    // value right after it.
    const TJsonNode* pairs = FDocument->FNodes.Data() + FDocument->NodeData(*FNode);
    for (std::size_t i = 0; i < count; ++i) {
      const TJsonNode& nameNode = pairs[2 * i];
      // Lengths are compared first, so most names are rejected without comparing their text.
      if (FDocument->NodeLength(nameNode) == name.size() && FDocument->NodeText(nameNode) == name) {
        return FDocument->Wrap(&pairs[2 * i + 1]);
      }
    }
    return TdwsJSONValue();
  }
  if (kind == jvkArray) {
    // An array takes a decimal name as an index, so "12" gives element 12. An empty name or any
    // non-digit gives no value. Digits stop being accepted once the index passes 2^40, so the
    // multiplication by 10 cannot overflow.
    std::int64_t index = 0;
    if (name.empty()) {
      return TdwsJSONValue();
    }
    for (const char c : name) {
      if (c < '0' || c > '9' || index > (std::int64_t(1) << 40)) {
        return TdwsJSONValue();
      }
      index = index * 10 + (c - '0');
    }
    return ElementAt(static_cast<std::size_t>(index));
  }
  return TdwsJSONValue();
}

TdwsJSONValue TdwsJSONValue::ElementAt(std::size_t index) const {
  const TdwsJSONValueKind kind = Kind();
  if (kind != jvkObject && kind != jvkArray) {
    return TdwsJSONValue();
  }
  if (index >= FDocument->NodeLength(*FNode)) {
    return TdwsJSONValue();
  }
  const TJsonNode* first = FDocument->FNodes.Data() + FDocument->NodeData(*FNode);
  // For an object, index counts pairs, and the value of pair i sits at node 2i + 1.
  return FDocument->Wrap(kind == jvkArray ? first + index : first + 2 * index + 1);
}

std::string_view TdwsJSONValue::NameViewAt(std::size_t index) const {
  if (Kind() != jvkObject || index >= FDocument->NodeLength(*FNode)) {
    return {};
  }
  const TJsonNode* first = FDocument->FNodes.Data() + FDocument->NodeData(*FNode);
  return FDocument->NodeText(first[2 * index]);
}

std::string TdwsJSONValue::NameAt(std::size_t index) const {
  if (Kind() == jvkArray) {
    // An array's element names are their indices as decimal text, and an index past the end gives
    // an empty name.
    return index < FDocument->NodeLength(*FNode) ? std::to_string(index) : std::string();
  }
  return std::string(NameViewAt(index));
}

TdwsJSONValue TdwsJSONValue::ValueByKey(std::int64_t key) const {
  // A negative key gives no value rather than wrapping to a huge size_t.
  return key < 0 ? TdwsJSONValue() : ElementAt(static_cast<std::size_t>(key));
}

std::string_view TdwsJSONValue::AsText() const {
  switch (Kind()) {
    case jvkNull:
      return "null";
    case jvkString:
    case jvkNumber:
      return FDocument->NodeText(*FNode);
    case jvkBoolean:
      // A boolean keeps its flag in the node's length field.
      return (FNode->FInfo >> kLengthShift) ? "true" : "false";
    default:
      return "undefined";
  }
}

std::string TdwsJSONValue::ToJsonText() const {
  std::string out;
  AppendJsonText(out);
  return out;
}

void TdwsJSONValue::AppendJsonText(std::string& out) const {
  TdwsJSONWriter::WriteValue(*this, out);
}

std::size_t TJsonDocument::TrailingContentOffset() const {
  // Bounded by FInputLength so that the zero padding is never scanned as text.
  const std::string_view text(FInput.data(), std::min(FInputLength, FInput.size()));
  std::size_t pos = std::min(FParseEnd, text.size());
  while (pos < text.size()) {
    const char c = text[pos];
    if (static_cast<unsigned char>(c) <= ' ') {
      ++pos;
    } else if (text.substr(pos, 2) == "//") {
      const std::size_t end = text.find('\n', pos);
      pos = end == std::string_view::npos ? text.size() : end + 1;
    } else if (text.substr(pos, 2) == "/*") {
      // An unterminated block comment runs to the end of the text, so nothing counts as trailing.
      const std::size_t end = text.find("*/", pos + 2);
      pos = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      return pos;
    }
  }
  return std::string_view::npos;
}

std::int64_t TJsonDocument::LineOfOffset(std::size_t offset) const {
  const std::string_view text(FInput.data(), std::min({offset, FInputLength, FInput.size()}));
  return 1 + static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace lumbrix
