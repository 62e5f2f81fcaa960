/*
 * Builds a preview grid from an opened reader: a header from the column names, rows that start
 * with their row number, and widths that grow from font size times character count.
 */
#include "source/reader/PreviewGrid.h"

#include <algorithm>

#include "base/Utf8.h"

namespace lumbrix {

namespace {

int TextWidth(int fontSize, std::string_view text) {
  // Counts UTF-8 characters, not bytes: "héllo" at size 9 is 45.
  return fontSize * static_cast<int>(Utf8Length(text));
}

}  // namespace

TPreviewGrid ReadPreviewGrid(TDataReader& reader, const TPreviewGridOptions& options) {
  TPreviewGrid grid;
  const int columns = reader.ColumnCount();
  // A reader with fewer rows than MaxRows ends the loop early; a RowCount of 0 or less reads no
  // rows.
  const std::int64_t rows = std::min<std::int64_t>(reader.RowCount(), options.MaxRows);
  grid.Header.assign(static_cast<std::size_t>(columns) + 1, std::string());
  grid.ColumnWidths.assign(static_cast<std::size_t>(columns) + 1, options.DefaultColumnWidth);
  if (reader.GetHasColumnNames()) {
    for (int c = 0; c < columns; ++c) {
      grid.Header[c + 1] = std::string(reader.ColumnName(c));
      if (!grid.Header[c + 1].empty()) {
        grid.ColumnWidths[c + 1] = TextWidth(options.FontSize, grid.Header[c + 1]);
      }
    }
  }
  for (std::int64_t r = 0; r < rows; ++r) {
    // After Open the reader already stands on row 1, so Next is called only before rows 2 onward.
    if (r > 0) {
      reader.Next();
    }
    std::vector<std::string>& cells = grid.Rows.emplace_back();
    cells.reserve(static_cast<std::size_t>(columns) + 1);
    cells.push_back(std::to_string(r + 1));
    for (int c = 0; c < columns; ++c) {
      const std::string_view value = reader.ColumnValue(c);
      cells.emplace_back(value);
      int& width = grid.ColumnWidths[c + 1];
      // A width at or under the cap grows to fit the value; a width already above it is reset to
      // MaxColumnWidth on the next row, so only the last row's value, or a long name, can leave it
      // above the cap.
      if (width <= options.MaxColumnWidth) {
        width = std::max(width, TextWidth(options.FontSize, value));
      } else {
        width = options.MaxColumnWidth;
      }
    }
  }
  return grid;
}

}  // namespace lumbrix
