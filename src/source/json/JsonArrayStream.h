#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/SafeFile.h"

namespace lumbrix {

class TJsonStreamCursor;

// The elements of the array at a records path of a whole JSON document, read one at a time
// from the file without building the tree around them. The first elements (those the columns
// are learnt from) are kept, so the first rows need no second reading; going back further
// walks the file again from its start.
class TJsonArrayStream {
 public:
  enum class TStart {
    // The path leads nowhere in the document (or the document holds no value).
    Missing,
    // The node is not an array whose first element is an object: not rows of elements.
    NotElements,
    Elements,
  };

  // headCount: how many of the first elements Head keeps.
  TJsonArrayStream(std::string fileName, std::string dataItem, std::size_t headCount);
  ~TJsonArrayStream();
  TJsonArrayStream(const TJsonArrayStream&) = delete;
  TJsonArrayStream& operator=(const TJsonArrayStream&) = delete;

  // Walks to the node. Raises the read errors of the file and the syntax errors on the way.
  TStart Start();
  // The texts of the first elements.
  const std::vector<std::string>& Head() const { return FHead; }
  // A fault in the text stopped the reading of the first elements.
  bool HeadFaulted() const { return FHeadFault != nullptr; }
  // Elements of the array, from one structural pass over it, kept per file stamp. When the
  // pass meets a cut or broken text (or a compressed stream that fails), the count goes one
  // beyond the complete elements, so that reading the rows reaches the fault and reports it.
  std::int64_t CountElements();
  // The element count without a pass over the array: known when the array ended among the
  // first elements, or counted before for the file as it is now. After Start.
  std::optional<std::int64_t> KnownCount() const;
  // The structural pass of CountElements, for another thread: keeps nothing, touches no
  // shared cache. Raises TJsonStreamCursor::EStopped once `cancel` is set.
  static std::int64_t CountPass(const std::string& fileName, const std::string& dataItem,
                                const std::atomic<bool>* cancel);
  // Keeps a count that CountPass took of the file as `stamp` says it was, for CountElements
  // and KnownCount. Main thread.
  static void KeepCount(const std::string& fileName, const std::string& dataItem,
                        std::int64_t count, const TFileStamp& stamp);
  // The text of element `index` (0-based), valid until the next call; false when the array
  // ends before it. Raises the stream's errors where the text is cut or broken.
  bool Fetch(std::int64_t index, std::string_view& text);
  // The line on which the element fetched last starts.
  std::int64_t FetchedLine();

 private:
  void Restart();

  std::string FFileName;
  std::string FDataItem;
  std::size_t FHeadCount;
  std::unique_ptr<TJsonStreamCursor> FCursor;
  std::vector<std::string> FHead;
  std::vector<std::int64_t> FHeadLines;
  // The fault met while the first elements were taken; raised again when the rows reach it.
  std::exception_ptr FHeadFault;
  // The array ended among the first elements.
  bool FHeadEnded = false;
  // Index of the element the cursor read last (−1: none yet).
  std::int64_t FLastIndex = -1;
  std::string FText;
  std::int64_t FFetchedLine = 0;
};

}  // namespace lumbrix
