/*
 * Runs a convert session item by item through one grid data converter. Execute binds the outputers
 * to the converter's status, ConvertAll loops over the items, and ConvertItem configures, converts
 * and sorts each item into the succeeded or failed lists. After the loop, the converter's open
 * writer work is finished, and the source set's after-convert step may move items from succeeded
 * to failed. A summary and the batch totals follow. SetSession must come before Execute, because
 * without a convert session Execute fails and returns false. Stop sets a flag that is read between
 * items and also stops the converter in the middle of an item.
 */
#include "session/ConvertSessionExecutor.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/RunContext.h"
#include "base/SafeFile.h"
#include "base/StrUtils.h"
#include "base/UserFolders.h"
#include "session/BadFileCreator.h"
#include "session/BatchOutputer.h"
#include "session/ConvertSession.h"
#include "session/Outputer.h"

namespace lumbrix {

namespace {

TLogger& Global() {
  return TLog::GetLogger("Global");
}

// Text up to the first CR or LF: "a\r\nb" gives "a", and text with neither is returned whole,
// because npos takes the rest.
std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

TConvertSessionExecutor::TConvertSessionExecutor()
    : FConverter(std::make_unique<TGridDataConverter>()) {}

// Unhooks the outputers' handlers from the converter's status, so that nothing raised on the
// status reaches them after this executor is gone.
TConvertSessionExecutor::~TConvertSessionExecutor() {
  FConverter->GetStatus().ClearEvents();
}

void TConvertSessionExecutor::SetSession(TTaskSession* session) {
  TSessionExecutor::SetSession(session);
  // A session of another kind leaves FConvertSession null, so the converter gets no convert item
  // and Execute reports the error.
  FConvertSession = dynamic_cast<TConvertSession*>(session);
  FConverter->SetConvertItem(FConvertSession ? &FConvertSession->GetConvertItem() : nullptr);
}

bool TConvertSessionExecutor::Execute() {
  if (RunContext().Interactive)
    DumpSession();
  bool result = false;
  try {
    if (!FConvertSession)
      throw ELumbrixError("No convert session to execute");
    FItemCount = FConvertSession->GetItemCount();
    // The batch outputer learns the item count before any item is reported.
    if (FBatchOutputer) {
      FBatchOutputer->StartBatch();
      FBatchOutputer->SetItemCount(FItemCount);
    }
    // Only a convert outputer observes the status events; any other outputer still receives the
    // text lines through Output.
    FConvertOutputer = dynamic_cast<TConvertOutputer*>(FOutputer);
    if (FConvertOutputer) {
      FConvertOutputer->SetStatus(&FConverter->GetStatus());
      FConvertOutputer->BindStatus();
    }
    ConvertAll();
    result = true;
  } catch (const std::exception& e) {
    // Closes any writer work left open when the error escaped, as ConvertAll does on its normal
    // path.
    FConverter->FinishOpenWork();
    if (FOutputer) {
      try {
        FOutputer->Output(e.what());
      } catch (const std::exception&) {
        // The log file itself failed; the Error line below still records the cause.
      }
    }
    Global().Error(std::string("In TConvertSessionExecutor.Execute, ") + e.what());
  }
  TExceptionStat::ShowIfAny("Convert Has Exception.");
  return result;
}

void TConvertSessionExecutor::DumpSession() {
  const std::string file =
      GetAppDataFolder("Lumbrix") + "recent." + (FSession ? FSession->DefaultExt() : "");
  // The dump holds the session's logon, its password too: private, and never through a link.
  const int created = OpenOutputFile(file, TOutputOpen::Truncate, 0600);
  // A failure to create the dump is only logged; the dump is for debugging and never stops the
  // run.
  if (created < 0) {
    Global().Debug("Cannot create template session file \"" + file +
                   "\": " + OutputFileErrorText(errno));
    return;
  }
  ::close(created);
  try {
    FSession->SaveModels(file);
    Global().Debug(ReadFileText(file));
  } catch (const std::exception& e) {
    Global().Debug(std::string("Cannot dump session file: ") + e.what());
  }
}

void TConvertSessionExecutor::Output(const std::string& text) {
  if (FOutputer)
    FOutputer->Output(text);
  Global().Debug(text);
}

void TConvertSessionExecutor::ConvertAll() {
  // The item word is chosen by the source type and appears in the summary lines.
  const std::string itemWord = TConvertSessionObjectFactory::GetItemTypeWord(
      FConvertSession->SourceSetOptions().SourceType());
  FTotalRows = 0;
  FFailed.clear();
  FSucceeded.clear();
  FFailures.clear();
  Output("Start Convert");
  // Counts the items the loop started; it is smaller than FItemCount when a stop ended the loop
  // early.
  int reached = 0;
  for (int i = 0; i < FItemCount && !FStopRequested; ++i) {
    ++reached;
    ConvertItem(i, itemWord);
  }
  // A set that stopped or failed before its last item still has its writer's work open.
  FConverter->FinishOpenWork();
  // Cleared after the loop, so the next run is not stopped before its first item.
  FStopRequested = false;
  // Before the summary, so that it counts a file that could not be moved: left in place, it
  // would be imported again by the next run.
  AfterConvertItems();
  Output("Total Convert Records: " + std::to_string(FTotalRows));
  Output("End Convert");
  OutputSummary(itemWord, reached);
  if (FBatchOutputer)
    FBatchOutputer->EndBatch(FTotalRows);
}

// The source set's after-convert step receives the succeeded labels. Each failure it reports moves
// that label from FSucceeded to FFailed and adds a failure entry.
void TConvertSessionExecutor::AfterConvertItems() {
  for (const TAfterConvertFailure& failure :
       FConvertSession->SourceSetOptions().AfterConvert(FSucceeded)) {
    const auto succeeded = std::find(FSucceeded.begin(), FSucceeded.end(), failure.Item);
    if (succeeded != FSucceeded.end())
      FSucceeded.erase(succeeded);
    FFailed.push_back(failure.Item);
    FFailures.push_back({failure.Item, failure.Message});
    Output(failure.Message);
    Global().Error(failure.Message);
  }
}

// The source name of the current item, as set by ConfigOne; an empty name gives "Item on index: 3"
// for index 3.
std::string TConvertSessionExecutor::ItemLabel(int index) const {
  std::string label;
  FConvertSession->SourceSetOptions().GetSourceOptions().GetSourceName(label);
  return label.empty() ? "Item on index: " + std::to_string(index) : label;
}

// Each item ends in exactly one of FFailed or FSucceeded: a ConfigOne failure, a converter
// failure, or a finished run that is either partly done or successful.
void TConvertSessionExecutor::ConvertItem(int index, const std::string& /*itemWord*/) {
  TConvertStatus& status = FConverter->GetStatus();
  // The status object is shared by all items, so its counters are reset for each one.
  status.ConvertedRows = 0;
  status.ErrorCount = 0;
  std::string label;
  try {
    FConvertSession->ConfigOne(index);
    label = ItemLabel(index);
  } catch (const std::exception& e) {
    label = ItemLabel(index);
    HandleItemError(e, "ConvertSession.ConfigOne(" + std::to_string(index) + ")", label);
    FFailed.push_back(label);
    return;
  }
  // When every earlier item of a set failed before writing, this item starts the writer's
  // work (and empties the table in replace mode) instead of the first.
  TDestOptions& dest = FConvertSession->DestSetOptions().GetDestOptions();
  if (dest.IsMultiItem && !FConverter->HasOpenWork())
    dest.IsFirstItem = true;
  // When the item is not ready, the converter is skipped but AfterConvertOne still runs. The item
  // is then judged by the zeroed counters, so it counts as Success with 0 rows unless the
  // converter reports a stop.
  if (FConvertSession->IsReady()) {
    try {
      FConverter->Execute();
    } catch (const std::exception& e) {
      // The converter's current step is preferred to the exception text in the debug line;
      // snprintf cuts that line to 511 characters.
      const std::string reason =
          FConverter->CurrentStep().empty() ? std::string(e.what()) : FConverter->CurrentStep();
      char text[512];
      std::snprintf(text, sizeof text, "MaybeExceptReason: %s , DataIndex: %lld. ", reason.c_str(),
                    static_cast<long long>(FConverter->DataIndex()));
      Global().Debug(text);
      // Rows written before the failure were committed with the writer's work.
      FTotalRows += status.ConvertedRows;
      HandleItemError(e, "GridDataConverter.Execute", label);
      FFailed.push_back(label);
      // The later files would each fail on their first row: the set ends here, with the
      // database's message above.
      if (FConverter->WriterConnectionLost())
        FStopRequested = true;
      return;
    }
  }
  try {
    // A failure here is only logged at debug level and does not change the item's outcome.
    FConvertSession->AfterConvertOne(index);
  } catch (const std::exception& e) {
    Global().Debug("ConvertSession.AfterConvertOne(" + std::to_string(index) + "): " + e.what());
  }
  FTotalRows += status.ConvertedRows;
  // Rows the converter could not convert, or a stop, make the item partly done: it counts as
  // failed, with PartlyReason as its failure line.
  if (FConverter->IsStopped() || status.ErrorCount > 0) {
    FFailed.push_back(label);
    FFailures.push_back({label, PartlyReason()});
    ReportItem("Partly", true);
  } else {
    FSucceeded.push_back(label);
    ReportItem("Success", true);
  }
}

// With 120 rows written, 3 errors and a bad file holding rows, this gives "120 records written, 3
// rows can not convert. Please see the Bad File: name." where name is the bad file's name.
std::string TConvertSessionExecutor::PartlyReason() const {
  const TConvertStatus& status = FConverter->GetStatus();
  std::string text = std::to_string(status.ConvertedRows) + " records written";
  if (status.ErrorCount > 0)
    text += ", " + std::to_string(status.ErrorCount) + " rows can not convert";
  if (FConverter->IsStopped())
    text += ", stopped";
  const TBadFileCreator& badFile = FConvertSession->GetConvertItem().GetBadFileCreator();
  if (badFile.HasRows())
    text += ". Please see the Bad File: " + badFile.FileName();
  return text + ".";
}

void TConvertSessionExecutor::HandleItemError(const std::exception& error, const std::string& where,
                                              const std::string& label) {
  const std::string message = error.what();
  // Only the first line goes into Failures; the whole message goes to the output and the error
  // log.
  FFailures.push_back({label, FirstLine(message)});
  Output("Convert Failed");
  Output("ConvertSessionExecutor.Convert " + where + " Exception");
  Output(message);
  // The message is compared after trimming, and a hint is added for this one error text.
  if (Trim(message) == "I/O error 32")
    Output("Please close data file if it is opened in other application.");
  // A row count is reported only when some rows were written before the failure.
  ReportItem("Failed", FConverter->GetStatus().ConvertedRows > 0);
  Global().Error("In " + where + ", " + message);
}

// Fills the batch outputer's row for the current item: source, status, an optional row count and
// the destination.
void TConvertSessionExecutor::ReportItem(const std::string& status, bool withRows) {
  if (!FBatchOutputer)
    return;
  std::string text;
  FConvertSession->GetItemSourceName(text);
  FBatchOutputer->SetItemSource(text);
  FBatchOutputer->SetItemStatus(status);
  if (withRows)
    FBatchOutputer->SetItemRows(FConverter->GetStatus().ConvertedRows);
  FConvertSession->GetItemDestName(text);
  FBatchOutputer->SetItemDest(text);
}

void TConvertSessionExecutor::OutputSummary(const std::string& itemWord, int reached) {
  // A run of at most one item gets no summary. With 5 items, 4 reached and 1 failed, the lines
  // read Total 5, Converted 4, Succeeded 3, Failed (partly) 1, then the failed labels.
  if (FItemCount <= 1)
    return;
  const int failed = FailedCount();
  Output("Total " + std::to_string(FItemCount) + " " + itemWord);
  Output("Converted " + std::to_string(reached) + " " + itemWord);
  Output("Succeeded " + std::to_string(reached - failed) + " " + itemWord);
  Output("Failed (partly) " + std::to_string(failed) + " " + itemWord);
  if (failed == 0)
    return;
  Output("Failed (partly) " + itemWord + ":");
  for (const std::string& label : FFailed)
    Output(label);
}

// The flag ends ConvertAll's loop before the next item, and the converter call stops the current
// item.
void TConvertSessionExecutor::Stop() {
  FStopRequested = true;
  FConverter->Stop();
  // Rows written on another thread may still be on their way: their errors come before the
  // line, as when every row is written at once.
  FConverter->SettleKeptRows();
  Output("Stopped");
}

void RegisterConvertSessionExecutor() {
  // The creator ignores the file name and makes a fresh executor on each call.
  TConvertSessionObjectFactory::SetExecutorCreator(
      [](const std::string& /*fileName*/) -> std::unique_ptr<TSessionExecutor> {
        return std::make_unique<TConvertSessionExecutor>();
      });
}

}  // namespace lumbrix
