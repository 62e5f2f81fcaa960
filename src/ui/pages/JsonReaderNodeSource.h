#pragma once

#include <string>

#include "source/json/JsonReader.h"
#include "ui/pages/JsonNodeSource.h"

namespace lumbrix::ui {

// Lists nodes through a JSON reader: the file's record reader (with its parsed first record
// or whole document) comes from the process's node cache, so listing one level after another
// parses the file once. Main thread only.
class TJsonReaderNodeSource : public TJsonNodeSource {
 public:
  void SetFileName(const std::string& fileName) override { FFileName = fileName; }
  std::string RootMarker() override;
  TJsonNodeListing Children(const std::string& path) override;

 private:
  static TJsonNodeInfo InfoOf(std::string caption, const TdwsJSONValue& value);

  std::string FFileName;
  TJsonReader FReader;
};

}  // namespace lumbrix::ui
