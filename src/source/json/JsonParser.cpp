#include "source/json/JsonParser.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "base/StrUtils.h"
#include "base/Utf8.h"
#include "source/json/JsonNodeLayout.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumbrix {

using namespace json_layout;

namespace {

enum : unsigned char { kClassWhitespace = 1, kClassNumber = 2, kClassRawEnd = 4 };

struct TCharClasses {
  unsigned char FClass[256] = {};
  constexpr TCharClasses() {
    for (int c = 9; c <= 13; ++c) {
      FClass[c] |= kClassWhitespace;
    }
    FClass[static_cast<unsigned char>(' ')] |= kClassWhitespace;
    for (const char c : std::string_view("+-.0123456789Ee")) {
      FClass[static_cast<unsigned char>(c)] |= kClassNumber;
    }
    FClass[0] |= kClassRawEnd;
    FClass[static_cast<unsigned char>(',')] |= kClassRawEnd;
    FClass[static_cast<unsigned char>('}')] |= kClassRawEnd;
    FClass[static_cast<unsigned char>('\n')] |=
        kClassRawEnd;  // not an end: stops the scan so the line is counted
  }
};
constexpr TCharClasses kClasses;

inline bool IsWhitespace(unsigned char c) {
  return kClasses.FClass[c] & kClassWhitespace;
}
inline bool IsNumberChar(unsigned char c) {
  return kClasses.FClass[c] & kClassNumber;
}

// Where the comment skipper stands: the odd "/x" skip only applies where a value may start.
enum class TBlankContext { ValueStart, Other };

}  // namespace

// The parse cursor over the document's padded input. It never recurses: open containers
// are kept on the document's work stacks, so nesting depth is bounded by memory only.
class TdwsJSONParserState {
 public:
  explicit TdwsJSONParserState(TJsonDocument& document)
      : FDoc(document),
        FBase(document.FInput.data()),
        FPos(FBase),
        FLastLineFeed(nullptr),
        FPending(document.FPending),
        FOpen(document.FOpen) {}

  void Parse();
  std::int64_t LineFeeds() const { return FLineFeeds; }
  std::size_t Consumed() const { return static_cast<std::size_t>(FPos - FBase); }

 private:
  TJsonNode CloseContainer(bool isObject);
  void RemoveDuplicateNames(std::size_t first, std::size_t pairs);
  std::string_view PendingName(const TJsonNode& node) const;

  TJsonNode MakeNode(TdwsJSONValueKind kind, std::uint32_t flags, std::size_t data,
                     std::size_t length);
  TJsonNode MakeWideNode(TdwsJSONValueKind kind, std::uint32_t flags, std::size_t data,
                         std::size_t length);
  TJsonNode ParseString();
  TJsonNode ParseEscapedString(const char* quote, const char* start, const char* at);
  TJsonNode ParseNumber();
  TJsonNode ParseLiteral();
  TJsonNode ParseRawValue();
  unsigned ReadHexUnit(const char* quote, const char* at);

  void SkipWhitespace();
  void SkipBlanks(TBlankContext context);
  void SkipLineComment();
  void SkipBlockComment();
  void NoteLineFeed(const char* at) {
    FLastLineFeed = at;
    ++FLineFeeds;
  }

  [[noreturn]] void Fail(const std::string& message, const char* offending) const;
  [[noreturn]] void FailWithChar(const char* format, const char* offending) const;

  TJsonDocument& FDoc;
  const char* FBase;
  const char* FPos;
  const char* FLastLineFeed;
  std::int64_t FLineFeeds = 0;
  // Children of the open containers, in order; a closed container's children move to the
  // document's node array in one block.
  TPodBuffer<TJsonNode>& FPending;
  // Open containers: the pending index of their first child, shifted left by one, with bit
  // 0 set for an object.
  std::vector<std::uint64_t>& FOpen;
};

