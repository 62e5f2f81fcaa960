#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "session/ConvertStatus.h"
#include "session/DataWriter.h"

namespace lumbrix {

class TBadFileCreator;
class TConvertItem;
class TDataReader;
class TDataWriter;
class ERecordReadError;

// A row loop with stop, error-limit and progress handling. Subclasses supply the rows.
// Main thread only; Stop may be called from inside the message processing between rows.
class TIterativeConverter {
 public:
  // Lets the user-interface library process pending messages between rows (the stop button
  // is served there). Left empty by the command line. Called at most every kPumpIntervalMs.
  // Installed by InstallUserInterface.
  using TProcessMessagesHook = std::function<void()>;
  static void SetProcessMessagesHook(TProcessMessagesHook hook);
  static constexpr double kPumpIntervalMs = 30;

  TIterativeConverter();
  virtual ~TIterativeConverter();
  TIterativeConverter(const TIterativeConverter&) = delete;
  TIterativeConverter& operator=(const TIterativeConverter&) = delete;

  // True, or raises what a step raised (after Cleanup).
  bool Execute();
  void Stop() { FStopRequested = true; }
  bool IsStopped() const { return FStopRequested; }
  TConvertStatus& GetStatus() { return FStatus; }
  // The loop step in progress, or the one that failed.
  const std::string& CurrentStep() const { return FCurrentStep; }
  // Rows passed through the loop in the current item.
  std::int64_t DataIndex() const { return FDataIndex; }

 protected:
  virtual void Init() {}
  virtual void StartConvert();
  virtual void EndConvert();
  virtual void Cleanup() {}
  virtual bool HasNext() = 0;
  virtual void Next() = 0;
  virtual void ConvertOneRecord() = 0;
  virtual bool IsTotalUnknown() { return FStatus.TotalRows == -1; }
  virtual void CalcTotalRows() = 0;
  virtual std::int64_t GetRowIndex() = 0;
  // After a failure past StartConvert: whatever was written must not be left behind
  // half-done. The status then still shows the rows written so far.
  virtual void AbortConvert() {}

  bool ShouldStop();
  bool ErrorLimitExceeded() const;
  void ReportErrorLimit();
  void ConvertLoop();
  void DoAfterConvertOneRecord();
  void ProcessMessages();
  void EndStatus();

  bool FStopRequested = false;
  int FMaxErrors = 0;
  TConvertStatus FStatus;
  int FLoggedErrorCount = 0;
  std::int64_t FDataIndex = 0;
  // Rows read but never written nor counted as errors: a writer that sends rows together
  // learns that the error limit is exceeded only after rows past the failing one were read.
  std::int64_t FDroppedRows = 0;
  bool FErrorLimitReported = false;
  std::string FCurrentStep;

 private:
  double FLastPumpTick = 0;
};

// The row loop over the convert item's reader and writer, with per-row error capture and
// the bad-row file. Neither the item nor its reader, writer and bad-row file are owned.
//
// A writer that keeps rows to send them together (DefersWrites) reports their outcome later;
// the converter keeps what it needs to report each kept row (its position and values) and
// sends the kept rows before it records any other error, so that errors, bad-row lines and
// the error limit come in the order of the rows, as when every row is written at once.
class TGridDataConverter : public TIterativeConverter, private TWriteOutcomeSink {
 public:
  void SetConvertItem(TConvertItem* item) { FConvertItem = item; }

  // Ends the writer's work when it is still open: a file set that stopped or failed before
  // its last item would otherwise leave its transaction to be decided at exit.
  void FinishOpenWork();
  // True between the writer's BeforeWork and its AfterWork.
  bool HasOpenWork() const { return FOpenWorkWriter != nullptr; }
  // The last item failed because the writer's connection is gone.
  bool WriterConnectionLost() const { return FWriterConnectionLost; }
  // Between rows (a stop request from the message processing): lets the writer report every
  // row handed over so far, so that what is reported next comes after their errors. A
  // failure that ends the work is raised from the loop's next step.
  void SettleKeptRows();

 protected:
  void Init() override;
  void StartConvert() override;
  void EndConvert() override;
  void Cleanup() override;
  bool HasNext() override;
  void Next() override;
  void ConvertOneRecord() override;
  bool IsTotalUnknown() override;
  void CalcTotalRows() override;
  std::int64_t GetRowIndex() override;
  void AbortConvert() override;

 private:
  bool IsFirstOfWork() const;
  bool IsLastOfWork() const;
  void EndWriterWork();
  // Takes the rows of the open transaction off the converted count when it did not commit.
  void UncountUncommittedRows();
  // Runs a positioning step of the reader; records that do not parse become row errors and
  // the reader moves on to the next record, until a record parses, the rows end or the error
  // limit is reached.
  template <class TStep>
  void StepOverUnparsedRecords(TStep step);
  void UnparsedRecordError(const ERecordReadError& error);
  void ReadError(const std::exception& error);
  void SetValueError(const std::exception& error, int index, std::string_view value);
  void WriteError(const std::exception& error);
  void HandleError(const std::string& text, const std::string& message);
  void HandleRowException(const std::string& message);
  // Bad rows that reached no bad-row file are gone: the run must say so.
  void ReportLostBadRows();

  bool RecordFailed(std::size_t pending, const std::exception& error) override;
  void RecordsSettled(std::size_t dropped) override;
  void FirstRecordsSettled(std::size_t count) override;
  void KeepRecord();
  // Sends the kept rows. True when a row error found now is past the error limit and must
  // not be recorded (the rows before it exceeded the limit).
  bool FlushKeptRows(bool rowError);
  // After a fatal write error: the rows of the open transaction are gone.
  void LoseUncommittedRows(const std::exception& error, bool currentRowKept);
  void RecordWriteError(const std::exception& error, const std::string& position,
                        const std::vector<std::string>* values);

  struct TKeptRecord {
    std::string Position;
    std::vector<std::string> Values;
  };
  // A ring of reused entries: FKeptCount live ones from FKeptFirst on, oldest first.
  std::vector<TKeptRecord> FKept;
  std::size_t FKeptFirst = 0;
  std::size_t FKeptCount = 0;
  TKeptRecord& KeptAt(std::size_t pending) { return FKept[(FKeptFirst + pending) % FKept.size()]; }
  void ForgetKeptRows() { FKeptFirst = FKeptCount = 0; }
  bool FPastErrorLimit = false;
  bool FWriterConnectionLost = false;
  std::exception_ptr FSettleError;

  TConvertItem* FConvertItem = nullptr;
  int FColumnCount = 0;
  TDataReader* FDataReader = nullptr;
  TDataWriter* FDataWriter = nullptr;
  TBadFileCreator* FBadFileCreator = nullptr;
  // The writer between its BeforeWork and its AfterWork.
  TDataWriter* FOpenWorkWriter = nullptr;
};

}  // namespace lumbrix
