// Date format detection cost per value over a generated set of realistic date texts in mixed
// notations. Prints the average time of the detector and of the plain ordered scan over the
// same values (the reference), their ratio, and fails when any answer differs from the
// notation the value was generated in.
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "source/parsers/DateFormatDetector.h"

using lumbrix::TDateFormatDetector;

namespace {

// One generated value, paired with the notation name the detector is expected to return for it.
struct TSample {
  std::string Value;
  std::string Format;
};

// The generator is seeded, so each run produces the same sequence of samples and the timings
// compare like with like.
class TSampleMaker {
 public:
  explicit TSampleMaker(unsigned seed) : FRandom(seed) {}

  TSample Make() {
    // Days run from 13 to 28. They are above 12, so a day can never pass as a month and mm/dd/yyyy
    // stays distinct from dd/mm/yyyy. They are at most 28, so every month has that day.
    const int y = Pick(1970, 2035), mo = Pick(1, 12), d = Pick(13, 28);
    const int h = Pick(0, 23), mi = Pick(0, 59), s = Pick(0, 59), ms = Pick(0, 999);
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char b[96];
    // There are sixteen equally likely cases: 0 to 14 each produce one notation and 15 falls to
    // the default, so about one value in sixteen is expected to be undetectable.
    switch (Pick(0, 15)) {
      case 0:
        std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, mo, d);
        return {b, "yyyy-mm-dd"};
      case 1:
        std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
        return {b, "yyyy-mm-dd hh24:mi:ss"};
      case 2:
        std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", y, mo, d, h, mi, s, ms);
        return {b, "yyyy-mm-ddThh24:mi:ss.fffZ"};
      case 3:
        std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, mo, d, h, mi, s);
        return {b, "yyyy-mm-ddThh24:mi:ssZ"};
      case 4:
        std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03d+01:00", y, mo, d, h, mi, s,
                      ms);
        return {b, "yyyy-mm-ddThh24:mi:ss.fffTZR"};
      case 5:
        std::snprintf(b, sizeof b, "%02d/%02d/%04d", mo, d, y);
        return {b, "mm/dd/yyyy"};
      case 6:
        std::snprintf(b, sizeof b, "%02d/%02d/%04d", d, mo, y);
        return {b, "dd/mm/yyyy"};
      case 7:
        std::snprintf(b, sizeof b, "%02d.%02d.%04d", d, mo, y);
        return {b, "dd.mm.yyyy"};
      case 8:
        // The weekday text is fixed and does not follow the generated date.
        std::snprintf(b, sizeof b, "Fri, %02d %s %04d %02d:%02d:%02d +0100", d, kMonths[mo - 1], y,
                      h, mi, s);
        return {b, "dy, dd mon yyyy hh24:mi:ss TZR"};
      case 9:
        // Excel Date samples are plain integers from 20000 to 60000. Excel DateTime samples add a
        // dot and 1 to 99999 unpadded digits, for example 43210.5.
        std::snprintf(b, sizeof b, "%d", Pick(20000, 60000));
        return {b, "Excel Date"};
      case 10:
        std::snprintf(b, sizeof b, "%d.%d", Pick(20000, 60000), Pick(1, 99999));
        return {b, "Excel DateTime"};
      case 11:
        // Years here run from 2000 to 2035, written as eight digits with no separators, for
        // example 20070913.
        std::snprintf(b, sizeof b, "20%02d%02d%02d", Pick(0, 35), mo, d);
        return {b, "yyyymmdd"};
      case 12:
        std::snprintf(b, sizeof b, "%02d:%02d:%02d", h, mi, s);
        return {b, "hh24:mi:ss"};
      case 13:
        // Month, day and hour are unpadded, and the AM/PM marker is drawn independently of the
        // other fields, for example 3/14/2001 7:05:09 PM.
        std::snprintf(b, sizeof b, "%d/%d/%04d %d:%02d:%02d %s", mo, d, y, Pick(1, 12), mi, s,
                      Pick(0, 1) ? "AM" : "PM");
        return {b, "mm/dd/yyyy hh:mi:ss AM"};
      case 14:
        std::snprintf(b, sizeof b, "ISODate(\"%04d-%02d-%02dT%02d:%02d:%02d.%03dZ\")", y, mo, d, h,
                      mi, s, ms);
        return {b, "ISODate"};
      default:
        return {Pick(0, 1) ? "n/a" : "unknown", "Cannot Detect"};
    }
  }

 private:
  // Both bounds are inclusive; a fresh distribution on each call draws from the shared engine
  // FRandom.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
  std::mt19937 FRandom;
};

// Runs detect over every sample, passes times, and returns the mean wall time per call. With
// 100000 values, 5 passes and 0.5 s elapsed, the result is 1000 ns. The wrong count covers all
// passes, so one misdetected value adds 5.
template <typename Detect>
double NanosecondsPerValue(const std::vector<TSample>& samples, int passes, Detect detect,
                           std::size_t& wrong) {
  wrong = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < passes; ++pass)
    for (const TSample& sample : samples)
      if (detect(sample.Value) != sample.Format)
        ++wrong;
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() /
         (double(samples.size()) * passes);
}

}  // namespace

int main() {
  constexpr std::size_t kValues = 100000;
  constexpr int kPasses = 5;
  // The fixed seed fixes the sample set, so the expected counts are the same on every run.
  TSampleMaker maker(42);
  std::vector<TSample> samples;
  samples.reserve(kValues);
  // Counts how many samples of each notation were generated; its size is the number of notations
  // printed below.
  std::map<std::string, std::size_t> expectedCounts;
  for (std::size_t i = 0; i < kValues; ++i) {
    samples.push_back(maker.Make());
    ++expectedCounts[samples.back().Format];
  }

  // Both timed loops share one detector, and the comparison of each returned string with the
  // expected name is part of the measured time.
  TDateFormatDetector detector;
  std::size_t wrongFast = 0;
  std::size_t wrongFull = 0;
  const double fast = NanosecondsPerValue(
      samples, kPasses, [&](const std::string& v) { return detector.DetectFormat(v); }, wrongFast);
  const double full = NanosecondsPerValue(
      samples, kPasses, [&](const std::string& v) { return detector.DetectFormatByFullScan(v); },
      wrongFull);

  // One untimed pass of DetectFormat tallies its answers per notation for the table printed below.
  std::map<std::string, std::size_t> counts;
  for (const TSample& sample : samples)
    ++counts[detector.DetectFormat(sample.Value)];

  std::printf("values: %zu x %d passes, %zu notations\n", kValues, kPasses, expectedCounts.size());
  std::printf("DetectFormat:           %8.1f ns/value\n", fast);
  std::printf("ordered full scan:      %8.1f ns/value\n", full);
  // A value above 1 means DetectFormat beats the ordered scan.
  std::printf("speed-up over the scan: %8.2fx\n", full / fast);
  for (const auto& [format, count] : expectedCounts)
    std::printf("  %-32s %6zu expected %6zu detected\n", format.c_str(), count, counts[format]);
  // Success needs zero wrong answers from both methods and per-notation tallies equal to the
  // generated ones. The 2000 ns budget is only reported and does not change the exit code.
  const bool ok = wrongFast == 0 && wrongFull == 0 && counts == expectedCounts;
  std::printf("%s: %zu wrong answers (detector), %zu (scan); budget 2000 ns/value: %s\n",
              ok ? "OK" : "FAILED", wrongFast, wrongFull, fast <= 2000 ? "met" : "MISSED");
  return ok ? 0 : 1;
}
