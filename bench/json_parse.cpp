// Parse throughput of the JSON parser on generated files of about 100 MB, side by side with
// RapidJSON (DOM, default flags) and simdjson (DOM) in the same run, plus the memory a parsed
// whole-array document holds.
//
//   bench_json_parse [speed] [MB] [folder]      throughput of all three, ratios (default)
//   bench_json_parse memory <parser> [MB] [folder]
//       peak resident memory while one whole-array document is held, input included;
//       <parser> is lumbrix, rapidjson or simdjson (one per process, so peaks do not mix)
//
// Every parse is checked: record count, sum of the "id" integers and total length of the
// "name" strings must match what the generator wrote.
#include <rapidjson/document.h>
#include <simdjson.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "source/json/JsonDocument.h"

namespace {

using lumbrix::TdwsJSONValue;
using lumbrix::TJsonDocument;

// The three figures every parse must reproduce; the defaulted == requires all of them to match, so
// dropping one record or mis-decoding one name fails the check.
struct TChecksum {
  std::uint64_t FRecords = 0;
  std::int64_t FIdSum = 0;
  std::uint64_t FNameBytes = 0;
  bool operator==(const TChecksum&) const = default;
};

// Paths of both generated files and the checksum accumulated while they were written.
struct TGenerated {
  std::string FNdjsonFile;
  std::string FArrayFile;
  TChecksum FExpected;
};

std::string MakeRecord(std::mt19937_64& rng, std::int64_t id, TChecksum& sum) {
  static const char* const kCities[] = {"Lyon", "Paris", "Lille", "Nantes", "Brest", "Metz"};
  static const char* const kUnits[] = {"cm", "mm", "in"};
  char buf[512];
  const auto r = rng();
  std::string name = "item-" + std::to_string(r % 100000);
  std::string nameJson = name;
  if (r % 97 == 0) {
    name += " \"q\"";
    nameJson += " \\\"q\\\"";
  } else if (r % 89 == 0) {
    name += " caf\xC3\xA9";
    nameJson += " caf\\u00e9";
  }
  sum.FRecords += 1;
  sum.FIdSum += id;
  sum.FNameBytes += name.size();
  // Dates stay valid by construction: the year runs from 2010 to 2024, the month from 1 to 12 and
  // the day from 1 to 28.
  std::snprintf(buf, sizeof buf,
                "{\"id\":%lld,\"qty\":%u,\"price\":%u.%02u,\"rate\":0.%04u,\"name\":\"%s\","
                "\"code\":\"%c%c%02u\",\"city\":\"%s\",\"active\":%s,"
                "\"created\":\"20%02u-%02u-%02uT%02u:%02u:%02uZ\","
                "\"dims\":{\"w\":%u.%u,\"h\":%u,\"unit\":\"%s\"}}",
                static_cast<long long>(id), unsigned(r % 1000), unsigned((r >> 10) % 100000),
                unsigned((r >> 27) % 100), unsigned((r >> 34) % 10000), nameJson.c_str(),
                char('A' + (r >> 40) % 26), char('A' + (r >> 45) % 26), unsigned((r >> 50) % 100),
                kCities[(r >> 20) % 6], (r & 1) ? "true" : "false", unsigned(10 + (r >> 5) % 15),
                unsigned(1 + (r >> 9) % 12), unsigned(1 + (r >> 13) % 28), unsigned((r >> 17) % 24),
                unsigned((r >> 22) % 60), unsigned((r >> 28) % 60), unsigned((r >> 33) % 100),
                unsigned((r >> 38) % 10), unsigned((r >> 42) % 50), kUnits[(r >> 47) % 3]);
  return buf;
}

TGenerated Generate(const std::string& folder, std::size_t megabytes) {
  std::filesystem::create_directories(folder);
  TGenerated out;
  out.FNdjsonFile = folder + "/records.ndjson";
  out.FArrayFile = folder + "/records-array.json";
  // megabytes << 20 counts binary megabytes, the same unit Report divides by; the loop stops once
  // the running total reaches it.
  const std::size_t target = megabytes << 20;
  // A fixed seed makes the files and the expected checksum identical on every run.
  std::mt19937_64 rng(20240517);
  // Written as generated, so that generating leaves no high-water mark in the process.
  std::ofstream ndjson(out.FNdjsonFile, std::ios::binary);
  std::ofstream array(out.FArrayFile, std::ios::binary);
  array << "[\n";
  std::size_t written = 0;
  for (std::int64_t id = 1; written < target; ++id) {
    const std::string record = MakeRecord(rng, id, out.FExpected);
    ndjson << record << '\n';
    // Putting a separator before every record except the first keeps the array free of a trailing
    // comma.
    if (id > 1) {
      array << ",\n";
    }
    array << record;
    written += record.size() + 1;
  }
  array << "\n]\n";
  return out;
}

std::string ReadFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Parse errors are ignored and leave 0, so a wrongly returned id shows up as a wrong id sum rather
// than as an exception.
std::int64_t ToInt(std::string_view text) {
  std::int64_t v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// --- the three parsers, each over one record and over the whole array -------------------

void SumLumbrixRecord(const TdwsJSONValue& record, TChecksum& sum) {
  sum.FRecords += 1;
  sum.FIdSum += ToInt(record.MemberByName("id").AsText());
  sum.FNameBytes += record.MemberByName("name").AsText().size();
}

void SumRapidRecord(const rapidjson::Value& record, TChecksum& sum) {
  sum.FRecords += 1;
  sum.FIdSum += record["id"].GetInt64();
  sum.FNameBytes += record["name"].GetStringLength();
}

void SumSimdRecord(simdjson::dom::element record, TChecksum& sum) {
  sum.FRecords += 1;
  sum.FIdSum += std::int64_t(record["id"]);
  sum.FNameBytes += std::string_view(record["name"]).size();
}

// Calls perLine for each newline-separated piece, skipping empty pieces and still delivering a
// last line that has no newline; for example, "a\n\nb" gives "a" and "b".
template <typename PerLine>
void ForEachLine(std::string_view text, PerLine&& perLine) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    if (end > start) {
      perLine(text.data() + start, end - start);
    }
    start = end + 1;
  }
}

