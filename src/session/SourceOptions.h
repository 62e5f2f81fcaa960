#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/DataConvertModel.h"
#include "source/parsers/DateFormatParser.h"
#include "source/reader/DataReader.h"
#include "source/reader/PartColumnDataReader.h"
#include "source/reader/TableStruct.h"

namespace lumbrix {

// The source side of one item: which columns are taken (by index and by name), what the
// source looked like at the last structure read (column names and up to ten sample rows),
// and the reader that delivers the rows. Owns its reader, table structure and column
// adapter.
//
// A concrete class creates its reader in its own constructor (CreateDataReader cannot be
// reached from this constructor).
class TSourceOptions : public TDataConvertModel {
 public:
  static constexpr int kSampleRowCount = 10;

  TSourceOptions();
  ~TSourceOptions() override;

  // "Columns" (1-based indexes), "SelectedColumnNames", "MapColumns".
  void SaveToIni(TIniFile& ini, const std::string& section) override;
  // Empty list keys leave the lists as they were. A "Columns" entry that is not a number
  // raises EConvertError.
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  // Reads the structure again.
  void Refresh() override { ReadStructure(); }
  void GetDescription(std::string& text) const override;

  virtual void CreateTableStruct();
  // The reader itself, or the column subset over it when not every column is taken in
  // source order. Owned by these options.
  virtual TDataReader* GetDataReader();
  virtual std::unique_ptr<TDataReader> CreateDataReader() = 0;
  // Hands the reader the file and reading settings before each use.
  virtual void ConfigureDataReader() = 0;
  virtual void PrepareReaderForStructure() { ConfigureDataReader(); }
  virtual void ApplySelectionToTableStruct();
  virtual void ValidateSelection();
  virtual bool CompareSelectionByNames() const { return true; }
  virtual void BeforePrepareConvert() {}
  // Position among the source columns (names compare without case), -1 when absent.
  virtual int IndexOfSourceColumn(std::string_view name) const;
  virtual void SelectAllForTable() { ApplySelectionToTableStruct(); }
  virtual void GetSourceName(std::string& text) const = 0;
  virtual void GetItemName(std::string& text) const = 0;
  virtual void SetSourceFileEx(const std::string& fileName) = 0;
  virtual void SetSourceByKind(std::string_view kind, const std::string& value) = 0;
  virtual void GetSourceByKind(std::string_view kind, std::string& text) const = 0;

  // Reads the structure, settles the selection and configures the reader; the converter opens
  // it. When none is chosen, every column is selected but those `leftOut` names (asked only
  // then): the columns the target takes in another way.
  void PrepareConvert(const std::function<std::vector<std::string>()>& leftOut = {});
  // Column names and up to ten sample rows from the source. Raises the reader's errors.
  void ReadStructure();
  void ClearStructure();
  void SelectAll();
  // Takes the named columns out of the selection.
  void LeaveOut(const std::vector<std::string>& names);
  // Rebuilds the indexes from the selected names (-1 for a name no longer in the source).
  void ResolveSelectedNames();
  bool NeedsColumnFilter() const;
  int GetSelectedColumnCount() const { return static_cast<int>(FSelectedColumns.size()); }
  int GetSourceColumnCount() const { return static_cast<int>(FSourceColumns.size()); }
  bool IsColumnSelected(int index) const { return IndexOfSelected(index) >= 0; }
  // Position of source column `index` in the selection, -1 when not selected.
  int IndexOfSelected(int index) const;
  void ClearSelectionIfUnmapped();
  void ClearSelection();
  void AddSelected(int index, const std::string& name);
  std::vector<std::string> GetSelectedSourceNames() const;

  std::string SetType = "SetType1To1";
  bool MapColumns = false;

  const std::string& SourceTitle() const { return FSourceTitle; }
  const std::string& DefaultDestName() const { return FDefaultDestName; }
  // 0-based indexes in decimal, parallel to the selected names.
  const std::vector<std::string>& SelectedColumns() const { return FSelectedColumns; }
  const std::vector<std::string>& SelectedColumnNames() const { return FSelectedColumnNames; }
  const std::vector<std::string>& SourceColumns() const { return FSourceColumns; }
  const TSampleRows& SampleRows() const { return FSampleRows; }
  TTableStruct& TableStruct() { return *FTableStruct; }
  // The reader these options own (null before the concrete constructor has run).
  TDataReader* DataReader() const { return FDataReader.get(); }

 protected:
  std::string FSourceTitle;
  std::string FDefaultDestName;
  std::vector<std::string> FSelectedColumns;
  std::vector<std::string> FSelectedColumnNames;
  std::vector<std::string> FSourceColumns;
  TSampleRows FSampleRows;
  std::unique_ptr<TDataReader> FDataReader;
  std::unique_ptr<TTableStruct> FTableStruct;
  TPartColumnDataReaderAdapter FColumnAdapter;
};

// Source options of one file (possibly downloaded from a web address first).
class TFileSourceOptions : public TSourceOptions {
 public:
  // Adds "SourceFile" and "SourceUrl".
  void SaveToIni(TIniFile& ini, const std::string& section) override;
  // "SourceFile" (older files: "DataFile"), a relative path taken against the session
  // file's folder; then "SourceUrl". The file is downloaded when a URL is set and either the
  // program runs from the command line or the file is missing; a failure raises
  // "Download exception: " + message.
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  void ConfigureDataReader() override;
  // Selected names are looked up again when the reader is made; without names, a "Columns"
  // index beyond the source raises "Selected column N does not exist: the source has C
  // columns." (N counted from 1), where it would otherwise be dropped or read out of range.
  void ValidateSelection() override;
  void SelectAllForTable() override;
  void GetSourceName(std::string& text) const override;
  void GetItemName(std::string& text) const override;
  void SetSourceFileEx(const std::string& fileName) override { SetSourceFile(fileName); }
  // Kind "url" (any case) sets the URL; other kinds change nothing.
  void SetSourceByKind(std::string_view kind, const std::string& value) override;
  // "url" gives the URL, "datafile" the file; other kinds leave the text as it was.
  void GetSourceByKind(std::string_view kind, std::string& text) const override;

  virtual void GetSourceFile(std::string& text) const { text = SourceFile; }
  // Also proposes the file's name without folder and extension as title and destination.
  virtual void SetSourceFile(const std::string& fileName);

  std::string SourceFile;
  std::string SourceUrl;
  // Handed to the file reader; not saved.
  bool AddFileNameColumn = false;
  bool FileNameWithoutExt = false;

 private:
  void DownloadIfNeeded();

  TStoredPath FStoredSourceFile;
};

}  // namespace lumbrix
