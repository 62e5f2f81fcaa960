/*
 * Reads a JSON text forward through one fixed buffer without building a tree, and decides which
 * whole documents are read this way. Fill refills the buffer from the byte source, first calling
 * Discard, which moves the unread tail to the front. Before that move, Discard settles three
 * states that refer to buffer indexes: the absolute offset (FDiscarded), the line-feed count
 * (FLines up to FLineMark), and a value being captured (FCapture from FCaptureFrom). The Skip
 * methods pass over values by structure only, NextMember and NextElement step through containers,
 * and WalkTo combines these to reach a records path from the start of the text.
 */
#include "source/json/JsonStreamCursor.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/StrUtils.h"
#include "source/json/JsonDocument.h"
#include "source/text/TextFileUtils.h"
#include "source/text/TxtFileLineCounter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumbrix {

namespace {

// One MiB read buffer. Fill is only ever asked here for up to 3 bytes, so a value longer than the
// buffer still passes through it in pieces.
constexpr std::size_t kBufferSize = 1 << 20;

// kOther must stay 0 and kBlank 1: SkipContainer runs over every byte whose class is at most
// kBlank in one tight loop.
enum : unsigned char {
  kOther = 0,
  kBlank,
  kQuote,
  kOpen,
  kClose,
  kComma,
  kSlash,
};

// Lookup tables built at compile time: FClass for the structural scan, FStringStop for the bytes
// that end a plain run inside a string, FScalarChar for the bytes that can continue a number.
struct TStreamClasses {
  unsigned char FClass[256] = {};
  bool FStringStop[256] = {};
  bool FScalarChar[256] = {};
  constexpr TStreamClasses() {
    for (int c = 9; c <= 13; ++c) {
      FClass[c] = kBlank;
    }
    FClass[static_cast<unsigned char>(' ')] = kBlank;
    FClass[static_cast<unsigned char>('"')] = kQuote;
    FClass[static_cast<unsigned char>('{')] = kOpen;
    FClass[static_cast<unsigned char>('[')] = kOpen;
    FClass[static_cast<unsigned char>('}')] = kClose;
    FClass[static_cast<unsigned char>(']')] = kClose;
    FClass[static_cast<unsigned char>(',')] = kComma;
    FClass[static_cast<unsigned char>('/')] = kSlash;
    FStringStop[static_cast<unsigned char>('"')] = true;
    FStringStop[static_cast<unsigned char>('\\')] = true;
    for (const char c : std::string_view("+-.0123456789Ee")) {
      FScalarChar[static_cast<unsigned char>(c)] = true;
    }
  }
};
constexpr TStreamClasses kStream;

std::int64_t gStreamThreshold = std::int64_t(64) << 20;

}  // namespace

std::int64_t WholeDocumentStreamThreshold() {
  return gStreamThreshold;
}

void SetWholeDocumentStreamThreshold(std::int64_t bytes) {
  gStreamThreshold = bytes;
}

// Standard input never streams. An uncompressed file streams only at or above the threshold, and a
// compressed one at any size. A file that passes both streams when it has no byte-order mark or a
// three-byte one; any other mark, such as the two-byte UTF-16 one, keeps it parsed.
bool StreamsWholeDocument(const std::string& fileName) {
  if (IsStandardInput(fileName)) {
    return false;
  }
  if (!IsCompressedFile(fileName) && FileSize(fileName) < gStreamThreshold) {
    return false;
  }
  const std::string bom = ReadBom(fileName);
  return bom.empty() || bom.size() == 3;
}

TJsonStreamCursor::TJsonStreamCursor(std::unique_ptr<TByteSource> source)
    : FSource(std::move(source)),
      FBuf(std::make_unique_for_overwrite<char[]>(kBufferSize)),
      FCap(kBufferSize) {
  // Three bytes are enough to tell a byte-order mark; a shorter text leaves FEnd below 3, hence
  // the min. A UTF-8 mark is passed over by starting at byte 3; a UTF-16 mark is only flagged and
  // stays in the buffer.
  Fill(3);
  const std::string_view head(FBuf.get(), std::min<std::size_t>(FEnd, 3));
  if (head.starts_with("\xEF\xBB\xBF")) {
    FPos = 3;
  } else if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
    FUtf16 = true;
  }
}

