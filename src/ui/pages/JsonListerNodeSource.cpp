#include "ui/pages/JsonListerNodeSource.h"

#include <exception>
#include <utility>
#include <vector>

#include "base/Errors.h"

namespace lumbrix::ui {

void TJsonListerNodeSource::SetFileName(const std::string& fileName) {
  FLister = std::make_unique<TJsonNodeLister>(fileName);
}

std::string TJsonListerNodeSource::RootMarker() {
  if (!FLister) {
    throw ELumbrixError("No JSON file to list");
  }
  return FLister->RootCaption();
}

std::vector<TJsonNodeChild> TJsonListerNodeSource::ListTolerant(const std::string& path) {
  try {
    return FLister->ListChildren(path);
  } catch (const std::exception&) {
    // The records of a file are listed by parsing each; one that does not parse (which the
    // preview shows as a marked row) must not hide the others. The first record alone is
    // listed then, and when even that fails its error is the one to show.
    if (path != "[]") {
      throw;
    }
  }
  FLister->SetMaxElements(1);
  std::vector<TJsonNodeChild> children = FLister->ListChildren(path);
  FLister->SetMaxElements(TJsonNodeLister::DefaultMaxElements);
  return children;
}

TJsonNodeListing TJsonListerNodeSource::Children(const std::string& path) {
  TJsonNodeListing listing;
  if (!FLister) {
    return listing;
  }
  for (TJsonNodeChild& child : ListTolerant(path)) {
    TJsonNodeInfo info;
    info.Caption = std::move(child.Caption);
    info.Kind = child.Kind;
    info.ElementCount = child.Kind == jvkArray ? child.Count : -1;
    info.HasChildren = child.HasChildren;
    listing.Children.push_back(std::move(info));
  }
  return listing;
}

}  // namespace lumbrix::ui