void TdwsJSONParserState::Parse() {
  TJsonNode node;
  SkipBlanks(TBlankContext::ValueStart);
  {
    const char c = *FPos;
    if (c == 0 || c == ']' || c == '}') {
      return;
    }
  }

Value:
  switch (*FPos) {
    case '{':
      ++FPos;
      FOpen.push_back((std::uint64_t(FPending.Size()) << 1) | 1u);
      SkipBlanks(TBlankContext::Other);
      if (*FPos == '}') {
        ++FPos;
        node = CloseContainer(true);
        goto HaveValue;
      }
      goto MemberName;
    case '[':
      ++FPos;
      FOpen.push_back(std::uint64_t(FPending.Size()) << 1);
      goto ArrayElement;
    case '"':
      node = ParseString();
      goto HaveValue;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      node = ParseNumber();
      goto HaveValue;
    case 't':
    case 'f':
    case 'n':
      node = ParseLiteral();
      goto HaveValue;
    case 'I':
    case 'N':
    case 'O':
      node = ParseRawValue();
      goto HaveValue;
    default:
      FailWithChar("Invalid value start character \"%s\"", FPos);
  }

ArrayElement:
  SkipBlanks(TBlankContext::ValueStart);
  {
    const char c = *FPos;
    if (c != 0 && c != ']' && c != '}') {
      goto Value;
    }
  }
ArrayEnd:
  SkipBlanks(TBlankContext::Other);
  if (*FPos != ']') {
    FailWithChar("Invalid array termination character \"%s\"", FPos);
  }
  ++FPos;
  node = CloseContainer(false);
  goto HaveValue;

MemberName:
  if (*FPos != '"') {
    FailWithChar("Invalid object pair name start character \"%s\"", FPos);
  }
  FPending.PushBack(ParseString());
  SkipWhitespace();
  if (*FPos != ':') {
    FailWithChar("Invalid object pair name separator character \"%s\"", FPos);
  }
  ++FPos;
  SkipBlanks(TBlankContext::ValueStart);
  {
    const char c = *FPos;
    if (c == 0 || c == ']' || c == '}') {
      Fail("Missing element value", FPos);
    }
  }
  goto Value;

HaveValue:
  if (FOpen.empty()) {
    FDoc.FNodes.PushBack(node);
    FDoc.FHasRoot = true;
    return;
  }
  FPending.PushBack(node);
  SkipWhitespace();
  if (FOpen.back() & 1u) {
    if (*FPos == ',') {
      ++FPos;
      SkipBlanks(TBlankContext::Other);
      goto MemberName;
    }
    SkipBlanks(TBlankContext::Other);
    if (*FPos != '}') {
      FailWithChar("Invalid object termination character \"%s\"", FPos);
    }
    ++FPos;
    node = CloseContainer(true);
    goto HaveValue;
  }
  if (*FPos == ',') {
    ++FPos;
    goto ArrayElement;
  }
  goto ArrayEnd;
}

TJsonNode TdwsJSONParserState::CloseContainer(bool isObject) {
  const std::size_t first = static_cast<std::size_t>(FOpen.back() >> 1);
  FOpen.pop_back();
  std::size_t children = FPending.Size() - first;
  std::size_t count = children;
  if (isObject) {
    count = children / 2;
    if (count > 1) {
      RemoveDuplicateNames(first, count);
      children = FPending.Size() - first;
      count = children / 2;
    }
  }
  const std::size_t at = FDoc.FNodes.Size();
  if (children > 0) {
    std::memcpy(FDoc.FNodes.Extend(children), FPending.Data() + first,
                children * sizeof(TJsonNode));
    FPending.Resize(first);
  }
  return MakeNode(isObject ? jvkObject : jvkArray, 0, at, count);
}

std::string_view TdwsJSONParserState::PendingName(const TJsonNode& node) const {
  return FDoc.NodeText(node);
}

namespace {

constexpr std::size_t kSmallObject = 16;
// Slots of the duplicate look-up of a small object: a power of two, at least twice the pairs.
constexpr std::size_t kSmallTable = 64;

inline std::size_t SmallTableSlot(std::uint64_t head, std::size_t length) {
  return static_cast<std::size_t>(((head ^ length) * 0x9E3779B97F4A7C15ull) >> 58);
}

// The first (up to) eight bytes of a name as one number. A name in the input copy may be
// read past its end: the copy is padded with zeros.
inline std::uint64_t NameHead(std::string_view name, bool padded) {
  std::uint64_t head = 0;
  if (padded || name.size() >= 8) {
    std::memcpy(&head, name.data(), 8);
  } else {
    std::memcpy(&head, name.data(), name.size());
  }
  if (name.size() < 8) {
    head &= (std::uint64_t(1) << (8 * name.size())) - 1;
  }
  return head;
}

}  // namespace