TJsonStreamCursor::~TJsonStreamCursor() = default;

TdwsJSONValueKind TJsonStreamCursor::KindOfStart(char c) {
  switch (c) {
    case '{':
      return jvkObject;
    case '[':
      return jvkArray;
    case 't':
    case 'f':
      return jvkBoolean;
    case 'n':
      return jvkNull;
    case '"':
    case 'I':
    case 'N':
    case 'O':
      return jvkString;
    default:
      return c == '-' || (c >= '0' && c <= '9') ? jvkNumber : jvkUndefined;
  }
}

// Example: FPos 1000 and FEnd 1048576 move 1047576 unread bytes to the front. FEnd becomes
// 1047576, FDiscarded grows by 1000, and the capture restarts at index 0.
void TJsonStreamCursor::Discard() {
  if (FCapture) {
    FCapture->append(FBuf.get() + FCaptureFrom, FPos - FCaptureFrom);
    FCaptureFrom = 0;
  }
  const char* base = FBuf.get();
  FLines += std::int64_t(
      CountByte(reinterpret_cast<const unsigned char*>(base) + FLineMark, FPos - FLineMark, '\n'));
  FLineMark = 0;
  FDiscarded += std::int64_t(FPos);
  std::memmove(FBuf.get(), base + FPos, FEnd - FPos);
  FEnd -= FPos;
  FPos = 0;
}

// Loops one read at a time, since a read may return fewer bytes than asked. Returns false once the
// source has returned 0 bytes and fewer than need remain; those bytes stay readable. Cancellation
// and StopAt are checked only here, before a read, where FDiscarded + FEnd is the number of bytes
// read so far.
bool TJsonStreamCursor::Fill(std::size_t need) {
  while (FEnd - FPos < need) {
    if (FSourceDone) {
      return false;
    }
    if (FCancel && FCancel->load(std::memory_order_relaxed)) {
      throw EStopped("Reading cancelled");
    }
    if (FStopAt >= 0 && FDiscarded + std::int64_t(FEnd) >= FStopAt) {
      throw EStopped("Reading stopped at byte " + std::to_string(FStopAt));
    }
    Discard();
    const std::size_t got = FSource->Read(FBuf.get() + FEnd, FCap - FEnd);
    FSourceDone = got == 0;
    FEnd += got;
  }
  return true;
}

// Counts line feeds lazily, only between FLineMark and FPos, then moves the mark so no line feed
// is counted twice.
std::int64_t TJsonStreamCursor::Line() {
  const char* base = FBuf.get();
  FLines += std::int64_t(
      CountByte(reinterpret_cast<const unsigned char*>(base) + FLineMark, FPos - FLineMark, '\n'));
  FLineMark = FPos;
  return FLines + 1;
}

void TJsonStreamCursor::Fail(const std::string& message) {
  const std::int64_t line = Line();
  throw ELumbrixError(message + ", in \"" + FileName() + "\" on line " + std::to_string(line) +
                      " (byte " + std::to_string(Offset()) + ")");
}

