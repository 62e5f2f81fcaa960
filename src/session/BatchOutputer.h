#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumbrix {

// The per-item report of a file set: the executor names each item's source, status
// ("Success", "Partly", "Failed"), row count and destination as the items finish.
class TBatchOutputer {
 public:
  TBatchOutputer() = default;
  virtual ~TBatchOutputer() = default;
  TBatchOutputer(const TBatchOutputer&) = delete;
  TBatchOutputer& operator=(const TBatchOutputer&) = delete;

  virtual void SetItemSource(std::string_view name) = 0;
  virtual void SetItemStatus(std::string_view status) = 0;
  virtual void SetItemRows(std::int64_t count) = 0;
  virtual void SetItemDest(std::string_view name) = 0;
  virtual void StartBatch() = 0;
  virtual void SetItemCount(int count) = 0;
  virtual void EndBatch(std::int64_t totalRows) = 0;
  // A free-form line about the current item; no caller uses it yet.
  virtual void AddMessage(std::string_view /*text*/) {}
};

}  // namespace lumbrix
