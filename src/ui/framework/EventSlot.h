#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace lumbrix::ui {

// The handler of one named event of a control ("OnChange", "OnClick"): the control's Qt
// signal is connected once to this slot, and whoever owns the event sets, reads, clears and
// restores the handler by the event's name, as views do while they load values into their
// controls. The slot is a child of the control and goes with it.
//
// A handler that raises is shown like every error that escapes an event, so one failed
// change never unwinds through Qt.
class TEventSlot : public QObject {
  Q_OBJECT
 public:
  // The sender is the control whose event fired.
  using THandler = std::function<void(QObject* sender)>;

  // The slot of `eventName` on `control`, null when that event was never hooked.
  static TEventSlot* Find(QObject* control, const QString& eventName);

  // The slot of `eventName` on `control`, connected to `signal` the first time it is asked
  // for; later calls return the same slot (the signal is connected once).
  template <class TControl, class TSignal>
  static TEventSlot* Hook(TControl* control, TSignal signal, const QString& eventName) {
    if (TEventSlot* slot = Find(control, eventName))
      return slot;
    auto* slot = new TEventSlot(control, eventName);
    QObject::connect(control, signal, slot, [slot] { slot->Fire(); });
    return slot;
  }

  // Hooks the event and sets its handler.
  template <class TControl, class TSignal>
  static TEventSlot* SetHandler(TControl* control, TSignal signal, const QString& eventName,
                                THandler handler) {
    TEventSlot* slot = Hook(control, signal, eventName);
    slot->SetHandler(std::move(handler));
    return slot;
  }

  const THandler& Handler() const { return FHandler; }
  void SetHandler(THandler handler) { FHandler = std::move(handler); }
  const QString& EventName() const { return FEventName; }
  // Calls the handler when there is one.
  void Fire();

 private:
  TEventSlot(QObject* control, const QString& eventName);

  QString FEventName;
  THandler FHandler;
};

}  // namespace lumbrix::ui