void TJsonStreamCursor::SkipBlanks(bool valueStart) {
  for (;;) {
    while ((FPos < FEnd || Fill()) &&
           kStream.FClass[static_cast<unsigned char>(FBuf[FPos])] == kBlank) {
      ++FPos;
    }
    if (FPos >= FEnd || FBuf[FPos] != '/') {
      return;
    }
    Fill(2);
    const char next = FPos + 1 < FEnd ? FBuf[FPos + 1] : '\0';
    if (next == '/') {
      FPos += 2;
      while ((FPos < FEnd || Fill()) && FBuf[FPos] != '\r' && FBuf[FPos] != '\n') {
        ++FPos;
      }
      if (FPos < FEnd) {
        ++FPos;
      }
    } else if (next == '*') {
      FPos += 2;
      for (;;) {
        if (!Fill(2)) {
          FPos = FEnd;
          break;
        }
        if (FBuf[FPos] == '*' && FBuf[FPos + 1] == '/') {
          FPos += 2;
          break;
        }
        ++FPos;
      }
    } else if (valueStart) {
      FPos += next == '\0' ? 1 : 2;
    } else {
      return;
    }
  }
}

char TJsonStreamCursor::PeekValue() {
  SkipBlanks(true);
  return FPos < FEnd ? FBuf[FPos] : '\0';
}

char TJsonStreamCursor::Peek() {
  SkipBlanks(false);
  return FPos < FEnd ? FBuf[FPos] : '\0';
}

// Called at the opening quote; leaves FPos just past the closing one. Each pass scans to the next
// quote or backslash in the buffered bytes, refilling and resuming when it reaches the buffer's
// end.
void TJsonStreamCursor::SkipString() {
  ++FPos;  // the opening quote
  for (;;) {
    const char* p = FBuf.get() + FPos;
    const char* const end = FBuf.get() + FEnd;
#if defined(__SSE2__)
    // Sixteen bytes per step. Each byte is compared with both the quote and the backslash,
    // movemask turns the matches into one bit per byte, and the lowest set bit is the first hit: a
    // mask of 0b10000000 moves p on by 7. The byte loop below then stops at once on that hit, or
    // scans the last few bytes.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const int hits =
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
      if (hits != 0) {
        p += __builtin_ctz(unsigned(hits));
        break;
      }
      p += 16;
    }
#endif
    while (p < end && !kStream.FStringStop[static_cast<unsigned char>(*p)]) {
      ++p;
    }
    FPos = std::size_t(p - FBuf.get());
    if (p == end) {
      if (!Fill()) {
        Fail("Unterminated string");
      }
      continue;
    }
    if (*p == '"') {
      ++FPos;
      return;
    }
    // A backslash: the character after it is part of the string whatever it is.
    if (!Fill(2)) {
      Fail("Unterminated string");
    }
    FPos += 2;
  }
}

// Called with the first character already taken by SkipValue. Nothing is checked: each branch only
// runs over the bytes its kind can continue with.
void TJsonStreamCursor::SkipScalar(char first) {
  if (first == 'I' || first == 'N' || first == 'O') {
    // A raw value runs to the next "," or "}", as the parser reads it.
    while ((FPos < FEnd || Fill()) && FBuf[FPos] != ',' && FBuf[FPos] != '}') {
      ++FPos;
    }
    return;
  }
  if (first == 't' || first == 'f' || first == 'n') {
    // Runs over lower-case letters, so "nul" or "trueish" pass over as one token.
    while ((FPos < FEnd || Fill()) && FBuf[FPos] >= 'a' && FBuf[FPos] <= 'z') {
      ++FPos;
    }
    return;
  }
  while ((FPos < FEnd || Fill()) && kStream.FScalarChar[static_cast<unsigned char>(FBuf[FPos])]) {
    ++FPos;
  }
}

