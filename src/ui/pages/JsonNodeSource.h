#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "source/json/JsonValue.h"

namespace lumbrix::ui {

// What the node tree of the JSON source page shows of one node.
struct TJsonNodeInfo {
  // "{}" for an element of an array or a record, else the member's name.
  std::string Caption;
  TdwsJSONValueKind Kind = jvkUndefined;
  // Elements of an array (records of a many-record file); -1 when not an array or not known.
  std::int64_t ElementCount = -1;
  // Whether expanding the node can list anything.
  bool HasChildren = true;
  // False when the listing stopped inside the node: ElementCount is then a lower bound.
  bool CountExact = true;
};

// The children of one node, and what is learnt of the node itself by listing them.
struct TJsonNodeListing {
  std::vector<TJsonNodeInfo> Children;
  // Elements of the listed node when it is an array, or records of the file for "[]";
  // -1 when not an array or not known.
  std::int64_t ElementCount = -1;
  TdwsJSONValueKind Kind = jvkUndefined;
  // False when the listing stopped early to stay quick: a child's count is a lower bound, and
  // children after it may be missing.
  bool Complete = true;
};

// Lists a node's children to the end, for another thread; raises once the flag is set.
using TCompleteListing = std::function<TJsonNodeListing(const std::atomic<bool>& cancel)>;

// Lists the nodes of a JSON file for the page's tree, one level per call, addressed by the
// records-path text the tree builds ("{}|items^0"). Implementations may read only as much
// of the file as the level needs. Errors of the file (missing, not JSON) are raised with
// their message.
class TJsonNodeSource {
 public:
  virtual ~TJsonNodeSource() = default;
  // Raises when the file cannot be read.
  virtual void SetFileName(const std::string& fileName) = 0;
  // "[]" for a file of many records or a top-level array, "{}" otherwise.
  virtual std::string RootMarker() = 0;
  virtual TJsonNodeListing Children(const std::string& path) = 0;
  // For a listing that was not complete: the job that lists the node's children with exact
  // counts however much of the file that reads. It touches nothing of the source, so it may
  // run on another thread. None (empty) when the source has no such listing.
  virtual TCompleteListing CompleteListing(const std::string& /*path*/) { return {}; }
};

}  // namespace lumbrix::ui
