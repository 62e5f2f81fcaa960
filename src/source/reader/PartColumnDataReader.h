#pragma once

#include <memory>
#include <string>
#include <vector>

#include "source/reader/DataReader.h"

namespace lumbrix {

// Shows a chosen subset and order of the inner reader's columns. Entry i of the index list
// is the decimal inner column shown as column i; "-1" is a column without a source that
// always yields empty text.
class TPartColumnDataReader : public TFilterDataReader {
 public:
  TPartColumnDataReader() = default;
  // Raises a number conversion error for an entry that is not a decimal integer.
  TPartColumnDataReader(TDataReader* inner, const std::vector<std::string>& columnIndexes);

  void SetColumnIndexes(const std::vector<std::string>& columnIndexes);
  const std::vector<int>& ColumnIndexes() const { return FColumnIndexes; }

  // Opens the inner reader, then raises "Selected column N does not exist: the source has C
  // columns." (N counted from 1, as the session file writes it) for an index beyond the
  // inner reader's columns.
  void Open() override;

  std::string_view ColumnName(int index) override;
  std::string_view ColumnValue(int index) override;
  std::string_view FilteredValue(int index) override;
  int ColumnCount() override { return static_cast<int>(FColumnIndexes.size()); }

 private:
  // Parsed once: the reader sits on the row loop, where re-parsing texts would cost.
  std::vector<int> FColumnIndexes;
};

// Owns the part-column reader it handed out last; a new GetReader frees the previous one.
class TPartColumnDataReaderAdapter : public TObject {
 public:
  TPartColumnDataReader* GetReader(TDataReader* inner, const std::vector<std::string>& indexes);

 private:
  std::unique_ptr<TPartColumnDataReader> FReader;
};

}  // namespace lumbrix
