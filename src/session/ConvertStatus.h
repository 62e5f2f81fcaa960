#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/TickClock.h"

namespace lumbrix {

// The counters of one item's conversion and the five events the outputers observe. The
// converter owns the status; observers assign the handlers (one observer at a time).
class TConvertStatus {
 public:
  using TStatusEvent = std::function<void(TConvertStatus& status)>;

  // Milliseconds since StartTick.
  double GetElapsed() const { return GetTickMs() - StartTick; }

  // Each raises its event when a handler is assigned.
  void DoError() { Raise(OnError); }
  void DoMessage() { Raise(OnMessage); }
  void DoStart() { Raise(OnStart); }
  void DoEnd() { Raise(OnEnd); }
  void DoProgress() { Raise(OnProgress); }

  // Empties the handlers, so that an observer that goes away is no longer reached.
  void ClearEvents();

  std::int64_t TotalRows = 0;  // -1 when the reader cannot tell
  std::int64_t ConvertedRows = 0;
  std::int64_t ErrorCount = 0;
  double StartTick = 0;  // milliseconds, see GetTickMs
  double EndTick = 0;
  std::string StatusMessage;
  std::string LastError;
  std::string SourceText;  // one-line description of the reader
  std::string DestText;    // one-line description of the writer

  TStatusEvent OnError;
  TStatusEvent OnMessage;
  TStatusEvent OnStart;
  TStatusEvent OnEnd;
  TStatusEvent OnProgress;

 private:
  void Raise(const TStatusEvent& event) {
    if (event)
      event(*this);
  }
};

}  // namespace lumbrix
