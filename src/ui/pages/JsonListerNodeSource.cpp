#include "ui/pages/JsonListerNodeSource.h"

#include <exception>
#include <utility>
#include <vector>

#include "base/Errors.h"

namespace lumbrix::ui {

namespace {

TJsonNodeListing ListingOf(std::vector<TJsonNodeChild>& children, bool complete) {
  TJsonNodeListing listing;
  listing.Complete = complete;
  for (TJsonNodeChild& child : children) {
    TJsonNodeInfo info;
    info.Caption = std::move(child.Caption);
    info.Kind = child.Kind;
    info.ElementCount = child.Kind == jvkArray ? child.Count : -1;
    info.HasChildren = child.HasChildren;
    info.CountExact = child.CountExact;
    listing.Children.push_back(std::move(info));
  }
  return listing;
}

}  // namespace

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
  if (!FLister) {
    return {};
  }
  std::vector<TJsonNodeChild> children = ListTolerant(path);
  return ListingOf(children, FLister->LastListingComplete());
}

TCompleteListing TJsonListerNodeSource::CompleteListing(const std::string& path) {
  if (!FLister) {
    return {};
  }
  // Only a streamed document's listing stops early, so the job streams it; it has its own
  // lister, which leaves the process's caches alone.
  return [fileName = FLister->FileName(), path](const std::atomic<bool>& cancel) {
    TJsonNodeLister lister(fileName);
    lister.SetCountBudget(0);
    lister.SetCancelFlag(&cancel);
    std::vector<TJsonNodeChild> children = lister.ListStreamedChildren(path);
    return ListingOf(children, lister.LastListingComplete());
  };
}

}  // namespace lumbrix::ui