// The last pair of a repeated name wins and keeps its own position.
void TdwsJSONParserState::RemoveDuplicateNames(std::size_t first, std::size_t pairs) {
  TJsonNode* nodes = FPending.Data() + first;
  std::vector<bool> dropped;
  bool any = false;
  if (pairs <= kSmallObject) {
    // Compare length and the first eight bytes before touching the rest of a name.
    const char* text[kSmallObject];
    std::size_t length[kSmallObject];
    std::uint64_t head[kSmallObject];
    for (std::size_t i = 0; i < pairs; ++i) {
      const std::string_view name = PendingName(nodes[2 * i]);
      text[i] = name.data();
      length[i] = name.size();
      head[i] = NameHead(name, (nodes[2 * i].FInfo & kEscapedText) == 0);
    }
    // Walking from the last pair back, each name is looked up among the later ones in a
    // small table over its length and head: one probe per name instead of a comparison with
    // every later name, which every record of a file paid.
    bool drop[kSmallObject] = {};
    std::uint8_t table[kSmallTable] = {};  // pair index + 1; 0 is free
    for (std::size_t i = pairs; i-- > 0;) {
      std::size_t slot = SmallTableSlot(head[i], length[i]);
      for (;;) {
        const std::uint8_t held = table[slot];
        if (held == 0) {
          table[slot] = static_cast<std::uint8_t>(i + 1);
          break;
        }
        const std::size_t j = held - 1u;
        if (length[i] == length[j] && head[i] == head[j] &&
            (length[i] <= 8 || std::memcmp(text[i] + 8, text[j] + 8, length[i] - 8) == 0)) {
          drop[i] = true;
          any = true;
          break;
        }
        slot = (slot + 1) & (kSmallTable - 1);
      }
    }
    if (!any) {
      return;
    }
    dropped.assign(drop, drop + pairs);
  } else {
    // Open addressing over pair indexes, walking from the last pair back so that the first
    // occurrence met is the one that stays.
    std::size_t size = 32;
    while (size < pairs * 2) {
      size *= 2;
    }
    std::vector<std::uint32_t> slots(size, 0);
    dropped.assign(pairs, false);
    const std::hash<std::string_view> hasher;
    for (std::size_t k = pairs; k-- > 0;) {
      const std::string_view name = PendingName(nodes[2 * k]);
      std::size_t slot = hasher(name) & (size - 1);
      for (;;) {
        const std::uint32_t held = slots[slot];
        if (held == 0) {
          slots[slot] = static_cast<std::uint32_t>(k + 1);
          break;
        }
        if (PendingName(nodes[2 * (held - 1)]) == name) {
          dropped[k] = true;
          any = true;
          break;
        }
        slot = (slot + 1) & (size - 1);
      }
    }
    if (!any) {
      return;
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    if (!dropped[i]) {
      nodes[2 * kept] = nodes[2 * i];
      nodes[2 * kept + 1] = nodes[2 * i + 1];
      ++kept;
    }
  }
  FPending.Resize(first + 2 * kept);
}

inline TJsonNode TdwsJSONParserState::MakeNode(TdwsJSONValueKind kind, std::uint32_t flags,
                                               std::size_t data, std::size_t length) {
  if (length <= kMaxLength && data <= std::numeric_limits<std::uint32_t>::max()) [[likely]] {
    return TJsonNode{static_cast<std::uint32_t>(data),
                     std::uint32_t(kind) | flags | (std::uint32_t(length) << kLengthShift)};
  }
  return MakeWideNode(kind, flags, data, length);
}

TJsonNode TdwsJSONParserState::MakeWideNode(TdwsJSONValueKind kind, std::uint32_t flags,
                                            std::size_t data, std::size_t length) {
  if (FDoc.FWide.size() >= std::numeric_limits<std::uint32_t>::max() ||
      length > std::numeric_limits<std::uint32_t>::max()) {
    throw EdwsJSONException("JSON text too large");
  }
  FDoc.FWide.push_back(TJsonDocument::TWideEntry{static_cast<std::uint32_t>(data),
                                                 static_cast<std::uint32_t>(length)});
  return TJsonNode{static_cast<std::uint32_t>(FDoc.FWide.size() - 1),
                   std::uint32_t(kind) | flags | kWide};
}

namespace {

// First of '"', '\\' or the terminating zero at or after p. The input is padded with
// zeros, so reading whole 16-byte blocks past the text's end is safe.
inline const char* FindStringStop(const char* p) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i zero = _mm_setzero_si128();
  for (;;) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)),
                     _mm_cmpeq_epi8(block, zero));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) {
      return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
    p += 16;
  }
#else
  while (*p != '"' && *p != '\\' && *p != 0) {
    ++p;
  }
  return p;
#endif
}

}  // namespace

TJsonNode TdwsJSONParserState::ParseString() {
  const char* quote = FPos;
  const char* start = quote + 1;
  const char* stop = FindStringStop(start);
  if (*stop == '"') {
    FPos = stop + 1;
    return MakeNode(jvkString, 0, static_cast<std::size_t>(start - FBase),
                    static_cast<std::size_t>(stop - start));
  }
  if (*stop == 0) {
    Fail("Unterminated UnicodeString", quote);
  }
  return ParseEscapedString(quote, start, stop);
}

