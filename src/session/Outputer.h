#pragma once

#include <string>
#include <string_view>

#include "session/ConvertStatus.h"

namespace lumbrix {

// Elapsed milliseconds as "hh:mm:ss". The seconds are rounded (halves to even) after the
// whole minutes are taken off, so 59,600 ms reads "00:00:60", as the run logs always have.
std::string FormatElapsedText(double elapsedMs);

// Receives the text lines of a run. Outputers never raise on their own; a failing log file
// write raises EInOutError to the caller.
class TOutputer {
 public:
  TOutputer() = default;
  virtual ~TOutputer() = default;
  TOutputer(const TOutputer&) = delete;
  TOutputer& operator=(const TOutputer&) = delete;

  virtual void BindStatus() = 0;
  virtual void Clear() {}
  // Appends Text as one timestamped line to the log file, when one is set.
  virtual void Output(std::string_view text);

  // An empty name means no log file.
  void SetLogFile(std::string fileName) { FLogFile = std::move(fileName); }
  const std::string& LogFile() const { return FLogFile; }

 protected:
  std::string FLogFile;
};

// An outputer that follows the converter's status through its five events.
class TConvertOutputer : public TOutputer {
 public:
  // The status is not owned. Once bound, it calls back into this outputer, so the outputer
  // must live as long as the status can raise events, or be unbound first.
  void SetStatus(TConvertStatus* status) { FStatus = status; }
  TConvertStatus* Status() const { return FStatus; }

  void BindStatus() override;
  void UnbindStatus();

 protected:
  virtual void DoError(TConvertStatus& status) = 0;
  virtual void DoMessage(TConvertStatus& status) = 0;
  virtual void DoStart(TConvertStatus& status) = 0;
  virtual void DoEnd(TConvertStatus& status) = 0;
  virtual void DoProgress(TConvertStatus& status) = 0;

  TConvertStatus* FStatus = nullptr;
};

// The outputer of command-line runs: every line goes to the log file.
class TLogConvertOutputer : public TConvertOutputer {
 public:
  // The closing line of an item, for example
  // "1231 records    Elapsed: 00:00:04.  3 rows can not convert.".
  static std::string EndText(const TConvertStatus& status, double elapsedMs);

 protected:
  void DoError(TConvertStatus& status) override;
  void DoMessage(TConvertStatus& status) override;
  void DoStart(TConvertStatus& status) override;
  void DoEnd(TConvertStatus& status) override;
  void DoProgress(TConvertStatus& status) override;
};

}  // namespace lumbrix
