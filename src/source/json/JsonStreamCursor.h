#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Errors.h"
#include "source/json/JsonValue.h"
#include "source/text/ByteSource.h"

namespace lumbrix {

// Whole documents of at least this many bytes, and every compressed one, are read as a stream
// when their records node is an array: the tree of a large document would take several
// times its size in memory. Smaller documents are parsed, and kept parsed for the next
// reader of the same file.
std::int64_t WholeDocumentStreamThreshold();
// Tests lower it to 0 to read every such document as a stream.
void SetWholeDocumentStreamThreshold(std::int64_t bytes);
// Whether a whole document in this file is read as a stream (see above). Documents in UTF-16
// never are; nor is standard input, which holds records one per line.
bool StreamsWholeDocument(const std::string& fileName);

// Moves through a JSON text front to back without building a tree: steps into containers,
// skips values it does not need, and cuts out the text of those it does. Memory stays at one
// read buffer however large the document. The text is UTF-8 (a UTF-8 byte-order mark is
// passed over); files in UTF-16 are not for the cursor (see Utf16).
//
// The skipping is structural: it follows strings, brackets and comments the way the parser
// does, without checking what lies between. A value cut out with CaptureValue is therefore
// checked only when it is parsed.
class TJsonStreamCursor {
 public:
  // What skipping a value learnt about it.
  struct TValueInfo {
    TdwsJSONValueKind Kind = jvkUndefined;
    // Members of an object, elements of an array.
    std::int64_t Count = 0;
    // Kind of an array's first element.
    TdwsJSONValueKind FirstKind = jvkUndefined;
    // False when the skip stopped inside the value (see StopAt): Count then holds the
    // members or elements begun so far, and the cursor can read nothing after it.
    bool Complete = true;
  };

  // Raised where reading goes past the StopAt offset or is cancelled.
  class EStopped : public ELumbrixError {
   public:
    using ELumbrixError::ELumbrixError;
  };

  explicit TJsonStreamCursor(std::unique_ptr<TByteSource> source);
  ~TJsonStreamCursor();
  TJsonStreamCursor(const TJsonStreamCursor&) = delete;
  TJsonStreamCursor& operator=(const TJsonStreamCursor&) = delete;

  // The text starts with a UTF-16 byte-order mark.
  bool Utf16() const { return FUtf16; }

  // The next character that is not whitespace or a comment, without taking it; 0 at the end.
  // Where a value may start, a stray "/" is dropped with the character after it, as the
  // parser does.
  char PeekValue();
  char Peek();
  // Takes the character Peek returned.
  void Take() { ++FPos; }
  // The kind of value that starts with character c.
  static TdwsJSONValueKind KindOfStart(char c);

  // At a value's first character: passes over the value.
  TValueInfo SkipValue();
  // As SkipValue, appending the value's text to out.
  TValueInfo CaptureValue(std::string& out);
  // At a string's opening quote: the string's text, escapes resolved.
  void ReadString(std::string& out);

  // From the start of the text, walks to the node a records path names (the data item
  // grammar of TJsonReader: "{}|data|items", "{}|items^3|name", "[]^2") and stands at its
  // first character. False when the text has no such node. A member name that occurs twice
  // is found at its first occurrence.
  bool WalkTo(std::string_view path);
  // At an object's "{": takes it. Then NextMember gives each member's name and stands at its
  // value, which the caller must skip or read before asking for the next; false after the
  // last member (the closing "}" taken).
  void EnterObject() { Take(); }
  bool NextMember(std::string& name);
  // At an array's "[": takes it. Then NextElement stands at each element in turn; false after
  // the last (the closing "]" taken).
  void EnterArray() { Take(); }
  bool NextElement();

  // Reading stops (EStopped, or an incomplete SkipValue) once the text up to this byte
  // offset is in the buffer; -1 reads on to the end. Checked at each refill of the buffer,
  // so the stop comes up to one buffer after the offset.
  void StopAt(std::int64_t offset) { FStopAt = offset; }
  // Reading stops as at StopAt once the flag is set, from any thread.
  void SetCancelFlag(const std::atomic<bool>* flag) { FCancel = flag; }

  // 1-based line of the current position.
  std::int64_t Line();
  // Byte offset of the current position in the text.
  std::int64_t Offset() const { return FDiscarded + std::int64_t(FPos); }
  const std::string& FileName() const { return FSource->FileName(); }
  // Raises ELumbrixError: the message, then the file, line and byte offset.
  [[noreturn]] void Fail(const std::string& message);

 private:
  bool Fill(std::size_t need = 1);
  void Discard();
  void SkipBlanks(bool valueStart);
  void SkipString();
  void SkipScalar(char first);
  void SkipContainer(TValueInfo& info);
  bool StepMember(const std::string& name);
  bool StepElement(std::int64_t index);

  std::unique_ptr<TByteSource> FSource;
  std::unique_ptr<char[]> FBuf;
  std::size_t FCap = 0;
  std::size_t FPos = 0;
  std::size_t FEnd = 0;
  bool FSourceDone = false;
  bool FUtf16 = false;
  std::int64_t FDiscarded = 0;
  std::int64_t FLines = 0;    // line feeds before FLineMark
  std::size_t FLineMark = 0;  // buffer index up to which line feeds are counted
  std::string* FCapture = nullptr;
  std::size_t FCaptureFrom = 0;
  std::int64_t FStopAt = -1;
  const std::atomic<bool>* FCancel = nullptr;
};

}  // namespace lumbrix
