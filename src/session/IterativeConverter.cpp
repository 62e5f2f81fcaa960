#include "session/IterativeConverter.h"

#include <algorithm>
#include <utility>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/StrUtils.h"
#include "session/BadFileCreator.h"
#include "session/ConvertItem.h"
#include "session/DataWriter.h"
#include "session/RecordWriteError.h"
#include "source/reader/DataReader.h"

namespace lumbrix {

namespace {

TIterativeConverter::TProcessMessagesHook gProcessMessages;

TLogger& Global() {
  return TLog::GetLogger("Global");
}

// Up to the first line break: the parser's own text without the line note.
std::string FirstLine(const std::string& text) {
  const std::size_t end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

void TIterativeConverter::SetProcessMessagesHook(TProcessMessagesHook hook) {
  gProcessMessages = std::move(hook);
}

TIterativeConverter::TIterativeConverter() = default;
TIterativeConverter::~TIterativeConverter() = default;

bool TIterativeConverter::Execute() {
  bool started = false;
  try {
    Init();
    StartConvert();
    started = true;
    ConvertLoop();
    EndConvert();
  } catch (...) {
    if (started) {
      try {
        AbortConvert();
      } catch (const std::exception& e) {
        Global().Error(std::string("AbortConvert: ") + e.what());
      }
    }
    Cleanup();
    throw;
  }
  Cleanup();
  return true;
}

void TIterativeConverter::StartConvert() {
  FStopRequested = false;
  FLoggedErrorCount = 0;
  CalcTotalRows();
  FDroppedRows = 0;
  FErrorLimitReported = false;
  FStatus.ConvertedRows = 0;
  FStatus.ErrorCount = 0;
  FStatus.StatusMessage.clear();
  FStatus.LastError.clear();
  FStatus.StartTick = GetTickMs();
  FStatus.DoStart();
}

void TIterativeConverter::EndConvert() {
  if (!FStopRequested && FStatus.ErrorCount == 0 && FStatus.ConvertedRows != FStatus.TotalRows)
    FStatus.TotalRows = FStatus.ConvertedRows;
  EndStatus();
}

void TIterativeConverter::EndStatus() {
  FStatus.EndTick = GetTickMs();
  FStatus.DoEnd();
}

bool TIterativeConverter::ErrorLimitExceeded() const {
  return FMaxErrors > 0 && FStatus.ErrorCount > FMaxErrors;
}

bool TIterativeConverter::ShouldStop() {
  if (FStopRequested)
    return true;
  if (ErrorLimitExceeded()) {
    ReportErrorLimit();
    return true;
  }
  return !IsTotalUnknown() && FStatus.TotalRows < GetRowIndex();
}

void TIterativeConverter::ReportErrorLimit() {
  FErrorLimitReported = true;
  FStatus.StatusMessage = "Maxinum error count (" + std::to_string(FMaxErrors) + ") exceeded. ";
  Global().Info(FStatus.StatusMessage);
  FStatus.DoMessage();
}

void TIterativeConverter::ConvertLoop() {
  FDataIndex = 0;
  FCurrentStep = "HasNext";
  while (HasNext() && !ShouldStop()) {
    FCurrentStep = "ConvertOneRecord";
    ConvertOneRecord();
    FCurrentStep = "DoAfterConvertOneRecord";
    DoAfterConvertOneRecord();
    FCurrentStep = "Next";
    Next();
    ++FDataIndex;
  }
}

void TIterativeConverter::DoAfterConvertOneRecord() {
  const std::int64_t converted = GetRowIndex() - FStatus.ErrorCount - FDroppedRows;
  FStatus.ConvertedRows = converted < 0 ? 0 : converted;
  FStatus.DoProgress();
  ProcessMessages();
}

void TIterativeConverter::ProcessMessages() {
  if (!gProcessMessages)
    return;
  // A clock read per row is cheap next to a row's conversion; a pump per row is not.
  const double now = GetTickMs();
  if (now - FLastPumpTick < kPumpIntervalMs)
    return;
  FLastPumpTick = now;
  gProcessMessages();
}

void TGridDataConverter::Init() {
  Global().Debug("TGridDataConverter.Init ConvertItem.Prepare");
  FConvertItem->Prepare();
  Global().Debug("TGridDataConverter.Init DataReader");
  FDataReader = FConvertItem->GetDataReader();
  Global().Debug("TGridDataConverter.Init DataWriter");
  FDataWriter = FConvertItem->GetDataWriter();
  if (!FDataWriter)
    throw ELumbrixError("TGridDataConverter.Init: the destination has no data writer");
  Global().Debug("TGridDataConverter.Init BadFileCreator");
  FBadFileCreator = &FConvertItem->GetBadFileCreator();
  FDataWriter->SetOutcomeSink(this);
  FMaxErrors = FConvertItem->GetErrorsToAllow();
  FStatus.SourceText = FDataReader->GetDescription();
  FStatus.DestText = FDataWriter->GetDescription();
  Global().Debug("TGridDataConverter.Init DataReader.Open");
  FDataReader->Open();
  Global().Debug("TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen");
  FConvertItem->DoAfterDataReaderOpen();
  Global().Debug("TGridDataConverter.Init BadFileCreator.StartCreate");
  FBadFileCreator->StartCreate();
  FColumnCount = FDataReader->ColumnCount();
}

void TGridDataConverter::CalcTotalRows() {
  FStatus.TotalRows = FDataReader->RowCount();
  Global().Debug("CalcTotalRows: " + std::to_string(FStatus.TotalRows));
}

bool TGridDataConverter::IsFirstOfWork() const {
  const TDestOptions* dest = FConvertItem->DestOptions();
  return !dest || !dest->IsMultiItem || dest->IsFirstItem;
}

bool TGridDataConverter::IsLastOfWork() const {
  const TDestOptions* dest = FConvertItem->DestOptions();
  return !dest || !dest->IsMultiItem || dest->IsLastItem;
}

void TGridDataConverter::StartConvert() {
  TIterativeConverter::StartConvert();
  FWriterConnectionLost = false;
  FSettleError = nullptr;
  ForgetKeptRows();
  FPastErrorLimit = false;
  try {
    if (IsFirstOfWork() || FOpenWorkWriter != FDataWriter) {
      Global().Debug("TGridDataConverter.StartConvert DataWriter.BeforeWork");
      FDataWriter->BeforeWork();
      FOpenWorkWriter = FDataWriter;
    }
    Global().Debug("TGridDataConverter.StartConvert DataReader.GotoIndex");
    if (!FDataReader->IsRowCountUnknown() && FDataReader->RowCount() > 0)
      StepOverUnparsedRecords([this] { FDataReader->GotoIndex(1); });
    Global().Debug("TGridDataConverter.StartConvert Done");
  } catch (const std::exception& e) {
    HandleRowException(e.what());
    throw ELumbrixError(e.what());
  }
}

void TGridDataConverter::EndWriterWork() {
  TDataWriter* writer = FOpenWorkWriter;
  // Cleared first: a failing AfterWork is not retried by FinishOpenWork.
  FOpenWorkWriter = nullptr;
  if (writer)
    writer->AfterWork();
}

void TGridDataConverter::EndConvert() {
  // Kept rows belong to this item's bad-row file and figures, also when the work goes on.
  try {
    if (FSettleError)
      std::rethrow_exception(std::exchange(FSettleError, nullptr));
    FlushKeptRows(false);
    // Rows past the limit were read but dropped: the loop ran on to the end without saying.
    if (FPastErrorLimit && !FErrorLimitReported)
      ReportErrorLimit();
  } catch (const std::exception& e) {
    LoseUncommittedRows(e, false);
    HandleRowException(e.what());
    throw;
  }
  try {
    if (IsLastOfWork()) {
      Global().Debug("TGridDataConverter.EndConvert DataWriter.AfterWork");
      EndWriterWork();
    }
    Global().Debug("TGridDataConverter.EndConvert Done");
  } catch (const std::exception& e) {
    // The rows of the open work are lost with it; the item must not read as a success, nor
    // count rows its failed commit did not keep.
    UncountUncommittedRows();
    HandleRowException(e.what());
    throw;
  }
  ReportLostBadRows();
  if (FBadFileCreator->HasRows())
    HandleRowException("Please see the Bad File: " + FBadFileCreator->FileName() + ".");
  TIterativeConverter::EndConvert();
}

void TGridDataConverter::UncountUncommittedRows() {
  const std::int64_t kept = FStatus.ConvertedRows - FDataWriter->UncommittedRecordCount();
  FStatus.ConvertedRows = kept < 0 ? 0 : kept;
}

void TGridDataConverter::AbortConvert() {
  // Rows read before the failure are written, as they would have been one at a time.
  try {
    FlushKeptRows(false);
  } catch (const std::exception& e) {
    LoseUncommittedRows(e, false);
    HandleRowException(e.what());
  }
  // Commits what was written, as a finished item would; the later items of a file set go on
  // with the same work, so it stays open for them unless this was the last.
  if (FOpenWorkWriter && IsLastOfWork()) {
    try {
      EndWriterWork();
    } catch (const std::exception& e) {
      UncountUncommittedRows();
      HandleRowException(e.what());
    }
  }
  ReportLostBadRows();
  EndStatus();
}

void TGridDataConverter::FinishOpenWork() {
  if (!FOpenWorkWriter)
    return;
  Global().Debug("TGridDataConverter.FinishOpenWork DataWriter.AfterWork");
  try {
    EndWriterWork();
  } catch (const std::exception& e) {
    HandleRowException(e.what());
  }
}

void TGridDataConverter::Cleanup() {
  if (FBadFileCreator)
    FBadFileCreator->EndCreate();
  if (FDataReader)
    FDataReader->Close();
}

bool TGridDataConverter::HasNext() {
  return FDataReader->HasNext();
}

void TGridDataConverter::Next() {
  if (FSettleError)
    std::rethrow_exception(std::exchange(FSettleError, nullptr));
  StepOverUnparsedRecords([this] { FDataReader->Next(); });
}

void TGridDataConverter::SettleKeptRows() {
  if (FKeptCount == 0 || FSettleError)
    return;
  try {
    FlushKeptRows(false);
  } catch (...) {
    FSettleError = std::current_exception();
  }
}

template <class TStep>
void TGridDataConverter::StepOverUnparsedRecords(TStep step) {
  try {
    step();
    return;
  } catch (const ERecordReadError& e) {
    UnparsedRecordError(e);
  }
  while (FDataReader->HasNext() && !ErrorLimitExceeded() && !FStopRequested) {
    try {
      FDataReader->Next();
      return;
    } catch (const ERecordReadError& e) {
      UnparsedRecordError(e);
    }
  }
}

void TGridDataConverter::UnparsedRecordError(const ERecordReadError& error) {
  // Read after the rows before it: it comes after them, and not at all past the limit.
  if (FlushKeptRows(false))
    return;
  ++FStatus.ErrorCount;
  std::vector<std::string> values;
  if (const std::string* text = FDataReader->UnreadRecordText())
    values.push_back(*text);
  FBadFileCreator->AddBadRow(values);
  HandleError("Can not parse JSON on line " + std::to_string(error.LineNo()),
              FirstLine(error.what()));
}

bool TGridDataConverter::IsTotalUnknown() {
  return FDataReader->IsRowCountUnknown();
}

std::int64_t TGridDataConverter::GetRowIndex() {
  return FDataReader->GetRowNo();
}

void TGridDataConverter::ConvertOneRecord() {
  FDataWriter->BeginRecord();
  for (int i = 0; i < FColumnCount; ++i) {
    std::string_view value;
    try {
      value = FDataReader->FilteredValue(i);
    } catch (const std::exception& e) {
      Global().Debug("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(" +
                     std::to_string(i) + ")");
      if (FlushKeptRows(true))
        return;
      ReadError(e);
      return;
    }
    try {
      FDataWriter->SetValue(i, value);
    } catch (const std::exception& e) {
      Global().Debug("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(" +
                     std::to_string(i) + ")");
      // The value view may not outlive the writer's sending of the kept rows.
      const std::string text(value);
      if (FlushKeptRows(true))
        return;
      SetValueError(e, i, text);
      return;
    }
  }
  if (FDataWriter->DefersWrites())
    KeepRecord();
  try {
    FDataWriter->Write();
  } catch (const std::exception& e) {
    if (dynamic_cast<const ERecordWriteError*>(&e) && FDataWriter->DefersWrites()) {
      // The record's own fault, found before the writer kept it: it comes after the records
      // kept before it, as a value that does not convert does.
      --FKeptCount;
      if (FlushKeptRows(true))
        return;
    } else if (FDataWriter->IsFatalWriteError(e) || FDataWriter->DefersWrites()) {
      // The record is not at fault: the item ends here, with the database's message. The
      // records of the open transaction went with the connection and are not counted.
      LoseUncommittedRows(e, FDataWriter->DefersWrites());
      throw;
    }
    if (FStatus.ErrorCount < 20)
      Global().Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write " +
                     FDataReader->GetPositionText() + ": " + e.what());
    else if (FStatus.ErrorCount == 20)
      Global().Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20");
    WriteError(e);
  }
}

void TGridDataConverter::ReadError(const std::exception& error) {
  ++FStatus.ErrorCount;
  HandleError("Read Data Error, at: " + FDataReader->GetPositionText(), error.what());
}

void TGridDataConverter::SetValueError(const std::exception& error, int index,
                                       std::string_view value) {
  ++FStatus.ErrorCount;
  // The value view may not outlive the reader's next call.
  std::string text =
      "Set Value Error, at " + FDataReader->GetPositionText() + ", Col: " + std::to_string(index) +
      " [" + std::string(FDataReader->ColumnName(index)) + "]" + ", Value: " + std::string(value);
  FBadFileCreator->AddBadRow();
  HandleError(text, error.what());
}

void TGridDataConverter::WriteError(const std::exception& error) {
  // A record refused for one of its child rows keeps, after its values, where that row's
  // failing value is: the values alone would not show it.
  if (dynamic_cast<const ERecordWriteError*>(&error)) {
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(FColumnCount) + 1);
    for (int i = 0; i < FColumnCount; ++i)
      values.emplace_back(FDataReader->ColumnValue(i));
    values.emplace_back(FirstLine(error.what()));
    RecordWriteError(error, FDataReader->GetPositionText(), &values);
    return;
  }
  RecordWriteError(error, FDataReader->GetPositionText(), nullptr);
}

// values: the row's raw values as kept; null for the reader's current row.
void TGridDataConverter::RecordWriteError(const std::exception& error, const std::string& position,
                                          const std::vector<std::string>* values) {
  ++FStatus.ErrorCount;
  std::string text = "Write Data Error, at: " + position + "\r\n";
  for (int i = 0; i < FColumnCount; ++i) {
    const std::string value = Trim(values ? (*values)[static_cast<std::size_t>(i)]
                                          : std::string(FDataReader->ColumnValue(i)));
    text += "Col: " + std::to_string(i) + "  Value: " + value +
            "  Length: " + std::to_string(value.size()) + "\r\n";
  }
  if (values)
    FBadFileCreator->AddBadRow(*values);
  else
    FBadFileCreator->AddBadRow();
  HandleError(text, error.what());
}

void TGridDataConverter::KeepRecord() {
  if (FKeptCount == FKept.size()) {
    // Full: the oldest entry moves to the front, so that the new one goes at the end.
    std::rotate(FKept.begin(), FKept.begin() + static_cast<std::ptrdiff_t>(FKeptFirst),
                FKept.end());
    FKeptFirst = 0;
    FKept.emplace_back();
  }
  TKeptRecord& kept = KeptAt(FKeptCount++);
  kept.Position = FDataReader->GetPositionText();
  kept.Values.resize(static_cast<std::size_t>(FColumnCount));
  for (int i = 0; i < FColumnCount; ++i)
    kept.Values[static_cast<std::size_t>(i)] = FDataReader->ColumnValue(i);
}

bool TGridDataConverter::RecordFailed(std::size_t pending, const std::exception& error) {
  const TKeptRecord& kept = KeptAt(pending);
  if (FStatus.ErrorCount < 20)
    Global().Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write " + kept.Position + ": " +
                   error.what());
  else if (FStatus.ErrorCount == 20)
    Global().Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20");
  if (dynamic_cast<const ERecordWriteError*>(&error)) {
    std::vector<std::string> values = kept.Values;
    values.emplace_back(FirstLine(error.what()));
    RecordWriteError(error, kept.Position, &values);
  } else {
    RecordWriteError(error, kept.Position, &kept.Values);
  }
  // The row was counted as converted when it was read (the loop counts it again from the
  // reader's position when the report comes while it runs).
  --FStatus.ConvertedRows;
  return !ErrorLimitExceeded();
}

