#pragma once

#include <QString>

#include <utility>
#include <vector>

#include "ui/framework/EventSlot.h"

namespace lumbrix::ui {

// Event handlers kept under a text key (control name, full stop, event name). A key added
// twice is kept twice, and Find returns the first: disabling a view's events twice keeps the
// handlers that were set before the first time.
class TNotifyEventMap {
 public:
  void Add(const QString& key, TEventSlot::THandler handler);
  // The first handler under the key; an empty handler when the key is not there.
  TEventSlot::THandler Find(const QString& key) const;
  bool Contains(const QString& key) const;
  void Clear() { FEntries.clear(); }
  int Count() const { return static_cast<int>(FEntries.size()); }

 private:
  std::vector<std::pair<QString, TEventSlot::THandler>> FEntries;
};

}  // namespace lumbrix::ui
