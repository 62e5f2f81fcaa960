#pragma once

#include <string>
#include <vector>

#include "source/reader/DataReader.h"

namespace lumbrix {

// The first rows of a reader as a preview grid shows them. Column 0 holds the 1-based row
// number; columns 1..ColumnCount the reader's columns.
struct TPreviewGrid {
  // ColumnCount + 1 cells; the column names when the reader has them, else empty texts.
  std::vector<std::string> Header;
  // At most MaxRows rows of ColumnCount + 1 cells each.
  std::vector<std::vector<std::string>> Rows;
  // Suggested width of every column, in the unit of `fontSize` (pixels).
  std::vector<int> ColumnWidths;
};

// Reads the header and the first rows of an opened reader, calling Next between two rows
// and not after the last. A named column is font size x name length wide; a value widens
// its column to font size x value length, up to MaxColumnWidth.
struct TPreviewGridOptions {
  int MaxRows = 10;
  int FontSize = 9;
  int DefaultColumnWidth = 64;
  int MaxColumnWidth = 200;
};
TPreviewGrid ReadPreviewGrid(TDataReader& reader, const TPreviewGridOptions& options = {});

}  // namespace lumbrix
