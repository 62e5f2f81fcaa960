// Feeds arbitrary file content and records paths to the JSON reader. The input's first line
// is the data item, its second the sublevel; the rest is the file. Checks that every row
// reads every column, that a bad record leaves the reader able to go on, and that opening
// again gives the same first row.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "base/Errors.h"
#include "base/StrUtils.h"
#include "source/SourceCaches.h"
#include "source/json/JsonReader.h"

namespace {

using lumbrix::fuzz::Check;
using lumbrix::fuzz::FuzzFileName;

using namespace lumbrix;

std::string_view TakeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

std::vector<std::string> Row(TJsonReader& reader) {
  std::vector<std::string> values;
  for (int i = 0; i < reader.ColumnCount(); ++i) {
    values.emplace_back(reader.ColumnValue(i));
  }
  return values;
}

void ReadRows(TJsonReader& reader) {
  reader.Open();
  const std::vector<std::string> first =
      reader.RowCount() > 0 ? Row(reader) : std::vector<std::string>();
  // Rows are bounded so that a large count of generated records cannot stall the fuzzer.
  for (int rows = 0; reader.HasNext() && rows < 2000; ++rows) {
    Check(int(Row(reader).size()) == reader.ColumnCount());
    try {
      reader.Next();
    } catch (const EJsonRecordParseError&) {
      Check(reader.RecordFailed());
    }
  }
  reader.Open();
  if (reader.RowCount() > 0) {
    Check(Row(reader) == first);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string dataItem(TakeLine(input));
  const int sublevel = StrToIntDef(TakeLine(input), 1);
  if (input.empty()) {
    return 0;
  }
  const std::string fileName = FuzzFileName("jsonreader");
  if (std::FILE* file = std::fopen(fileName.c_str(), "wb")) {
    std::fwrite(input.data(), 1, input.size(), file);
    std::fclose(file);
  } else {
    return 0;
  }
  // Every input is written to the same file, maybe within one tick of the file system's clock.
  TSourceCaches::Process().Reset();
  TJsonReader reader;
  reader.SetFileName(fileName);
  reader.SetDataItem(dataItem);
  reader.SetSublevel(sublevel);
  try {
    ReadRows(reader);
  } catch (const ELumbrixError&) {
    // the first record or the whole document does not parse, or the path holds a bad index
  }
  return 0;
}
