#pragma once

#include "base/RttiUtil.h"

namespace lumbrix {

class TOutputer;
class TTaskSession;

// Runs a session and reports to an outputer; neither is owned, both must outlive the run.
class TSessionExecutor : public TObject {
 public:
  virtual void SetSession(TTaskSession* session) { FSession = session; }
  // True when the run succeeded.
  virtual bool Execute() = 0;
  virtual void Stop() = 0;
  void SetOutputer(TOutputer* outputer) { FOutputer = outputer; }

 protected:
  TTaskSession* FSession = nullptr;
  TOutputer* FOutputer = nullptr;
};

}  // namespace lumbrix
