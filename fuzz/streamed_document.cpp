// Feeds arbitrary whole documents to the streamed reading and to the parsed one, and checks
// that they agree wherever the parsed document can be read: the same columns and rows from an
// array of objects, and the same children listed for the root and its first level. Inputs
// that the parser refuses must still end in an error of the program, never a crash or hang.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/Errors.h"
#include "source/SourceCaches.h"
#include "source/json/JsonNodeLister.h"
#include "source/json/JsonReader.h"
#include "source/json/JsonStreamCursor.h"

namespace {

using lumbrix::fuzz::Check;
using lumbrix::fuzz::FuzzFileName;

using namespace lumbrix;

struct TRead {
  bool Failed = false;
  std::vector<std::string> Columns;
  std::vector<std::vector<std::string>> Rows;
};

TRead ReadAll(const std::string& fileName, const std::string& dataItem) {
  TRead read;
  try {
    TJsonReader reader;
    reader.SetFileName(fileName);
    reader.SetDataItem(dataItem);
    reader.SetSublevel(2);
    reader.Open();
    for (int i = 0; i < reader.ColumnCount(); ++i) {
      read.Columns.emplace_back(reader.ColumnName(i));
    }
    if (reader.RowCount() > 0) {
      reader.GotoIndex(1);
    }
    while (reader.HasNext() && reader.GetRowNo() <= reader.RowCount() && read.Rows.size() < 50) {
      std::vector<std::string>& row = read.Rows.emplace_back();
      for (int i = 0; i < reader.ColumnCount(); ++i) {
        row.emplace_back(reader.FilteredValue(i));
      }
      reader.Next();
    }
  } catch (const ELumbrixError&) {
    read.Failed = true;
  }
  return read;
}

std::vector<std::string> Listed(const std::string& fileName, const std::string& path) {
  std::vector<std::string> lines;
  try {
    TJsonNodeLister lister(fileName);
    for (const TJsonNodeChild& child : lister.ListChildren(path)) {
      lines.push_back(child.Path + " " + std::to_string(int(child.Kind)) + " " +
                      std::to_string(child.Count) + (child.HasChildren ? "+" : "-"));
    }
  } catch (const ELumbrixError&) {
    lines.push_back("error");
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fileName = FuzzFileName("document");
  if (std::FILE* file = std::fopen(fileName.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  if (size == 0) {
    return 0;
  }
  struct TCase {
    const char* DataItem;
    const char* NodeName;
    bool Compare;
  };
  // The walk along a path with indexes is only run, not compared: a member name repeated at
  // a level on the way is found at its first occurrence by the stream and at its last by the
  // parsed document.
  for (const TCase& c :
       {TCase{"[]", "[]", true}, TCase{"{}|data", "data", true}, TCase{"{}|a^1|b", "b", false}}) {
    TSourceCaches::Process().Reset();
    SetWholeDocumentStreamThreshold(std::int64_t(1) << 40);
    const TRead parsed = ReadAll(fileName, c.DataItem);
    const std::vector<std::string> parsedRoot = Listed(fileName, "");
    TSourceCaches::Process().Reset();
    SetWholeDocumentStreamThreshold(0);
    const TRead streamed = ReadAll(fileName, c.DataItem);
    const std::vector<std::string> streamedRoot = Listed(fileName, "");
    if (!c.Compare || parsed.Failed || streamed.Failed) {
      continue;  // the stream may read the rows before a fault the parser refuses at once
    }
    // Names repeated at the root are listed once by the parsed document, each time by the
    // stream; and an element that is not an object reads as the whole array from the parsed
    // document, as itself from the stream, which shows only in a column of the node's name.
    std::vector<std::string> paths;
    for (const std::string& line : streamedRoot) {
      paths.push_back(line.substr(0, line.find(' ')));
    }
    std::sort(paths.begin(), paths.end());
    if (std::adjacent_find(paths.begin(), paths.end()) != paths.end()) {
      continue;
    }
    if (std::find(parsed.Columns.begin(), parsed.Columns.end(), c.NodeName) ==
        parsed.Columns.end()) {
      Check(streamed.Columns == parsed.Columns);
      Check(streamed.Rows == parsed.Rows);
    }
    if (parsedRoot.empty() || parsedRoot.front() != "error") {
      Check(streamedRoot == parsedRoot);
    }
  }
  SetWholeDocumentStreamThreshold(std::int64_t(64) << 20);
  return 0;
}
