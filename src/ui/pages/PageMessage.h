#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace lumbrix::ui {

// How a wizard page tells the user why it refused or what it could not do ("select table
// name"): a message box over the page. Tests and scripted runs replace it to read the
// messages instead, either with the page (a shower) or with the text only (a sink); a shower
// comes first.
using TPageMessageShower = std::function<void(QWidget* parent, const QString& message)>;
using TPageMessageSink = std::function<void(const QString& text)>;

void ShowPageMessage(QWidget* parent, const QString& message);
// Returns the shower it replaces; an empty shower restores the message box. Main thread only.
TPageMessageShower SetPageMessageShower(TPageMessageShower shower);
// Installs a sink for every page of the process; returns the one it replaces.
TPageMessageSink SetPageMessageSink(TPageMessageSink sink);

// Replaces the shower for the length of a scope.
class TPageMessageCapture {
 public:
  explicit TPageMessageCapture(TPageMessageShower shower)
      : FPrevious(SetPageMessageShower(std::move(shower))) {}
  ~TPageMessageCapture() { SetPageMessageShower(std::move(FPrevious)); }
  TPageMessageCapture(const TPageMessageCapture&) = delete;
  TPageMessageCapture& operator=(const TPageMessageCapture&) = delete;

 private:
  TPageMessageShower FPrevious;
};

}  // namespace lumbrix::ui
