#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

#include "ui/framework/EventSlot.h"
#include "ui/framework/NotifyEventMap.h"

namespace lumbrix::ui {

// Base of the views: a set of controls of one page area whose events come out as one change
// notification. The events that loading values would fire are registered, so the controller
// can silence them while it writes into the controls; events that are not registered stay
// live during loading.
//
// A concrete view hooks its controls' events itself (TEventSlot::SetHandler) and calls
// DoChange where a user's edit should reach the controller.
class TDataConvertView : public QObject {
  Q_OBJECT
 public:
  using TChangeHandler = std::function<void(QObject* sender)>;

  TDataConvertView() = default;
  ~TDataConvertView() override;

  // Key: the control's object name, a full stop and the event name ("cbbConvertRows.OnChange").
  void RegisterEvent(QObject* control, const QString& eventName);
  // Takes the handlers off the registered events, keeping them to put back.
  void DisableEvents();
  // Puts back the handlers kept by the first DisableEvents since the last EnableEvents.
  void EnableEvents();
  bool EventsDisabled() const { return FEventsDisabled; }

  // Reports a change to the owning controller.
  void DoChange(QObject* sender);
  void SetOnChange(TChangeHandler handler) { FOnChange = std::move(handler); }

  // The view's own check; it shows its message before refusing.
  virtual bool Validate() { return true; }

  static QString EventKey(const QObject* control, const QString& eventName);

 private:
  struct TRegisteredEvent {
    QString Key;
    QPointer<QObject> Control;
    QString EventName;
  };

  std::vector<TRegisteredEvent> FEventControls;
  TChangeHandler FOnChange;
  bool FEventsDisabled = false;
  TNotifyEventMap FSavedEvents;
};

// Silences a view's registered events for the length of a scope; a null view is allowed.
class TViewEventsSilencer {
 public:
  explicit TViewEventsSilencer(TDataConvertView* view) : FView(view) {
    if (FView)
      FView->DisableEvents();
  }
  ~TViewEventsSilencer() {
    if (FView)
      FView->EnableEvents();
  }
  TViewEventsSilencer(const TViewEventsSilencer&) = delete;
  TViewEventsSilencer& operator=(const TViewEventsSilencer&) = delete;

 private:
  TDataConvertView* FView;
};

}  // namespace lumbrix::ui
