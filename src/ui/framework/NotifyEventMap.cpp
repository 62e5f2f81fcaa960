/*
 * A small ordered list of key and handler pairs, searched linearly from the front.
 */
#include "ui/framework/NotifyEventMap.h"

namespace lumbrix::ui {

void TNotifyEventMap::Add(const QString& key, TEventSlot::THandler handler) {
  FEntries.emplace_back(key, std::move(handler));
}

TEventSlot::THandler TNotifyEventMap::Find(const QString& key) const {
  for (const auto& [entryKey, handler] : FEntries)
    if (entryKey == key)
      return handler;
  // An empty handler, so a caller that sets it clears the slot.
  return {};
}

bool TNotifyEventMap::Contains(const QString& key) const {
  for (const auto& entry : FEntries)
    if (entry.first == key)
      return true;
  return false;
}

}  // namespace lumbrix::ui
