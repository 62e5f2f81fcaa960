// Feeds arbitrary file content to the layout detection and the record readers, and checks
// that the readers agree with themselves: the record count matches the records ReadNext
// delivers, GotoRecord lands on the same texts, and tiny read blocks cut the same lines as
// large ones.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/Errors.h"
#include "source/SourceCaches.h"
#include "source/json/JsonDocument.h"
#include "source/text/BlockTextReader.h"
#include "source/text/TxtFileLineCounter.h"

namespace {

using lumbrix::fuzz::Check;
using lumbrix::fuzz::FuzzFileName;

using namespace lumbrix;

std::vector<std::string> Lines(const std::string& fileName, std::size_t blockSize) {
  TBlockTextReader reader(blockSize);
  reader.Open(fileName);
  std::vector<std::string> lines;
  while (reader.HasMoreLines()) {
    reader.ReadLine();
    lines.push_back(reader.CurrentLine());
  }
  return lines;
}

void CheckRecords(TJsonObjectReader& reader) {
  std::vector<std::string> texts;
  reader.Reset();
  TJsonDocument document;
  while (reader.HasNextRecord()) {
    reader.ReadNext();
    texts.push_back(reader.RecordText());
    try {
      document.ParseText(reader.RecordText());
    } catch (const ELumbrixError&) {
      // a bad record: the caller's row error
    }
  }
  Check(std::int64_t(texts.size()) == reader.RecordCount());
  if (reader.IsMultiRecord()) {
    for (const std::string& text : texts) {
      Check(!text.empty());
    }
    reader.ReadNext();
    Check(reader.RecordText().empty());
  }
  for (std::size_t i = texts.size(); i-- > 0;) {
    reader.GotoRecord(std::int64_t(i));
    Check(reader.RecordText() == texts[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fileName = FuzzFileName("records");
  if (std::FILE* file = std::fopen(fileName.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  Check(Lines(fileName, 5) == Lines(fileName, 1 << 20));
  TTxtFileLineCounter::CountLines(fileName);
  // Every input is written to the same file, maybe within one tick of the file system's clock.
  TSourceCaches::Process().Reset();
  TJsonFormatDetector& detector = TSourceCaches::Process().FormatDetector();
  detector.GetRootMarker(fileName);
  try {
    auto reader = detector.CreateObjectReader(fileName);
    CheckRecords(*reader);
  } catch (const ELumbrixError&) {
    // the first record or the whole document does not parse
  }
  return 0;
}
