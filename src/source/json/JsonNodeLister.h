#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "source/json/JsonValue.h"

namespace lumbrix {

class TJsonObjectReader;
class TJsonStreamCursor;

// Bytes of a streamed document one listing passes over unless told otherwise: 16 MB, about a
// tenth of a second. Tests lower it.
std::int64_t NodeListCountBudget();
void SetNodeListCountBudget(std::int64_t bytes);

// One child of a node in the JSON source page's tree.
struct TJsonNodeChild {
  // The member name; "{}" for an element of an array (or a record of the file); "..." for
  // the entry that stands for the elements not listed.
  std::string Caption;
  // The child's records path: the parent's path, then "|" + name for a member or "^" +
  // index for an element.
  std::string Path;
  TdwsJSONValueKind Kind = jvkUndefined;
  // Elements of an array, members of an object; 0 for anything else and for "...".
  std::int64_t Count = 0;
  // Whether expanding the child lists anything: an object with members, or an array whose
  // first element is an object.
  bool HasChildren = false;
  // False when the listing stopped inside the value (see SetCountBudget): Count is then the
  // elements or members begun before it stopped, so the value holds at least that many.
  bool CountExact = true;
};

// Lists the node tree of a JSON source file one level at a time, as the source page expands
// it, without parsing the whole file: a whole document is walked front to back to the node
// and every value the listing does not need is skipped, so memory stays bounded however
// large the document. Files of many records (one per line, or pretty-printed one after the
// other) and documents the JSON reader keeps parsed anyway are listed from the parsed
// record.
//
// Paths follow the records path grammar of TJsonReader, so a listed child's Path can be
// stored as the data item. Main thread only, but for ListStreamedChildren on a lister of
// the calling thread's own.
class TJsonNodeLister {
 public:
  // Elements of an array (records of a file) listed before "...".
  static constexpr std::size_t DefaultMaxElements = 10;

  explicit TJsonNodeLister(std::string fileName);
  ~TJsonNodeLister();

  // "[]" for a file of many records or a top-level array, "{}" otherwise.
  std::string RootCaption();
  // The children of the node at path ("" or the root caption for the root). Nothing for a
  // path that leads nowhere or to a value without children. Raises the file's read errors
  // and the syntax errors met on the way.
  std::vector<TJsonNodeChild> ListChildren(const std::string& path);

  // As ListChildren, streaming the document whatever its size and without touching the
  // process's shared caches, so another thread may call it on its own lister.
  std::vector<TJsonNodeChild> ListStreamedChildren(const std::string& path);
  // Whether the last listing reached the node's end. Listing a streamed document stops once
  // it has passed over the count budget: the child it stopped in has an inexact count, and
  // in an object the members after it are not listed (an array ends with "...").
  bool LastListingComplete() const { return FComplete; }

  void SetMaxElements(std::size_t count) { FMaxElements = count; }
  // 0: no budget, every count exact however much of the file that reads.
  void SetCountBudget(std::int64_t bytes) { FCountBudget = bytes; }
  // A listing in progress raises TJsonStreamCursor::EStopped once the flag is set.
  void SetCancelFlag(const std::atomic<bool>* flag) { FCancel = flag; }
  const std::string& FileName() const { return FFileName; }

 private:
  bool Cancelled() const;
  // Whether the file is read as records or as a parsed document rather than streamed.
  bool UsesParsedRecords();
  std::vector<TJsonNodeChild> ListStreamed(const std::string& path);
  std::vector<TJsonNodeChild> ListParsed(const std::string& path);
  std::vector<TJsonNodeChild> ListRecords(TJsonObjectReader& reader, const std::string& path);
  void ListValue(const TdwsJSONValue& node, const std::string& path,
                 std::vector<TJsonNodeChild>& children) const;
  void ListStreamedObject(TJsonStreamCursor& cursor, const std::string& path,
                          std::vector<TJsonNodeChild>& children);
  void ListStreamedArray(TJsonStreamCursor& cursor, const std::string& path,
                         std::vector<TJsonNodeChild>& children);
  void EndStopped(const std::string& path, std::size_t index,
                  std::vector<TJsonNodeChild>& children);

  std::string FFileName;
  std::size_t FMaxElements = DefaultMaxElements;
  std::int64_t FCountBudget = NodeListCountBudget();
  const std::atomic<bool>* FCancel = nullptr;
  bool FComplete = true;
};

}  // namespace lumbrix
