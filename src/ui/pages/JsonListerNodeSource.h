#pragma once

#include <memory>
#include <string>
#include <vector>

#include "source/json/JsonNodeLister.h"
#include "ui/pages/JsonNodeSource.h"

namespace lumbrix::ui {

// Lists nodes through the core's node lister: files of many records from their parsed
// records, whole documents walked as a stream to the node without parsing the rest, so that
// a large document's first level shows without the document in memory. Main thread only;
// the jobs CompleteListing gives may run on any thread.
class TJsonListerNodeSource : public TJsonNodeSource {
 public:
  void SetFileName(const std::string& fileName) override;
  std::string RootMarker() override;
  TJsonNodeListing Children(const std::string& path) override;
  TCompleteListing CompleteListing(const std::string& path) override;

 private:
  std::vector<TJsonNodeChild> ListTolerant(const std::string& path);

  std::unique_ptr<TJsonNodeLister> FLister;
};

}  // namespace lumbrix::ui
