/*
 * Formats elapsed times and turns a conversion run's status events into text output.
 * TConvertOutputer wires the status's five handlers to its Do methods. TLogConvertOutputer writes
 * errors, messages and the closing summary to the log file through Output.
 */
#include "session/Outputer.h"

#include <cmath>
#include <cstdio>

#include "base/Log.h"

namespace lumbrix {

std::string FormatElapsedText(double elapsedMs) {
  if (!(elapsedMs > 0))  // also catches NaN
    elapsedMs = 0;
  // For 3,725,400 ms: hours 1, rest 125,400; minutes 2, rest 5,400; seconds 5. The result is
  // "01:02:05".
  const double hours = std::floor(elapsedMs / 3600000.0);
  double rest = elapsedMs - hours * 3600000.0;
  const double minutes = std::floor(rest / 60000.0);
  rest -= minutes * 60000.0;
  // nearbyint uses the current rounding mode, which is to-nearest-even by default.
  const double seconds = std::nearbyint(rest / 1000.0);
  char buffer[64];
  // Precision 2 on an integer pads it with zeros to at least two digits; 100 hours or more prints
  // every digit.
  std::snprintf(buffer, sizeof buffer, "%.2lld:%.2lld:%.2lld", static_cast<long long>(hours),
                static_cast<long long>(minutes), static_cast<long long>(seconds));
  return buffer;
}

void TOutputer::Output(std::string_view text) {
  if (!FLogFile.empty())
    AppendLogLine(FLogFile, text);
}

// Replaces whatever handlers the status had; without a status nothing is bound.
void TConvertOutputer::BindStatus() {
  if (!FStatus)
    return;
  FStatus->OnError = [this](TConvertStatus& s) { DoError(s); };
  FStatus->OnMessage = [this](TConvertStatus& s) { DoMessage(s); };
  FStatus->OnStart = [this](TConvertStatus& s) { DoStart(s); };
  FStatus->OnEnd = [this](TConvertStatus& s) { DoEnd(s); };
  FStatus->OnProgress = [this](TConvertStatus& s) { DoProgress(s); };
}

void TConvertOutputer::UnbindStatus() {
  if (FStatus)
    FStatus->ClearEvents();
}

std::string TLogConvertOutputer::EndText(const TConvertStatus& status, double elapsedMs) {
  std::string text = std::to_string(status.ConvertedRows) + " records" +
                     "    Elapsed: " + FormatElapsedText(elapsedMs);
  // The error sentence appears only when some rows failed.
  if (status.ErrorCount > 0)
    text += ".  " + std::to_string(status.ErrorCount) + " rows can not convert.";
  return text;
}

void TLogConvertOutputer::DoError(TConvertStatus& status) {
  Output(status.LastError);
}

void TLogConvertOutputer::DoMessage(TConvertStatus& status) {
  Output(status.StatusMessage);
}

void TLogConvertOutputer::DoStart(TConvertStatus& /*status*/) {}

void TLogConvertOutputer::DoProgress(TConvertStatus& /*status*/) {}

void TLogConvertOutputer::DoEnd(TConvertStatus& status) {
  const std::string text = EndText(status, status.GetElapsed());
  // Source and destination lines are written only when both are set.
  if (!status.SourceText.empty() && !status.DestText.empty()) {
    Output(status.SourceText);
    Output(status.DestText);
  }
  Output(text);
}

}  // namespace lumbrix