void TGridDataConverter::FirstRecordsSettled(std::size_t count) {
  FKeptFirst = (FKeptFirst + count) % std::max<std::size_t>(FKept.size(), 1);
  FKeptCount -= count;
}

void TGridDataConverter::RecordsSettled(std::size_t dropped) {
  ForgetKeptRows();
  if (dropped > 0) {
    FDroppedRows += static_cast<std::int64_t>(dropped);
    FStatus.ConvertedRows -= static_cast<std::int64_t>(dropped);
    FPastErrorLimit = true;
  }
}

bool TGridDataConverter::FlushKeptRows(bool rowError) {
  if (FKeptCount > 0) {
    try {
      FDataWriter->FlushWrites();
    } catch (const std::exception& e) {
      // Fatal to the work, wherever the rows are sent from: the open transaction's rows are
      // gone, and no later flush may find them kept.
      LoseUncommittedRows(e, false);
      throw;
    }
  }
  if (!FPastErrorLimit && !(rowError && ErrorLimitExceeded()))
    return false;
  if (rowError) {
    // One row at a time, the loop would have stopped before this row.
    ++FDroppedRows;
    FPastErrorLimit = true;
  }
  return true;
}

void TGridDataConverter::LoseUncommittedRows(const std::exception& error, bool currentRowKept) {
  FWriterConnectionLost = FDataWriter->IsConnectionLostError(error);
  // The row being written is among the writer's uncommitted ones, or was counted off when
  // it failed, but the loop has not counted it yet.
  if (currentRowKept)
    ++FStatus.ConvertedRows;
  ForgetKeptRows();
  UncountUncommittedRows();
  FDataWriter->RollbackUncommitted();
}

void TGridDataConverter::HandleError(const std::string& text, const std::string& message) {
  FStatus.LastError = text + "\r\n" + message;
  FStatus.DoError();
  if (FLoggedErrorCount < 5) {
    ++FLoggedErrorCount;
    Global().Error(message);
  }
}

void TGridDataConverter::ReportLostBadRows() {
  if (!FBadFileCreator || FBadFileCreator->LostRowCount() == 0)
    return;
  const std::string count = std::to_string(FBadFileCreator->LostRowCount());
  FStatus.LastError = FBadFileCreator->LostRowsError() + "\r\n" + count +
                      " rows that can not convert are not in a bad file.";
  FStatus.DoError();
  Global().Error(FStatus.LastError);
}

void TGridDataConverter::HandleRowException(const std::string& message) {
  FStatus.LastError =
      "On record index " + std::to_string(FDataReader ? GetRowIndex() : 0) + ", " + message;
  FStatus.DoError();
  Global().Error(message);
}

}  // namespace lumbrix