// Called at the opening bracket with depth 0, which the first kOpen raises to 1; returns just past
// the matching close. Count grows at each token that starts at depth 1 where an element or name is
// expected, so an object's value after its name is not counted again. Example: "[1,[2,3],4]" gives
// Count 3 and FirstKind jvkNumber; "[1,,2,]" gives 2, since commas and the close never count.
void TJsonStreamCursor::SkipContainer(TValueInfo& info) {
  // At depth 1, whether the next token starts a new element (or, in an object, a name).
  bool expect = true;
  std::int64_t depth = 0;
  for (;;) {
    if (FPos >= FEnd && !Fill()) {
      Fail("Unexpected end of the text inside " +
           std::string(info.Kind == jvkObject ? "an object" : "an array"));
    }
    // Below the top level only strings and brackets matter: run over everything else here.
    if (depth > 1) {
      // Inside a nested value no count is kept, so only quotes, brackets, commas and slashes need
      // a stop. When this loop reaches the buffer's end, the top of the outer loop refills or
      // fails.
      const char* p = FBuf.get() + FPos;
      const char* const end = FBuf.get() + FEnd;
      while (p < end && kStream.FClass[static_cast<unsigned char>(*p)] <= kBlank) {
        ++p;
      }
      FPos = std::size_t(p - FBuf.get());
      if (p == end) {
        continue;
      }
    }
    const char c = FBuf[FPos];
    const unsigned char cls = kStream.FClass[static_cast<unsigned char>(c)];
    if (cls == kBlank) {
      ++FPos;
      continue;
    }
    if (cls == kSlash) {
      Fill(2);
      const char next = FPos + 1 < FEnd ? FBuf[FPos + 1] : '\0';
      // A comment, or a stray "/" where an element is expected, goes through SkipBlanks, which at
      // depth 1 drops it with the next byte as PeekValue does.
      if (next == '/' || next == '*' || (depth == 1 && expect)) {
        SkipBlanks(depth == 1 && expect);
      } else {
        ++FPos;  // a stray "/" inside a value: the parser of the element has its say on it
      }
      continue;
    }
    if (depth == 1 && expect && cls != kComma && cls != kClose) {
      expect = false;
      if (++info.Count == 1) {
        info.FirstKind = KindOfStart(c);
      }
    }
    switch (cls) {
      case kQuote:
        SkipString();
        break;
      case kOpen:
        ++depth;
        ++FPos;
        break;
      case kClose:
        ++FPos;
        if (--depth == 0) {
          // FirstKind is kept only for arrays; for an object it held the kind of the first name.
          if (info.Kind == jvkObject) {
            info.FirstKind = jvkUndefined;
          }
          return;
        }
        break;
      case kComma:
        ++FPos;
        // A comma inside a nested value must not make the next token count as a depth-1 element.
        expect = depth == 1;
        break;
      default:
        ++FPos;
    }
  }
}

TJsonStreamCursor::TValueInfo TJsonStreamCursor::SkipValue() {
  TValueInfo info;
  // At the end of the text, returns Kind jvkUndefined without failing.
  if (FPos >= FEnd && !Fill()) {
    return info;
  }
  const char c = FBuf[FPos];
  info.Kind = KindOfStart(c);
  switch (info.Kind) {
    case jvkUndefined:
      Fail(std::string("Invalid value start character \"") + c + "\"");
    case jvkObject:
    case jvkArray:
      // A StopAt stop inside a container becomes Complete false and keeps the count so far. A stop
      // inside a top-level string or scalar still raises EStopped.
      try {
        SkipContainer(info);
      } catch (const EStopped&) {
        // A cancelled reading has no use for the part it read.
        if (FCancel && FCancel->load(std::memory_order_relaxed)) {
          throw;
        }
        info.Complete = false;
      }
      return info;
    case jvkString:
      if (c == '"') {
        SkipString();
        return info;
      }
      [[fallthrough]];
    default:
      ++FPos;
      SkipScalar(c);
      return info;
  }
}

// Discard appends the captured part to out before it leaves the buffer, so out gets the whole
// value however many refills it spans. On any exception the capture is dropped, so later refills
// do not append to out.
TJsonStreamCursor::TValueInfo TJsonStreamCursor::CaptureValue(std::string& out) {
  FCapture = &out;
  FCaptureFrom = FPos;
  TValueInfo info;
  try {
    info = SkipValue();
  } catch (...) {
    FCapture = nullptr;
    throw;
  }
  out.append(FBuf.get() + FCaptureFrom, FPos - FCaptureFrom);
  FCapture = nullptr;
  return info;
}