TChecksum LumbrixNdjson(std::string_view text) {
  TChecksum sum;
  // One document is reused for every line; each parsed record is summed at once, before the next
  // line is parsed into it.
  TJsonDocument doc;
  ForEachLine(text, [&](const char* p, std::size_t n) {
    SumLumbrixRecord(doc.ParseText(std::string_view(p, n)), sum);
  });
  return sum;
}

TChecksum RapidNdjson(std::string_view text) {
  TChecksum sum;
  // The library's recipe for many small documents: stack buffers for both allocators.
  static char valueBuffer[65536];
  static char parseBuffer[4096];
  ForEachLine(text, [&](const char* p, std::size_t n) {
    // Both allocators are rebuilt over the static buffers for each line, so every parse starts
    // from an empty pool on the same memory.
    rapidjson::MemoryPoolAllocator<> valueAllocator(valueBuffer, sizeof valueBuffer);
    rapidjson::MemoryPoolAllocator<> parseAllocator(parseBuffer, sizeof parseBuffer);
    using TPooledDocument =
        rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>,
                                   rapidjson::MemoryPoolAllocator<>>;
    TPooledDocument doc(&valueAllocator, sizeof parseBuffer, &parseAllocator);
    doc.Parse(p, n);
    // A line that fails to parse adds nothing, which then shows up as a checksum mismatch.
    if (!doc.HasParseError()) {
      SumRapidRecord(doc, sum);
    }
  });
  return sum;
}

TChecksum SimdNdjson(std::string_view paddedText) {
  TChecksum sum;
  simdjson::dom::parser parser;
  ForEachLine(paddedText, [&](const char* p, std::size_t n) {
    // The file buffer carries simdjson's padding after its last line.
    simdjson::dom::element record;
    // false tells simdjson not to copy the line into a padded buffer; reading past n lands in the
    // next line's bytes or, for the last line, in the appended padding.
    if (parser.parse(p, n, false).get(record) == simdjson::SUCCESS) {
      SumSimdRecord(record, sum);
    }
  });
  return sum;
}

// Whole-array parses keep their document alive in `holder` so the check walks it after the
// timed part.
struct TArrayRun {
  std::function<void(std::string_view)> FParse;
  std::function<TChecksum()> FCheck;
};

// Holds each parser's state outside the timed lambdas, so the document from the last repetition is
// still there for the check.
struct TParsers {
  TJsonDocument FLumbrix;
  rapidjson::Document FRapid;
  simdjson::dom::parser FSimd;
  simdjson::dom::element FSimdRoot;
  std::string FSimdError;
};

TChecksum CheckLumbrixArray(const TdwsJSONValue& root) {
  TChecksum sum;
  for (std::size_t i = 0, n = root.Count(); i < n; ++i) {
    SumLumbrixRecord(root.ElementAt(i), sum);
  }
  return sum;
}

