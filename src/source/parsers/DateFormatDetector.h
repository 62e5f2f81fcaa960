#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_match_data_8;

namespace lumbrix {

class TDatePatternSet;

// Names the notation of one date or time text by trying a fixed, ordered list of regular
// expressions; the first that matches decides. The expressions are compiled once per process
// and shared by every detector; each detector keeps its own match scratch, so one detector
// must not be used by two threads at once.
class TDateFormatDetector {
 public:
  // The capture groups of a match, group 1 first; nullopt for a group that took no part.
  using TGroups = std::vector<std::optional<std::string_view>>;

  TDateFormatDetector();
  ~TDateFormatDetector();
  TDateFormatDetector(const TDateFormatDetector&) = delete;
  TDateFormatDetector& operator=(const TDateFormatDetector&) = delete;

  static const std::string& CannotDetect();  // "Cannot Detect"

  // The format name of the first matching entry, or CannotDetect(). The returned text lives
  // as long as the process.
  const std::string& DetectFormat(std::string_view text);
  // The same answer by trying every entry in list order, without the start-character
  // shortcut; the reference that tests and benchmarks hold DetectFormat against.
  const std::string& DetectFormatByFullScan(std::string_view text);

  std::size_t EntryCount() const;
  const std::string& Pattern(std::size_t index) const;
  const std::string& FormatName(std::size_t index) const;
  // Index of the entry with that pattern (compared without case), or -1.
  int IndexOfPattern(std::string_view pattern) const;
  // Index of the first entry with that format name (compared without case), or -1.
  int IndexOfFormat(std::string_view formatName) const;

  // Matches the subject against one entry's pattern exactly as detection does; on success
  // fills `groups` when it is given.
  bool MatchEntry(std::size_t index, std::string_view subject, TGroups* groups = nullptr);

  // The text detection matches against: trimmed, upper-cased (ASCII letters), then unquoted
  // with the double quote and then with the apostrophe.
  static std::string DetectionSubject(std::string_view text);

 private:
  const std::string& DetectInSubject(std::string_view raw, bool fullScan);
  const std::string& DetectExcelInRawText(std::string_view raw);

  const TDatePatternSet& FPatterns;
  pcre2_real_match_data_8* FMatchData;
  std::string FSubject;
};

}  // namespace lumbrix
