#pragma once

#include <cstdint>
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
};

// The children of one node, and what is learnt of the node itself by listing them.
struct TJsonNodeListing {
  std::vector<TJsonNodeInfo> Children;
  // Elements of the listed node when it is an array, or records of the file for "[]";
  // -1 when not an array or not known.
  std::int64_t ElementCount = -1;
  TdwsJSONValueKind Kind = jvkUndefined;
};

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
};

}  // namespace lumbrix::ui
