/*
 * Keeps the view's registered control events. On request it moves their handlers off the controls'
 * event slots into a saved map, and later puts them back.
 */
#include "ui/framework/DataConvertView.h"

namespace lumbrix::ui {

TDataConvertView::~TDataConvertView() = default;

QString TDataConvertView::EventKey(const QObject* control, const QString& eventName) {
  return control->objectName() + "." + eventName;
}

void TDataConvertView::RegisterEvent(QObject* control, const QString& eventName) {
  FEventControls.push_back({EventKey(control, eventName), control, eventName});
}

void TDataConvertView::DisableEvents() {
  for (const TRegisteredEvent& event : FEventControls) {
    TEventSlot* slot = TEventSlot::Find(event.Control, event.EventName);
    // An event that was registered but never hooked has no slot, so it is skipped and nothing is
    // saved for it.
    if (slot == nullptr)
      continue;
    FSavedEvents.Add(event.Key, slot->Handler());
    slot->SetHandler({});
  }
  FEventsDisabled = true;
}

void TDataConvertView::EnableEvents() {
  for (const TRegisteredEvent& event : FEventControls) {
    TEventSlot* slot = TEventSlot::Find(event.Control, event.EventName);
    // Only keys saved by DisableEvents are restored; a slot hooked while events were off keeps
    // whatever handler it has.
    if (slot != nullptr && FSavedEvents.Contains(event.Key))
      slot->SetHandler(FSavedEvents.Find(event.Key));
  }
  // What was put back is live again; a later DisableEvents saves afresh.
  FSavedEvents.Clear();
  FEventsDisabled = false;
}

void TDataConvertView::DoChange(QObject* sender) {
  if (FOnChange)
    FOnChange(sender);
}

}  // namespace lumbrix::ui
