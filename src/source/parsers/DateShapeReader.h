#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "source/parsers/DateFormatDetector.h"

namespace lumbrix {

// Reads values of a fixed-width numeric date notation ("2024-03-05 14:07:09") without the
// pattern engine. It is built from a detector pattern and knows a shape only when the whole
// pattern is digit groups of the common kinds, each followed by a separator or the end, and
// separators it can check by one character. For a value written with every group at its full
// width and single separators it gives the same groups the pattern gives; for any other value
// it declines, and the pattern is asked as before.
class TDateShapeReader {
 public:
  // No shape: every value declined.
  TDateShapeReader() = default;
  explicit TDateShapeReader(std::string_view pattern);

  bool HasShape() const { return !FGroups.empty(); }
  // True when the value has the shape; `groups` then holds one text per capture group, as
  // TDateFormatDetector::MatchEntry would fill it. The texts view `value`.
  bool Read(std::string_view value, TDateFormatDetector::TGroups& groups) const;

 private:
  // A group of `Width` digits at `Offset` whose value is at most `Max`.
  struct TGroup {
    std::size_t Offset = 0;
    std::size_t Width = 0;
    int Max = 0;
  };

  bool Parse(std::string_view pattern);

  // A shaped value character by character: the separators as they stand, kDigit where a
  // digit goes.
  std::string FShape;
  std::vector<TGroup> FGroups;
};

}  // namespace lumbrix
