#pragma once

#include <memory>

#include "session/BadFileCreator.h"
#include "session/DataWriter.h"
#include "session/DestOptions.h"
#include "session/RunOptions.h"
#include "session/SourceOptions.h"
#include "source/reader/PartRowDataReader.h"

namespace lumbrix {

// What the converter needs for one item: the current source and destination options, the
// rows selection and run settings (none owned), the reader and writer chosen for the item
// and the bad-row file creator (owned, one for the life of the session).
class TConvertItem {
 public:
  TConvertItem();
  ~TConvertItem();
  TConvertItem(const TConvertItem&) = delete;
  TConvertItem& operator=(const TConvertItem&) = delete;

  // Set by the session's ConfigOne.
  void Configure(TSourceOptions* sourceOptions, TDestOptions* destOptions,
                 TConvertRowsSelectOptions* rowsSelectOptions, TConvertMiscOptions* miscOptions,
                 bool isMultiItem);

  // Reads the source structure, picks the reader, lets the destination hand out its writer
  // (for a set only at the first item), applies the rows selection and gives the writer the
  // source structure and samples it asks for.
  void Prepare();
  // With LoadRowsType "part" (any letter case) the reader is narrowed to the row window.
  // Raises "Error: Skip rows (S) >= Total rows (T)" when nothing would be left.
  // Prepare refuses a negative window first.
  void ApplyRowsSelect();
  int GetErrorsToAllow() const { return FMiscOptions->ErrorsToAllow; }
  // After the converter opened the reader, before the target is touched: raises when the
  // source has nothing to read from (its NoDataReason); the bad-row file learns the reader,
  // then the column counts are checked.
  void DoAfterDataReaderOpen();
  // Raises "ReadColumnCount: R > WriteColumnCount: W, SourceOptions.SelectedColumnCount: S,
  // SourceOptions.OriginColumnCount: O. " when the writer has fewer fields than the reader
  // has columns.
  void CheckColumnCount();

  TDataReader* GetDataReader() const { return FDataReader; }
  TDataWriter* GetDataWriter() const { return FDataWriter; }
  TBadFileCreator& GetBadFileCreator() { return FBadFileCreator; }
  bool IsMultiItem() const { return FIsMultiItem; }
  TSourceOptions* SourceOptions() const { return FSourceOptions; }
  TDestOptions* DestOptions() const { return FDestOptions; }

 private:
  TSourceOptions* FSourceOptions = nullptr;
  TDestOptions* FDestOptions = nullptr;
  TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
  TConvertMiscOptions* FMiscOptions = nullptr;
  TDataReader* FDataReader = nullptr;
  TDataWriter* FDataWriter = nullptr;
  TBadFileCreator FBadFileCreator;
  // The row window made here over the source's reader.
  std::unique_ptr<TPartRowDataReader> FRowWindow;
  bool FIsMultiItem = false;
};

}  // namespace lumbrix