TChecksum CheckRapidArray(const rapidjson::Document& doc) {
  TChecksum sum;
  // A parse error or a non-array root gives an empty sum and therefore a mismatch.
  if (!doc.HasParseError() && doc.IsArray()) {
    for (const auto& record : doc.GetArray()) {
      SumRapidRecord(record, sum);
    }
  }
  return sum;
}

TChecksum CheckSimdArray(simdjson::dom::element root) {
  TChecksum sum;
  simdjson::dom::array array;
  if (root.get_array().get(array) == simdjson::SUCCESS) {
    for (auto record : array) {
      SumSimdRecord(record, sum);
    }
  }
  return sum;
}

// CPU time of this thread: the machine is shared, and wall time would mostly measure the
// other processes. Every parser here runs on the calling thread only.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double SecondsOf(const std::function<void()>& run) {
  const double t0 = ThreadSeconds();
  run();
  return ThreadSeconds() - t0;
}

// Best of several runs: the machine is shared, the minimum is the least disturbed.
double BestSeconds(const std::function<void()>& run, int repeats) {
  // Starts at 1e30 so the first run always replaces it; repeats must be at least 1.
  double best = 1e30;
  for (int i = 0; i < repeats; ++i) {
    best = std::min(best, SecondsOf(run));
  }
  return best;
}

bool Report(const char* what, const char* parser, double seconds, std::size_t bytes,
            const TChecksum& got, const TChecksum& expected) {
  // Uses 2^20-byte megabytes, so 100 MB parsed in 0.5 s reads as 200.0 MB/s. A mismatch is printed
  // and returned rather than ending the run, so the remaining parsers still run.
  const double mbps = double(bytes) / (1 << 20) / seconds;
  const bool ok = got == expected;
  std::printf("  %-10s %-10s %8.1f MB/s  %s\n", what, parser, mbps,
              ok ? "checksum ok" : "CHECKSUM MISMATCH");
  return ok;
}

int RunSpeed(const TGenerated& files, int repeats) {
  std::string ndjson = ReadFile(files.FNdjsonFile);
  std::string array = ReadFile(files.FArrayFile);
  const std::size_t ndjsonSize = ndjson.size();
  // The size is taken before the padding is added, so throughput and line splitting cover only the
  // text.
  ndjson.append(simdjson::SIMDJSON_PADDING, '\0');
  // The padding after the text lets simdjson parse the last line in place too.
  const std::string_view ndjsonText(ndjson.data(), ndjsonSize);
  std::printf("NDJSON %.1f MB, whole array %.1f MB, %llu records\n", double(ndjsonSize) / (1 << 20),
              double(array.size()) / (1 << 20),
              static_cast<unsigned long long>(files.FExpected.FRecords));

  bool ok = true;
  TChecksum got;
  double lumbrix = BestSeconds([&] { got = LumbrixNdjson(ndjsonText); }, repeats);
  ok &= Report("ndjson", "lumbrix", lumbrix, ndjsonSize, got, files.FExpected);
  double rapid = BestSeconds([&] { got = RapidNdjson(ndjsonText); }, repeats);
  ok &= Report("ndjson", "rapidjson", rapid, ndjsonSize, got, files.FExpected);
  double simd = BestSeconds([&] { got = SimdNdjson(ndjsonText); }, repeats);
  ok &= Report("ndjson", "simdjson", simd, ndjsonSize, got, files.FExpected);
  // Each ratio divides the other parser's time by lumbrix's time, so a value above 1 means lumbrix
  // was faster: rapidjson at 2.0 s against lumbrix at 1.0 s prints 2.00.
  std::printf("  ndjson: lumbrix/rapidjson speed ratio %.2f, lumbrix/simdjson %.2f\n",
              rapid / lumbrix, simd / lumbrix);

  // Copied into a padded string once, outside the timing, so the simdjson array runs do not pay
  // for the copy.
  const simdjson::padded_string paddedArray(array);
  TParsers parsers;
  // Each repetition parses into the same document, and only the last parse remains for the check.
  double lumbrixArray = BestSeconds([&] { parsers.FLumbrix.ParseText(array); }, repeats);
  ok &= Report("array", "lumbrix", lumbrixArray, array.size(),
               CheckLumbrixArray(parsers.FLumbrix.Root()), files.FExpected);
  double rapidArray = BestSeconds(
      [&] {
        rapidjson::Document doc;
        doc.Parse(array.data(), array.size());
        // The swap keeps this parse in parsers.FRapid after the lambda returns; the local doc, now
        // holding the previous repetition's document, is freed inside the timed part.
        parsers.FRapid.Swap(doc);
      },
      repeats);
  ok &= Report("array", "rapidjson", rapidArray, array.size(), CheckRapidArray(parsers.FRapid),
               files.FExpected);
  double simdArray = BestSeconds(
      [&] {
        // On failure the root is reset to a default element instead of keeping the previous
        // repetition's root, so a failing run cannot pass on an earlier result.
        if (parsers.FSimd.parse(paddedArray).get(parsers.FSimdRoot) != simdjson::SUCCESS) {
          parsers.FSimdRoot = simdjson::dom::element();
        }
      },
      repeats);
  ok &= Report("array", "simdjson", simdArray, array.size(), CheckSimdArray(parsers.FSimdRoot),
               files.FExpected);
  std::printf("  array: lumbrix/rapidjson speed ratio %.2f, lumbrix/simdjson %.2f\n",
              rapidArray / lumbrixArray, simdArray / lumbrixArray);
  return ok ? 0 : 1;
}

long MaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is a high-water mark in kilobytes on Linux that never falls, which is why the figure
  // reported is growth over the value taken before parsing.
  return usage.ru_maxrss;
}

// The lumbrix branch reads the file itself, while the other two read it into memory first, so
// their input counts in the peak. Growth is kilobytes divided by 1024: 350000 - 20000 = 330000 kB
// is 322.3 MB, or 3.22 x a 100 MB file. Returns 1 on a load, parse or checksum failure and 2 for
// an unknown parser.
int RunMemory(const TGenerated& files, const std::string& parser) {
  const auto fileSize = std::filesystem::file_size(files.FArrayFile);
  const long before = MaxRssKb();
  TChecksum got;
  // Each branch holds its document (and, where the parser needs it, the input) until the
  // peak is read.
  long after = 0;
  if (parser == "lumbrix") {
    TJsonDocument doc;
    doc.ParseFromFile(files.FArrayFile);
    after = MaxRssKb();
    got = CheckLumbrixArray(doc.Root());
  } else if (parser == "rapidjson") {
    const std::string text = ReadFile(files.FArrayFile);
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    after = MaxRssKb();
    got = CheckRapidArray(doc);
  } else if (parser == "simdjson") {
    simdjson::padded_string text;
    if (simdjson::padded_string::load(files.FArrayFile).get(text) != simdjson::SUCCESS) {
      return 1;
    }
    simdjson::dom::parser simd;
    simdjson::dom::element root;
    if (simd.parse(text).get(root) != simdjson::SUCCESS) {
      return 1;
    }
    after = MaxRssKb();
    got = CheckSimdArray(root);
  } else {
    std::fprintf(stderr, "unknown parser %s\n", parser.c_str());
    return 2;
  }
  const double heldMb = double(after - before) / 1024.0;
  const double fileMb = double(fileSize) / (1 << 20);
  std::printf("memory %-10s file %.1f MB, peak growth %.1f MB = %.2f x file size, %s\n",
              parser.c_str(), fileMb, heldMb, heldMb / fileMb,
              got == files.FExpected ? "checksum ok" : "CHECKSUM MISMATCH");
  return got == files.FExpected ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // An optional first word picks the mode; memory mode then takes a parser name, and any remaining
  // arguments give the size in megabytes and the folder.
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string mode = "speed";
  std::string parser;
  if (!args.empty() && (args[0] == "speed" || args[0] == "memory")) {
    mode = args[0];
    args.erase(args.begin());
  }
  if (mode == "memory") {
    if (args.empty()) {
      std::fprintf(stderr, "usage: bench_json_parse memory <lumbrix|rapidjson|simdjson>\n");
      return 2;
    }
    parser = args[0];
    args.erase(args.begin());
  }
  // std::stoul throws on a size that is not a number.
  const std::size_t megabytes = args.size() > 0 ? std::stoul(args[0]) : 100;
  const std::string folder = args.size() > 1 ? args[1] : "/tmp/lumbrix-bench-json";
  // The files are generated before either mode runs and are left in the folder afterwards.
  const TGenerated files = Generate(folder, megabytes);
  if (mode == "memory") {
    return RunMemory(files, parser);
  }
  // Three repetitions per parser, with the fastest one reported.
  return RunSpeed(files, 3);
}
