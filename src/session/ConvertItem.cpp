/*
 * Prepares the reader and writer for one item of a conversion. Configure stores the option objects
 * (not owned), Prepare must follow it, and DoAfterDataReaderOpen runs once the converter has
 * opened the reader. Prepare may swap the source's reader for a row window held in FRowWindow, and
 * every later step uses FDataReader, so they see the window. Each preparation step is logged at
 * Debug on "Global" before it runs.
 */
#include "session/ConvertItem.h"

#include <cstdio>

#include "base/Errors.h"
#include "base/Log.h"

namespace lumbrix {

namespace {

void Step(const char* name) {
  TLog::GetLogger("Global").Debug(name);
}

}  // namespace

TConvertItem::TConvertItem() = default;
TConvertItem::~TConvertItem() = default;

void TConvertItem::Configure(TSourceOptions* sourceOptions, TDestOptions* destOptions,
                             TConvertRowsSelectOptions* rowsSelectOptions,
                             TConvertMiscOptions* miscOptions, bool isMultiItem) {
  FSourceOptions = sourceOptions;
  FDestOptions = destOptions;
  FRowsSelectOptions = rowsSelectOptions;
  FMiscOptions = miscOptions;
  FIsMultiItem = isMultiItem;
}

void TConvertItem::Prepare() {
  Step("SourceOptions.PrepareConvert");
  TLog::GetLogger("cmdline").Info("SourceOptions.PrepareConvert");
  // ApplyRowsSelect rebuilds the window only for a "part" selection, so the previous item's window
  // is dropped here first.
  FRowWindow.reset();
  FRowsSelectOptions->CheckWindow();
  // The callback defers the unmapped-column lookup until PrepareConvert calls it.
  FSourceOptions->PrepareConvert(
      [this] { return FDestOptions->UnmappedSourceColumns(*FSourceOptions); });
  Step("SourceOptions.DataReader");
  FDataReader = FSourceOptions->GetDataReader();
  // In a set only the first item prepares the destination; later items reuse its writer.
  if (!FDestOptions->IsMultiItem || FDestOptions->IsFirstItem) {
    Step("DestOptions.PrepareConvert");
    FDestOptions->PrepareConvert();
    Step("DestOptions.DataWriter");
  }
  // For the later items of a set the writer of the first item stays in use.
  FDataWriter = FDestOptions->GetDataWriter();
  if (FDataWriter)
    FDataWriter->SetSourceReader(FSourceOptions->DataReader());
  Step("ConfigDataReaderWithConvertRowsSelectOptions");
  ApplyRowsSelect();
  if (FDataWriter && FDataWriter->NeedsInitBySourceTableStruct()) {
    Step("FDataWriter.InitBySourceTableStruct");
    FDataWriter->InitBySourceTableStruct(FSourceOptions->TableStruct());
  }
  // Fields left at "Auto Detect" get their format from the source's sample rows, for one
  // file as for a set (whose later files find the formats settled by the first).
  if (FDataWriter && (FIsMultiItem ? FDataWriter->NeedsSourceSample()
                                   : FDataWriter->NeedsSourceSampleForOneFile())) {
    Step("FDataWriter.ReadSourceSample");
    FDataWriter->ReadSourceSample(FSourceOptions->SampleRows());
  }
  TLogger& global = TLog::GetLogger("Global");
  std::string text;
  FSourceOptions->GetDescription(text);
  global.Debug(text);
  FDestOptions->GetDescription(text);
  global.Debug(text);
  global.Debug(FDataReader->GetInfo());
  if (FDataWriter)
    global.Debug(FDataWriter->GetWriterInfo());
}

void TConvertItem::ApplyRowsSelect() {
  if (!FRowsSelectOptions->IsPart())
    return;
  // The source's row count is checked before the window is made, so a skip that leaves nothing
  // raises here.
  const std::int64_t total = FDataReader->RowCount();
  TPartRowDataReader::CheckSkipRows(FRowsSelectOptions->SkipRows, total);
  // The window's start is one-based: SkipRows 10 makes it begin at row 11. The skip is widened to
  // 64 bits before adding 1.
  FRowWindow = std::make_unique<TPartRowDataReader>(
      FDataReader, std::int64_t{FRowsSelectOptions->SkipRows} + 1, FRowsSelectOptions->MaxRows());
  // FRowWindow owns the window, which stays alive until the next Prepare resets it.
  FDataReader = FRowWindow.get();
}

void TConvertItem::DoAfterDataReaderOpen() {
  const std::string reason = FDataReader->NoDataReason();
  if (!reason.empty())
    throw ELumbrixError(reason);
  // The bad-row file takes its name and columns from the reader actually used, window included.
  FBadFileCreator.SetReader(FDataReader);
  CheckColumnCount();
}

void TConvertItem::CheckColumnCount() {
  const int readCount = FDataReader->ColumnCount();
  // With no writer the count is 0, so any source with columns fails the check.
  const int writeCount = FDataWriter ? static_cast<int>(FDataWriter->GetFieldNames().size()) : 0;
  if (writeCount >= readCount)
    return;
  // snprintf cuts the message to 255 characters.
  char text[256];
  std::snprintf(text, sizeof text,
                "ReadColumnCount: %d > WriteColumnCount: %d, SourceOptions.SelectedColumnCount: "
                "%d, SourceOptions.OriginColumnCount: %d. ",
                readCount, writeCount, FSourceOptions->GetSelectedColumnCount(),
                FSourceOptions->GetSourceColumnCount());
  throw ELumbrixError(text);
}

}  // namespace lumbrix
