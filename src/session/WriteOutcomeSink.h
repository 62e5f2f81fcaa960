#pragma once

#include <cstddef>
#include <exception>

namespace lumbrix {

// Told by a writer that keeps records after their Write and sends them together how those
// records fared. Records are counted from 0 over those taken since the last report ended.
class TWriteOutcomeSink {
 public:
  virtual ~TWriteOutcomeSink() = default;
  // Record `pending` was not written. False when no later record may be written (the error
  // limit is exceeded): the writer then drops the records after it unsent.
  virtual bool RecordFailed(std::size_t pending, const std::exception& error) = 0;
  // Every record taken so far is written or failed, except the last `dropped` ones, which
  // were dropped unsent.
  virtual void RecordsSettled(std::size_t dropped) = 0;
  // The first `count` records taken since the last report are written or failed; the records
  // after them still wait. The report ends there: records are counted from 0 after them. A
  // writer that sends records on another thread tells this while it takes further records;
  // a sink that keeps nothing per record may leave it as it is.
  virtual void FirstRecordsSettled(std::size_t /*count*/) {}
};

}  // namespace lumbrix