void TJsonStreamCursor::ReadString(std::string& out) {
  std::string text;
  CaptureValue(text);
  // Without a backslash, the value is the captured text less its two quotes: "\"ab\"" gives "ab".
  // Otherwise the literal is parsed on its own so escapes resolve as the parser resolves them.
  if (text.find('\\') == std::string::npos) {
    out.assign(text, 1, text.size() - 2);
    return;
  }
  TJsonDocument document;
  out = std::string(document.ParseText(text).AsText());
}

// Names are found with Peek, so a stray "/" before a name is an error, not dropped. Runs of commas
// are passed over, and PeekValue leaves the cursor at the value's first character.
bool TJsonStreamCursor::NextMember(std::string& name) {
  for (;;) {
    const char c = Peek();
    if (c == '}') {
      Take();
      return false;
    }
    if (c == ',') {
      Take();
      continue;
    }
    if (c != '"') {
      Fail(c == '\0' ? std::string("Unexpected end of the text inside an object")
                     : std::string("Invalid object pair name start character \"") + c + "\"");
    }
    ReadString(name);
    if (Peek() != ':') {
      Fail("Invalid object pair name separator character");
    }
    Take();
    PeekValue();
    return true;
  }
}

bool TJsonStreamCursor::NextElement() {
  for (;;) {
    const char c = PeekValue();
    if (c == ']') {
      Take();
      return false;
    }
    if (c == ',') {
      Take();
      continue;
    }
    if (c == '\0') {
      Fail("Unexpected end of the text inside an array");
    }
    return true;
  }
}

// Leaves the cursor at the found member's value, inside the object; when the name is absent, the
// whole object has been read. On an array, "2" steps to the third element, and a name that is not
// an integer gives false.
bool TJsonStreamCursor::StepMember(const std::string& name) {
  const char c = PeekValue();
  if (c == '[') {
    // On an array a member name is read as an element index.
    const std::optional<std::int64_t> index = TryStrToInt64(name);
    return index && StepElement(*index);
  }
  if (c != '{') {
    return false;
  }
  EnterObject();
  std::string member;
  while (NextMember(member)) {
    if (member == name) {
      return true;
    }
    SkipValue();
  }
  return false;
}

// An index past the last element gives false, with the closing "]" taken.
bool TJsonStreamCursor::StepElement(std::int64_t index) {
  if (index < 0) {
    return false;
  }
  EnterArray();
  for (std::int64_t i = 0; NextElement(); ++i) {
    if (i == index) {
      return true;
    }
    SkipValue();
  }
  return false;
}

// Each "|" component is "{}" or "[]", which step nowhere, or a member name followed by
// "^"-separated indexes. Example: "{}|items^3|name" steps into member items, then its element 3,
// then that element's member name. In "[]^2" the "[]" steps into no member, and only element 2 is
// taken.
bool TJsonStreamCursor::WalkTo(std::string_view path) {
  if (PeekValue() == '\0') {
    return false;
  }
  if (path.empty()) {
    return true;
  }
  for (const std::string& component : SplitString(path, '|')) {
    if (component == "{}" || component == "[]") {
      continue;
    }
    const std::size_t caret = component.find('^');
    const std::string name = component.substr(0, caret);
    if (name != "{}" && name != "[]" && !StepMember(name)) {
      return false;
    }
    if (caret == std::string::npos) {
      continue;
    }
    for (const std::string& text :
         SplitString(std::string_view(component).substr(caret + 1), '^')) {
      const std::optional<std::int64_t> index = TryStrToInt64(text);
      if (!index) {
        throw ELumbrixError("'" + text + "' is not a valid integer value");
      }
      // An index is applied only where an array stands; on any other value it is passed over and
      // the walk goes on.
      if (PeekValue() == '[' && !StepElement(*index)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace lumbrix
