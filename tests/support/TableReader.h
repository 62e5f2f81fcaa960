/*
 * An in-memory reader. FRowNo is the 1-based current row: Open sets it to 1 and counts the call in
 * OpenCount, and Close sets it to 0. HasNext is true only while FRowNo lies within 1..row count.
 * ColumnValue reads row FRowNo-1, so the .at() calls throw std::out_of_range when no row is
 * current.
 */
#pragma once

#include <string>
#include <vector>

#include "source/reader/DataReader.h"

namespace lumbrix::test {

// A reader over rows held in memory, for driving decorators, executors and writers in tests.
class TTableReader : public TDataReader {
 public:
  TTableReader(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
      : FColumns(std::move(columns)), FRows(std::move(rows)) {
    FHasColumnNames = true;
  }
  void Open() override {
    FRowNo = 1;
    ++OpenCount;
  }
  void Close() override { FRowNo = 0; }
  // The index is taken as the row number itself, 1-based like FRowNo.
  void GotoIndex(std::int64_t index) override { FRowNo = index; }
  bool HasNext() override { return FRowNo >= 1 && FRowNo <= std::int64_t(FRows.size()); }
  void Next() override { ++FRowNo; }
  std::string_view ColumnName(int index) override { return FColumns.at(index); }
  std::string_view ColumnValue(int index) override { return FRows.at(FRowNo - 1).at(index); }
  std::int64_t RowCount() override { return std::int64_t(FRows.size()); }
  int ColumnCount() override { return int(FColumns.size()); }
  std::string GetDescription() override { return "From Memory"; }
  std::string GetBadFileName() override { return "memory_bad.txt"; }

  int OpenCount = 0;

 private:
  std::vector<std::string> FColumns;
  std::vector<std::vector<std::string>> FRows;
};

}  // namespace lumbrix::test
