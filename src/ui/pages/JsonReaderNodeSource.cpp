/*
 * Lists a JSON file's nodes one level at a time through a TJsonReader. Each Children call points
 * the reader at the file and a path, opens it, reads the node there and turns each child name the
 * reader reports into a TJsonNodeInfo through InfoOf. It then closes the reader again. RootMarker
 * asks the process's format detector for the file's root marker. SetFileName must come before
 * both.
 */
#include "ui/pages/JsonReaderNodeSource.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "source/SourceCaches.h"

namespace lumbrix::ui {

std::string TJsonReaderNodeSource::RootMarker() {
  return TSourceCaches::Process().FormatDetector().GetRootMarker(FFileName);
}

// The caption is taken as given. Only the kind decides the counts: an object has children when it
// has any member, and a scalar never has them.
TJsonNodeInfo TJsonReaderNodeSource::InfoOf(std::string caption, const TdwsJSONValue& value) {
  TJsonNodeInfo info;
  info.Caption = std::move(caption);
  info.Kind = value.Kind();
  if (info.Kind == jvkArray) {
    info.ElementCount = static_cast<std::int64_t>(value.Count());
    // The reader lists the elements of an array only when they are objects.
    info.HasChildren = value.Count() > 0 && value.ElementAt(0).Kind() == jvkObject;
  } else {
    info.HasChildren = info.Kind == jvkObject && value.Count() > 0;
  }
  return info;
}

TJsonNodeListing TJsonReaderNodeSource::Children(const std::string& path) {
  FReader.Close();
  FReader.SetFileName(FFileName);
  FReader.SetDataItem(path);
  FReader.Open();
  const TdwsJSONValue node = FReader.Node();
  // An empty path and "[]" both name the file's own records, not a node inside one document.
  const bool fileRecords = path.empty() || path == "[]";
  TJsonNodeListing listing;
  listing.Kind = node.Kind();
  if (node.Kind() == jvkArray) {
    listing.ElementCount = static_cast<std::int64_t>(node.Count());
  } else if (fileRecords) {
    // The records of a many-record file; the node is the first of them.
    listing.Kind = jvkArray;
    listing.ElementCount = FReader.RowCount();
  }
  const auto& names = FReader.ChildNames();
  // When an object reports exactly as many names as it has members, the i-th name is matched to
  // the i-th member by position. Otherwise each name is looked up by member name.
  const bool byPosition = node.Kind() == jvkObject && names.size() == node.Count();
  for (std::size_t i = 0; i < names.size(); ++i) {
    TdwsJSONValue child;
    // The "{}" caption stands for the element records. For an array its first element represents
    // them; for the file's records the node itself, the first record, does.
    if (names[i] == "{}" && (fileRecords || node.Kind() == jvkArray)) {
      child = node.Kind() == jvkArray ? node.ElementAt(0) : node;
    } else {
      child = byPosition ? node.ElementAt(i) : node.MemberByName(names[i]);
    }
    listing.Children.push_back(InfoOf(names[i], child));
  }
  FReader.Close();
  return listing;
}

}  // namespace lumbrix::ui