// The slow path for a string with escapes: its unescaped text goes to the document's side
// buffer, so the input copy stays as read (error positions are counted on it).
TJsonNode TdwsJSONParserState::ParseEscapedString(const char* quote, const char* start,
                                                  const char* at) {
  TPodBuffer<char>& out = FDoc.FEscaped;
  const std::size_t offset = out.Size();
  auto append = [&out](const char* from, std::size_t n) {
    if (n > 0) {
      std::memcpy(out.Extend(n), from, n);
    }
  };
  auto appendCodePoint = [&out](char32_t cp) {
    char buf[4];
    const std::size_t n = EncodeUtf8(cp, buf);
    std::memcpy(out.Extend(n), buf, n);
  };
  append(start, static_cast<std::size_t>(at - start));
  const char* p = at;
  for (;;) {
    if (*p == '"') {
      break;
    }
    if (*p == 0) {
      out.Resize(offset);
      Fail("Unterminated UnicodeString", quote);
    }
    // *p is a backslash
    const char e = p[1];
    char plain = 0;
    switch (e) {
      case '"':
      case '\'':
      case '/':
      case '\\':
        plain = e;
        break;
      case 'b':
        plain = '\b';
        break;
      case 'f':
        plain = '\f';
        break;
      case 'n':
        plain = '\n';
        break;
      case 'r':
        plain = '\r';
        break;
      case 't':
        plain = '\t';
        break;
      case 'u': {
        char32_t unit = ReadHexUnit(quote, p + 2);
        p += 6;
        if (IsHighSurrogate(unit) && p[0] == '\\' && p[1] == 'u') {
          const char32_t low = ReadHexUnit(quote, p + 2);
          if (IsLowSurrogate(low)) {
            unit = CombineSurrogates(unit, low);
            p += 6;
          }
        }
        appendCodePoint(unit);  // a lone surrogate half becomes U+FFFD
        const char* stop = FindStringStop(p);
        append(p, static_cast<std::size_t>(stop - p));
        p = stop;
        continue;
      }
      case 0:
        out.Resize(offset);
        Fail("Unterminated UnicodeString", quote);
      default:
        out.Resize(offset);
        FailWithChar("Invalid character \"%s\" after escape", p + 1);
    }
    out.PushBack(plain);
    p += 2;
    const char* stop = FindStringStop(p);
    append(p, static_cast<std::size_t>(stop - p));
    p = stop;
  }
  FPos = p + 1;
  return MakeNode(jvkString, kEscapedText, offset, out.Size() - offset);
}

unsigned TdwsJSONParserState::ReadHexUnit(const char* quote, const char* at) {
  unsigned unit = 0;
  for (int i = 0; i < 4; ++i) {
    const int v = HexDigitValue(at[i]);
    if (v < 0) {
      if (at[i] == 0) {
        Fail("Unterminated UnicodeString", quote);
      }
      FailWithChar("Invalid unicode hex character \"%s\"", at + i);
    }
    unit = unit * 16 + static_cast<unsigned>(v);
  }
  return unit;
}

TJsonNode TdwsJSONParserState::ParseNumber() {
  const char* start = FPos;
  const char* p = start + 1;
  while (IsNumberChar(static_cast<unsigned char>(*p))) {
    ++p;
  }
  FPos = p;
  return MakeNode(jvkNumber, 0, static_cast<std::size_t>(start - FBase),
                  static_cast<std::size_t>(p - start));
}

TJsonNode TdwsJSONParserState::ParseLiteral() {
  const char* p = FPos;
  std::string_view rest;
  TdwsJSONValueKind kind = jvkBoolean;
  std::size_t flag = 0;
  switch (*p) {
    case 't':
      rest = "rue";
      flag = 1;
      break;
    case 'f':
      rest = "alse";
      break;
    default:
      rest = "ull";
      kind = jvkNull;
      break;
  }
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (p[1 + i] != rest[i]) {
      Fail("Invalid immediate value", p + 1 + i);
    }
  }
  FPos = p + 1 + rest.size();
  return MakeNode(kind, 0, 0, flag);
}

// NaN, Infinity, ObjectId("..."): everything up to the next "," or "}" (or the end of the
// text) is kept as a string, spaces and line breaks included.
TJsonNode TdwsJSONParserState::ParseRawValue() {
  const char* start = FPos;
  const char* p = start;
  for (;;) {
    while (!(kClasses.FClass[static_cast<unsigned char>(*p)] & kClassRawEnd)) {
      ++p;
    }
    if (*p != '\n') {
      break;
    }
    NoteLineFeed(p);
    ++p;
  }
  FPos = p;
  return MakeNode(jvkString, 0, static_cast<std::size_t>(start - FBase),
                  static_cast<std::size_t>(p - start));
}

