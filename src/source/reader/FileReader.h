#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/reader/DataReader.h"

namespace lumbrix {

// Base of the readers of one source file. It owns the real column names (filled by the
// concrete reader's Open) and can add one last column "FileName" holding the source file's
// name, so that rows of many files imported into one table can be told apart.
class TFileReader : public TDataReader {
 public:
  // Raises "Can not find file: " + name for a missing file and "The file is empty: " + name
  // for a file of 0 bytes; the reader is left unchanged then.
  void SetFileName(const std::string& fileName);
  const std::string& FileName() const { return FFileName; }

  // Describes the file on the "Global" log at debug level, once per file and program run.
  void LogFileInfo();

  // Set before Open.
  void SetAddFileNameColumn(bool value) { FAddFileNameColumn = value; }
  bool AddFileNameColumn() const { return FAddFileNameColumn; }
  void SetFileNameWithoutExt(bool value);
  bool FileNameWithoutExt() const { return FFileNameWithoutExt; }
  std::int64_t LineCount() const { return FLineCount; }

  std::string_view ColumnName(int index) override;
  std::string_view ColumnValue(int index) override;
  int ColumnCount() override;
  // "From File: " + the full path.
  std::string GetDescription() override;
  // The source path without its extension + "_bad", then ".csv" after ".txt", ".xls" or
  // ".xlsx" (exact case) and ".txt" after anything else.
  std::string GetBadFileName() override;

  virtual bool LogsFileContent() { return true; }
  virtual bool CountsLines() { return true; }
  // Value of a real (not "FileName") column in the current row.
  virtual std::string_view ColumnValueNoFileName(int index) = 0;

 protected:
  int RealColumnCount() const { return static_cast<int>(FColumnNames.size()); }

  bool FAddFileNameColumn = false;
  bool FFileNameWithoutExt = false;
  std::int64_t FLineCount = 0;
  std::string FFileName;
  std::vector<std::string> FColumnNames;

 private:
  void UpdateFileNameValue();

  // The "FileName" column's value, kept so that the row loop hands out a view of it.
  std::string FFileNameValue;
};

}  // namespace lumbrix
