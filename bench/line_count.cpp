// Line counting against `wc -l` on the same 100 MB file, both reading from the page cache.
// Prints both times and their ratio; fails when the counts differ.
//
//   bench_line_count [folder]     (default: the system's temporary folder)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "source/text/BlockTextReader.h"
#include "source/text/TxtFileLineCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converts the steady-clock time since `since` into fractional seconds, so sub-millisecond runs
// still register.
double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Lines of JSON records of varying length; returns the number of line feeds written.
std::int64_t WriteSample(const std::string& fileName, std::int64_t bytes) {
  // Binary mode keeps each "\n" as one byte, so `written` matches the file size and each line adds
  // exactly one line feed; truncation drops any earlier file of the same name.
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  std::string line;
  std::int64_t written = 0, lines = 0;
  // Stops at the first line that reaches `bytes`, so the file overshoots by less than one line;
  // `lines` then equals the line feeds written.
  for (std::int64_t i = 0; written < bytes; ++i) {
    // The pad has i % 97 characters (0 to 96), so line lengths vary; for example, record 100 gets
    // 3 x's.
    line = "{\"id\":" + std::to_string(i) + ",\"name\":\"record " + std::to_string(i * 7919) +
           "\",\"pad\":\"" + std::string(std::size_t(i % 97), 'x') + "\"}\n";
    out << line;
    written += std::int64_t(line.size());
    ++lines;
  }
  return lines;
}

// Runs `wc -l < file` and returns its count, or -1.
std::int64_t RunWc(const std::string& fileName) {
  // Quoting the name keeps spaces intact for the shell, and reading from stdin makes wc print the
  // bare number without a file name.
  const std::string command = "wc -l < '" + fileName + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    return -1;
  }
  long long count = -1;
  // When wc's output does not start with a number, the result is -1, which then fails the
  // comparison in main.
  if (std::fscanf(pipe, "%lld", &count) != 1) {
    count = -1;
  }
  ::pclose(pipe);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  const std::string fileName = (folder / "lumbrix-bench-lines.ndjson").string();
  const std::int64_t expected = WriteSample(fileName, 100 * 1000 * 1000);
  const double megabytes = double(std::filesystem::file_size(fileName)) / 1e6;

  constexpr int kRounds = 7;
  double bestOwn = 1e9, bestWc = 1e9, bestRead = 1e9;
  std::int64_t own = 0, wc = 0, readLines = 0;
  // Its count is discarded; it only runs once so that the first timed round starts with the file
  // already read.
  RunWc(fileName);  // warm the page cache
  // Each of the three methods keeps its fastest of the 7 rounds, so a round slowed by other work
  // does not count.
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    wc = RunWc(fileName);
    bestWc = std::min(bestWc, Seconds(start));
    start = Clock::now();
    own = lumbrix::TTxtFileLineCounter::CountLines(fileName);
    bestOwn = std::min(bestOwn, Seconds(start));
    start = Clock::now();
    // A new reader is opened in each round, so every round reads the whole file from its start.
    lumbrix::TBlockTextReader reader;
    reader.Open(fileName);
    readLines = 0;
    while (reader.HasMoreLines()) {
      reader.ReadLine();
      ++readLines;
    }
    bestRead = std::min(bestRead, Seconds(start));
  }
  // The size was taken earlier, so removing the file before printing is harmless.
  std::filesystem::remove(fileName);

  std::printf("file            %.1f MB, %lld lines\n", megabytes, static_cast<long long>(expected));
  std::printf("wc -l           %8.2f ms  %8.0f MB/s\n", bestWc * 1e3, megabytes / bestWc);
  std::printf("CountLines      %8.2f ms  %8.0f MB/s\n", bestOwn * 1e3, megabytes / bestOwn);
  std::printf("ReadLine loop   %8.2f ms  %8.0f MB/s\n", bestRead * 1e3, megabytes / bestRead);
  // Values above 1 mean CountLines is slower than wc -l.
  std::printf("ratio CountLines / wc -l = %.2f (target <= 1.5)\n", bestOwn / bestWc);
  // All three counts must equal the number of lines written; otherwise the program exits with 1.
  if (own != expected || wc != expected || readLines != expected) {
    std::printf("MISMATCH: CountLines %lld, wc -l %lld, ReadLine %lld, written %lld\n",
                static_cast<long long>(own), static_cast<long long>(wc),
                static_cast<long long>(readLines), static_cast<long long>(expected));
    return 1;
  }
  return 0;
}
