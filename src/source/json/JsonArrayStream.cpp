/*
 * Streams the object elements of the array found at a records path in a JSON file, without
 * building a tree. Start opens a cursor, walks to the node and captures the first elements with
 * their lines. A read fault met there is kept and raised again only when a row past the captured
 * ones is asked for. Fetch serves captured indices from memory and otherwise moves one shared
 * cursor forward, walking the file again from its start when an earlier index is wanted. Element
 * counts go through a process-wide cache keyed by file and records path. Start must run before
 * Fetch and KnownCount.
 */
#include "source/json/JsonArrayStream.h"

#include <algorithm>

#include "base/Utf8.h"
#include "source/SourceCaches.h"
#include "source/json/JsonStreamCursor.h"
#include "source/text/ByteSource.h"

namespace lumbrix {

TJsonArrayStream::TJsonArrayStream(std::string fileName, std::string dataItem,
                                   std::size_t headCount)
    : FFileName(std::move(fileName)), FDataItem(std::move(dataItem)), FHeadCount(headCount) {}

TJsonArrayStream::~TJsonArrayStream() = default;

TJsonArrayStream::TStart TJsonArrayStream::Start() {
  FCursor = std::make_unique<TJsonStreamCursor>(OpenByteSource(FFileName));
  FHead.clear();
  FHeadLines.clear();
  FHeadFault = nullptr;
  FHeadEnded = false;
  FLastIndex = -1;
  if (!FCursor->WalkTo(FDataItem)) {
    return TStart::Missing;
  }
  if (FCursor->PeekValue() != '[') {
    return TStart::NotElements;
  }
  FCursor->EnterArray();
  // An empty array ("[]") or a first element that is not an object both give NotElements.
  if (!FCursor->NextElement() || FCursor->PeekValue() != '{') {
    return TStart::NotElements;
  }
  try {
    do {
      const std::int64_t line = FCursor->Line();
      std::string text;
      FCursor->CaptureValue(text);
      EnsureUtf8(text);
      FHead.push_back(std::move(text));
      FHeadLines.push_back(line);
      ++FLastIndex;
      // The size is checked after the push, so at least one element is kept even when headCount is
      // 0.
      if (FHead.size() >= FHeadCount) {
        break;
      }
      // When the cap breaks the loop, FHeadEnded stays false even if no element follows, so
      // KnownCount then falls back to the cache.
      FHeadEnded = !FCursor->NextElement();
    } while (!FHeadEnded);
  } catch (const ELumbrixError&) {
    // The rows before the fault are read first.
    FHeadFault = std::current_exception();
    // FLastIndex is the last captured index and the cursor stands just past it. With headCount 2,
    // FLastIndex is 1, and Fetch(2) reads on without walking again.
    FCursor.reset();
  }
  return TStart::Elements;
}

std::int64_t TJsonArrayStream::CountPass(const std::string& fileName, const std::string& dataItem,
                                         const std::atomic<bool>* cancel) {
  TJsonStreamCursor cursor(OpenByteSource(fileName));
  cursor.SetCancelFlag(cancel);
  std::int64_t count = 0;
  try {
    if (!cursor.WalkTo(dataItem) || cursor.PeekValue() != '[') {
      return 0;
    }
    cursor.EnterArray();
    while (cursor.NextElement()) {
      cursor.SkipValue();
      ++count;
    }
  } catch (const TJsonStreamCursor::EStopped&) {
    // This is handled before ELumbrixError so that a cancel always propagates and is never turned
    // into a count.
    throw;
  } catch (const ELumbrixError&) {
    // The rows stop at the fault, which reading them then reports.
    return count + 1;
  }
  return count;
}

std::int64_t TJsonArrayStream::CountElements() {
  return TSourceCaches::Process().StreamedElementCounts().GetCount(
      FFileName, FDataItem,
      [this](const std::string& fileName) { return CountPass(fileName, FDataItem, nullptr); });
}

std::optional<std::int64_t> TJsonArrayStream::KnownCount() const {
  // With headCount 3 and a two-element array, the loop ends with FHeadEnded set and the count is
  // exactly 2.
  if (FHeadEnded && !FHeadFault) {
    return std::int64_t(FHead.size());
  }
  // The cache is looked up with the file's current stamp, so a count kept for the file as it was
  // before is not taken for it now.
  return TSourceCaches::Process().StreamedElementCounts().Find(FFileName, FDataItem,
                                                               GetFileStamp(FFileName));
}

void TJsonArrayStream::KeepCount(const std::string& fileName, const std::string& dataItem,
                                 std::int64_t count, const TFileStamp& stamp) {
  TSourceCaches::Process().StreamedElementCounts().Put(fileName, dataItem, count, stamp);
}

void TJsonArrayStream::Restart() {
  FCursor = std::make_unique<TJsonStreamCursor>(OpenByteSource(FFileName));
  FLastIndex = -1;
  // The node was found when Start ran, so losing it now means the file changed under the stream.
  if (!FCursor->WalkTo(FDataItem) || FCursor->PeekValue() != '[') {
    throw ELumbrixError("The records node \"" + FDataItem + "\" of \"" + FFileName +
                        "\" changed while it was read.");
  }
  FCursor->EnterArray();
}

std::int64_t TJsonArrayStream::FetchedLine() {
  if (FFetchedLine < 0) {
    // The cursor stands just past the element's text.
    FFetchedLine = FCursor->Line() - std::count(FText.begin(), FText.end(), '\n');
  }
  return FFetchedLine;
}

bool TJsonArrayStream::Fetch(std::int64_t index, std::string_view& text) {
  if (index < 0) {
    return false;
  }
  if (index < std::int64_t(FHead.size())) {
    text = FHead[std::size_t(index)];
    FFetchedLine = FHeadLines[std::size_t(index)];
    return true;
  }
  // Checked before the cursor, which was dropped when the fault was met, so the row that follows
  // the captured ones reports the same fault.
  if (FHeadFault) {
    std::rethrow_exception(FHeadFault);
  }
  // Going back to an index already passed, or having no cursor yet, walks the file again from its
  // start.
  if (!FCursor || index <= FLastIndex) {
    Restart();
  }
  for (; FLastIndex + 1 < index; ++FLastIndex) {
    if (!FCursor->NextElement()) {
      return false;
    }
    FCursor->SkipValue();
  }
  if (!FCursor->NextElement()) {
    return false;
  }
  FText.clear();
  FCursor->CaptureValue(FText);
  ++FLastIndex;
  FFetchedLine = -1;  // worked out when asked: only a row that fails needs it
  EnsureUtf8(FText);
  text = FText;
  return true;
}

}  // namespace lumbrix
