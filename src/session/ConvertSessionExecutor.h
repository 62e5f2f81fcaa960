#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "session/IterativeConverter.h"
#include "session/SessionExecutor.h"

namespace lumbrix {

class TBatchOutputer;
class TConvertOutputer;
class TConvertSession;

// An item that did not end "Success", in one line: its label and why.
struct TItemFailure {
  std::string Item;
  std::string Message;
};

// Runs every item of a convert session through one row converter and reports each item and
// a run summary to the outputer (and, when set, to a per-item batch outputer).
class TConvertSessionExecutor : public TSessionExecutor {
 public:
  TConvertSessionExecutor();
  ~TConvertSessionExecutor() override;

  // The session must be a TConvertSession.
  void SetSession(TTaskSession* session) override;
  // True when the run completed, even with failed items; false when an error escaped the
  // item loop.
  bool Execute() override;
  void Stop() override;
  // Not owned; must outlive the run.
  void SetBatchOutputer(TBatchOutputer* outputer) { FBatchOutputer = outputer; }

  TGridDataConverter& Converter() { return *FConverter; }
  // The outcome of the last run: items that ended "Success", and those that failed or were
  // only partly written.
  int SucceededCount() const { return static_cast<int>(FSucceeded.size()); }
  int FailedCount() const { return static_cast<int>(FFailed.size()); }
  std::int64_t TotalRows() const { return FTotalRows; }
  // One entry per failed or partly written item of the last run, in run order.
  const std::vector<TItemFailure>& Failures() const { return FFailures; }

 protected:
  virtual void ConvertAll();

 private:
  void DumpSession();
  void Output(const std::string& text);
  void ConvertItem(int index, const std::string& itemWord);
  void HandleItemError(const std::exception& error, const std::string& where,
                       const std::string& label);
  void ReportItem(const std::string& status, bool withRows);
  std::string ItemLabel(int index) const;
  // Why an item that ran to its end is only partly written.
  std::string PartlyReason() const;
  // The step after the run (moving imported files); an item whose step failed counts as
  // partly done.
  void AfterConvertItems();
  void OutputSummary(const std::string& itemWord, int reached);

  TConvertSession* FConvertSession = nullptr;
  std::unique_ptr<TGridDataConverter> FConverter;
  TConvertOutputer* FConvertOutputer = nullptr;
  TBatchOutputer* FBatchOutputer = nullptr;
  int FItemCount = 0;
  std::int64_t FTotalRows = 0;
  bool FStopRequested = false;
  std::vector<std::string> FFailed;
  std::vector<std::string> FSucceeded;
  std::vector<TItemFailure> FFailures;
};

// Installs the executor's creator in the session object factory; runs once at start-up.
void RegisterConvertSessionExecutor();

}  // namespace lumbrix
