#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumbrix::ui {

// How the field map pairs a source column with a table field when the source or the table
// changes. Names are compared without letter case (a field of the same spelling first); the
// grid then gets the field's own spelling, which its list finds exactly.
class TFieldAutoMap {
 public:
  // Position of the name among the table fields, -1 when absent.
  static int IndexOfField(const std::vector<std::string>& tableFields, std::string_view name);
  // Path separators of flattened source columns ("a.b", "a:b", "a\b") become "_", the way a
  // table made from the source spells them.
  static std::string ReplaceSeparators(std::string_view name);
  // The table field for the source column at `row` of `rowCount` rows: the trimmed name,
  // then the name with separators replaced, then, when the table has exactly as many fields
  // as there are rows, the field at the same position; -1 when none fits.
  static int MapRow(const std::vector<std::string>& tableFields, std::string_view sourceName,
                    int row, int rowCount);
  // Mapping applies only when the table has fields, the grid has rows and the source names
  // cover every row.
  static bool CanMap(int tableFieldCount, int rowCount, int sourceNameCount);
};

}  // namespace lumbrix::ui
