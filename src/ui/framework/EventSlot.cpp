/*
 * A slot object is found again by its object name under its control, and it calls its stored
 * handler with that control as the sender.
 */
#include "ui/framework/EventSlot.h"

#include "ui/main/ErrorDisplay.h"

namespace lumbrix::ui {

namespace {

QString SlotObjectName(const QString& eventName) {
  return "__event_" + eventName;
}

}  // namespace

TEventSlot::TEventSlot(QObject* control, const QString& eventName)
    : QObject(control), FEventName(eventName) {
  // Find looks up this name among the control's direct children.
  setObjectName(SlotObjectName(eventName));
}

TEventSlot* TEventSlot::Find(QObject* control, const QString& eventName) {
  if (control == nullptr)
    return nullptr;
  return control->findChild<TEventSlot*>(SlotObjectName(eventName), Qt::FindDirectChildrenOnly);
}

void TEventSlot::Fire() {
  if (!FHandler)
    return;
  // A copy: the handler may replace itself while it runs.
  const THandler handler = FHandler;
  QObject* control = parent();
  RunGuarded(nullptr, [&handler, control] { handler(control); });
}

}  // namespace lumbrix::ui
