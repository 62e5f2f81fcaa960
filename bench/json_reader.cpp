// Row delivery of the JSON reader against the raw parse of the same file, in one run.
//
// Writes a ~100 MB file of 10-column records twice: one record per line, and the same
// records as one whole array. For each it times (best of three):
//   raw:    the parse alone (each line cut and parsed; the whole file parsed at once);
//   reader: TJsonReader over the file as the executor drives it (Open, GotoIndex(1), then
//           FilteredValue of every column of every row and Next), from a cold node cache so
//           that the reader's time includes its parse.
// Prints MB/s of both and their ratio; the target is reader >= 0.5 x raw. Each run checks
// the row count and a checksum of the value lengths, so a fast wrong answer fails.
// For scale it also times the parse plus a fresh case-insensitive map per row (the row
// handling the reader avoids), and prints the cost of inferring the ten columns' types from ten
// sample rows.
//
// Usage: bench_json_reader [megabytes=100] [folder=/tmp]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Startup.h"
#include "base/StrUtils.h"
#include "source/SourceCaches.h"
#include "source/json/JsonDocument.h"
#include "source/json/JsonReader.h"
#include "source/reader/TableStruct.h"
#include "source/text/BlockTextReader.h"

using namespace lumbrix;

namespace {

struct TResult {
  std::int64_t Rows = 0;
  std::uint64_t Checksum = 0;
};

std::string MakeRecord(std::int64_t i) {
  static const char* const kCities[] = {"Lisboa", "Oslo", "Zürich", "Kraków", "Nagoya"};
  char b[512];
  std::snprintf(b, sizeof b,
                "{\"id\":%lld,\"name\":\"customer %lld\",\"email\":\"user%lld@example.com\","
                "\"amount\":%lld.%02lld,\"qty\":%lld,\"active\":%s,"
                "\"created\":\"2024-%02lld-%02lld %02lld:%02lld:%02lld\",\"city\":\"%s\","
                "\"score\":%lld.%03lld,\"note\":\"line \\\"%lld\\\" of the export, checked\"}",
                (long long)i, (long long)i * 7, (long long)i, (long long)(i * 37 % 100000),
                (long long)(i % 100), (long long)(i % 50), i % 3 ? "true" : "false",
                (long long)(i % 12 + 1), (long long)(i % 28 + 1), (long long)(i % 24),
                (long long)(i % 60), (long long)(i * 7 % 60), kCities[i % 5], (long long)(i % 1000),
                (long long)(i * 13 % 1000), (long long)i);
  return b;
}

// Writes both files; returns the number of records.
std::int64_t WriteFiles(const std::string& lines, const std::string& whole, std::int64_t bytes) {
  std::ofstream a(lines, std::ios::binary), b(whole, std::ios::binary);
  b << "[\n";
  std::int64_t written = 0, count = 0;
  while (written < bytes) {
    const std::string record = MakeRecord(count);
    a << record << '\n';
    b << (count ? ",\n" : "") << record;
    written += std::int64_t(record.size()) + 1;
    ++count;
  }
  b << "\n]\n";
  return count;
}

TResult RawLines(const std::string& file) {
  TResult result;
  TBlockTextReader reader;
  reader.Open(file);
  TJsonDocument document;
  std::string_view line;
  while (reader.NextLineView(line)) {
    const TdwsJSONValue root = document.ParseText(line);
    ++result.Rows;
    for (std::size_t i = 0; i < root.Count(); ++i) {
      result.Checksum += root.ElementAt(i).IsContainer() ? 0 : root.ElementAt(i).AsText().size();
    }
  }
  return result;
}

// The row handling the reader no longer does, for comparison: the raw parse plus a fresh
// case-insensitive map of copied values per row, then a lookup per column.
TResult MapPerRow(const std::string& file) {
  TResult result;
  TBlockTextReader reader;
  reader.Open(file);
  TJsonDocument document;
  std::vector<std::string> columns;
  std::string_view line;
  while (reader.NextLineView(line)) {
    const TdwsJSONValue root = document.ParseText(line);
    std::unordered_map<std::string, std::string, TextHash, TextEqual> values;
    for (std::size_t i = 0; i < root.Count(); ++i) {
      values[std::string(root.NameViewAt(i))] = std::string(root.ElementAt(i).AsText());
    }
    if (columns.empty()) {
      for (std::size_t i = 0; i < root.Count(); ++i) {
        columns.emplace_back(root.NameViewAt(i));
      }
    }
    ++result.Rows;
    for (const std::string& column : columns) {
      result.Checksum += values[column].size();
    }
  }
  return result;
}

TResult RawWhole(const std::string& file) {
  TResult result;
  TJsonDocument document;
  const TdwsJSONValue root = document.ParseFromFile(file);
  for (std::size_t r = 0; r < root.Count(); ++r) {
    const TdwsJSONValue row = root.ElementAt(r);
    ++result.Rows;
    for (std::size_t i = 0; i < row.Count(); ++i) {
      result.Checksum += row.ElementAt(i).AsText().size();
    }
  }
  return result;
}

TResult ThroughReader(const std::string& file) {
  TSourceCaches::Process().JsonNodes().Clear();
  TResult result;
  TJsonReader reader;
  reader.SetFileName(file);
  reader.SetDataItem("[]");
  reader.Open();
  const int columns = reader.ColumnCount();
  reader.GotoIndex(1);
  while (reader.HasNext() && reader.GetRowNo() <= reader.RowCount()) {
    for (int c = 0; c < columns; ++c) {
      result.Checksum += reader.FilteredValue(c).size();
    }
    ++result.Rows;
    reader.Next();
  }
  reader.Close();
  return result;
}

double BestSeconds(const std::function<TResult()>& run, TResult& result) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    result = run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

bool Compare(const char* layout, const std::string& file, std::int64_t records,
             const std::function<TResult()>& raw) {
  const double megabytes = double(std::filesystem::file_size(file)) / 1e6;
  TResult rawResult, readerResult;
  const double rawSeconds = BestSeconds(raw, rawResult);
  const double readerSeconds = BestSeconds([&] { return ThroughReader(file); }, readerResult);
  const double ratio = rawSeconds / readerSeconds;
  std::printf("%-6s %8.1f MB  raw %7.1f MB/s  reader %7.1f MB/s  reader/raw %.2f  (%s)\n", layout,
              megabytes, megabytes / rawSeconds, megabytes / readerSeconds, ratio,
              ratio >= 0.5 ? "target met" : "BELOW TARGET");
  if (rawResult.Rows != records || readerResult.Rows != records ||
      rawResult.Checksum != readerResult.Checksum) {
    std::printf("  WRONG: rows %lld / %lld of %lld, checksum %llu / %llu\n",
                (long long)rawResult.Rows, (long long)readerResult.Rows, (long long)records,
                (unsigned long long)rawResult.Checksum, (unsigned long long)readerResult.Checksum);
    return false;
  }
  return true;
}

void TimeTypeInference(const std::string& file) {
  TJsonReader reader;
  reader.SetFileName(file);
  reader.SetDataItem("[]");
  reader.Open();
  TSampleRows samples;
  std::vector<std::string> names;
  for (int c = 0; c < reader.ColumnCount(); ++c) {
    names.emplace_back(reader.ColumnName(c));
  }
  for (int r = 0; r < 10 && reader.HasNext(); ++r, reader.Next()) {
    std::vector<std::string>& row = samples.emplace_back();
    for (int c = 0; c < reader.ColumnCount(); ++c) {
      row.emplace_back(reader.ColumnValue(c));
    }
  }
  TTableStruct table;
  table.SetFieldNames(names);
  constexpr int kRuns = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRuns; ++i) {
    table.ReadSourceSampleForFieldTypes(samples);
  }
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  std::printf("type inference: %.1f us for 10 columns x 10 sample rows (", took.count() / kRuns);
  const TNameValueList types = table.GetFieldTypeNames();
  for (std::size_t i = 0; i < types.Count(); ++i) {
    std::printf("%s%s=%s", i ? " " : "", types.NameAt(i).c_str(), types.ValueAt(i).c_str());
  }
  std::printf(")\n");
}

}  // namespace

int main(int argc, char** argv) {
  RunUnitStartup();
  const std::int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
  const std::filesystem::path folder = argc > 2 ? argv[2] : "/tmp";
  const std::string lines = (folder / "lumbrix_bench_records.json").string();
  const std::string whole = (folder / "lumbrix_bench_array.json").string();
  const std::int64_t records = WriteFiles(lines, whole, megabytes * 1000 * 1000);
  std::printf("%lld records of 10 columns\n", (long long)records);
  bool ok = Compare("lines", lines, records, [&] { return RawLines(lines); });
  {
    TResult mapResult;
    const double seconds = BestSeconds([&] { return MapPerRow(lines); }, mapResult);
    std::printf("lines  map-per-row reference %7.1f MB/s\n",
                double(std::filesystem::file_size(lines)) / 1e6 / seconds);
  }
  ok = Compare("whole", whole, records, [&] { return RawWhole(whole); }) && ok;
  TimeTypeInference(lines);
  TSourceCaches::Process().JsonNodes().Clear();
  std::filesystem::remove(lines);
  std::filesystem::remove(whole);
  return ok ? 0 : 1;
}
