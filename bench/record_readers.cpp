// Record cutting against plain line counting on the same files (page cache warm): the exact
// record count (a scan with the reading rules) and a full ReadNext pass, for a 100 MB
// one-record-per-line file and a 100 MB pretty-printed file. Fails when a count is wrong.
//
//   bench_record_readers [folder]     (default: the system's temporary folder)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "source/json/MultipleLineJsonObjectReader.h"
#include "source/json/OneLineJsonObjectReader.h"
#include "source/text/TxtFileLineCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs `work` five times and returns its fastest time; the lambdas write their results into
// captured variables, so those variables hold the last round's values afterwards.
double BestSeconds(const std::function<void()>& work) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// Returns the number of records written; each pretty record takes 7 lines and each one-line record
// takes 1, so CountLines reports 7 times or 1 times that number.
std::int64_t WriteSample(const std::string& fileName, bool pretty) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  std::int64_t written = 0, records = 0;
  std::string text;
  // Stops at the first record that reaches 100,000,000 bytes, overshooting by less than one
  // record.
  while (written < 100 * 1000 * 1000) {
    const std::string id = std::to_string(records);
    // The pad has 0 to 60 x's (records % 61), so the tags array holds strings of varying length.
    const std::string pad(std::size_t(records % 61), 'x');
    if (pretty) {
      text = "{\n  \"id\": " + id + ",\n  \"name\": \"record " + id + "\",\n  \"tags\": [\n" +
             "    \"" + pad + "\"\n  ]\n}\n";
    } else {
      text = "{\"id\":" + id + ",\"name\":\"record " + id + "\",\"tags\":[\"" + pad + "\"]}\n";
    }
    out << text;
    written += std::int64_t(text.size());
    ++records;
  }
  return records;
}

// TReader must offer a static ScanRecordCount, a constructor taking the file name, Reset,
// HasNextRecord, ReadNext, RecordText and RecordCount.
template <typename TReader>
bool Measure(const char* name, const std::string& fileName, std::int64_t expected) {
  std::int64_t lines = 0, counted = 0, read = 0;
  const double countLines =
      BestSeconds([&] { lines = lumbrix::TTxtFileLineCounter::CountLines(fileName); });
  const double scan = BestSeconds([&] { counted = TReader::ScanRecordCount(fileName); });
  // The reader is built once, and each timed pass calls Reset so that it starts again from the
  // first record.
  TReader reader(fileName);
  const double pass = BestSeconds([&] {
    reader.Reset();
    read = 0;
    // Summing the record sizes makes each pass use the text; a pass that yields only empty text
    // sets `read` to -1, which fails the check.
    std::size_t bytes = 0;
    while (reader.HasNextRecord()) {
      reader.ReadNext();
      bytes += reader.RecordText().size();
      ++read;
    }
    if (bytes == 0) {
      read = -1;
    }
  });
  const double mb = double(std::filesystem::file_size(fileName)) / 1e6;
  std::printf("%-10s %.0f MB, %lld records, %lld lines\n", name, mb,
              static_cast<long long>(expected), static_cast<long long>(lines));
  std::printf("  CountLines       %8.1f ms %6.0f MB/s\n", countLines * 1e3, mb / countLines);
  std::printf("  ScanRecordCount  %8.1f ms %6.0f MB/s  (%.2f x CountLines)\n", scan * 1e3,
              mb / scan, scan / countLines);
  std::printf("  ReadNext pass    %8.1f ms %6.0f MB/s  (%.2f x CountLines)\n", pass * 1e3,
              mb / pass, pass / countLines);
  // All three counts come from the last round; each must equal the number of records written.
  if (counted != expected || read != expected || reader.RecordCount() != expected) {
    std::printf("  MISMATCH: scanned %lld, read %lld\n", static_cast<long long>(counted),
                static_cast<long long>(read));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  const std::string oneLine = (folder / "lumbrix-bench-records.ndjson").string();
  const std::string pretty = (folder / "lumbrix-bench-records.json").string();
  bool ok =
      Measure<lumbrix::TOneLineJsonObjectReader>("one-line", oneLine, WriteSample(oneLine, false));
  std::filesystem::remove(oneLine);
  // Measure comes before `&& ok`, so the second file is still measured when the first one failed.
  ok = Measure<lumbrix::TMultipleLineJsonObjectReader>("multi-line", pretty,
                                                       WriteSample(pretty, true)) &&
       ok;
  std::filesystem::remove(pretty);
  return ok ? 0 : 1;
}