inline void TdwsJSONParserState::SkipWhitespace() {
  const char* p = FPos;
  while (IsWhitespace(static_cast<unsigned char>(*p))) {
    if (*p == '\n') {
      NoteLineFeed(p);
    }
    ++p;
  }
  FPos = p;
}

void TdwsJSONParserState::SkipBlanks(TBlankContext context) {
  for (;;) {
    SkipWhitespace();
    if (*FPos != '/') {
      return;
    }
    const char next = FPos[1];
    if (next == '/') {
      SkipLineComment();
    } else if (next == '*') {
      SkipBlockComment();
    } else if (context == TBlankContext::ValueStart) {
      // A stray "/" where a value may start is dropped together with what follows it.
      ++FPos;
      if (*FPos != 0) {
        if (*FPos == '\n') {
          NoteLineFeed(FPos);
        }
        ++FPos;
      }
    } else {
      return;
    }
  }
}

// "//" runs to the end of the line, whichever of carriage return or line feed ends it.
void TdwsJSONParserState::SkipLineComment() {
  const char* p = FPos + 2;
  while (*p != 0 && *p != '\r' && *p != '\n') {
    ++p;
  }
  if (*p == '\n') {
    NoteLineFeed(p);
  }
  if (*p != 0) {
    ++p;
  }
  FPos = p;
}

void TdwsJSONParserState::SkipBlockComment() {
  const char* p = FPos + 2;
  for (;;) {
    const char c = *p;
    if (c == 0) {
      break;
    }
    if (c == '*' && p[1] == '/') {
      p += 2;
      break;
    }
    if (c == '\n') {
      NoteLineFeed(p);
    }
    ++p;
  }
  FPos = p;
}

namespace {

std::string DescribeChar(const char* at) {
  const auto* p = reinterpret_cast<const unsigned char*>(at);
  char32_t cp = p[0];
  if (cp < 32) {
    return std::to_string(cp);
  }
  if (cp < 128) {
    return std::string(1, static_cast<char>(cp));
  }
  // A byte that starts no well-formed sequence is shown as itself.
  DecodeUtf8Char(std::string_view(at, 4), cp);
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

void TdwsJSONParserState::Fail(const std::string& message, const char* offending) const {
  // Positions count characters of the text as read, the offending one included.
  const auto offset = static_cast<std::int64_t>(
      Utf8Length(std::string_view(FBase, static_cast<std::size_t>(offending - FBase))) + 1);
  const std::int64_t lineStart = FLastLineFeed
                                     ? static_cast<std::int64_t>(Utf8Length(std::string_view(
                                           FBase, static_cast<std::size_t>(FLastLineFeed - FBase))))
                                     : 0;
  const std::int64_t column = offset - lineStart;
  std::string text = message + ", at ";
  if (FLineFeeds == 0) {
    text += "line 1, col " + std::to_string(column);
  } else {
    text += "line " + std::to_string(FLineFeeds + 1) + ", col " + std::to_string(column) +
            " (offset " + std::to_string(offset) + ")";
  }
  throw EdwsJSONParseError(text, message, FLineFeeds + 1, column, offset);
}

void TdwsJSONParserState::FailWithChar(const char* format, const char* offending) const {
  std::string message(format);
  const std::size_t at = message.find("%s");
  message.replace(at, 2, DescribeChar(offending));
  Fail(message, offending);
}

// ---------------------------------------------------------------------------------------

TdwsJSONValue TJsonDocument::ParseInput() {
  FNodes.Clear();
  FEscaped.Clear();
  FWide.clear();
  FPending.Clear();
  FOpen.clear();
  FHasRoot = false;
  FParseLines = 0;
  TdwsJSONParserState state(*this);
  try {
    state.Parse();
  } catch (...) {
    Clear();
    throw;
  }
  FParseLines = state.LineFeeds();
  FParseEnd = state.Consumed();
  TrimAfterLargeParse();
  return Root();
}

std::unique_ptr<TJsonDocument> ParseJsonText(std::string_view text) {
  auto document = std::make_unique<TJsonDocument>();
  document->ParseText(text);
  return document;
}

std::unique_ptr<TJsonDocument> ParseJsonFile(const std::string& fileName) {
  auto document = std::make_unique<TJsonDocument>();
  document->ParseFromFile(fileName);
  return document;
}

}  // namespace lumbrix
