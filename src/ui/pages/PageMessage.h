#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace lumbrix::ui {

// How the pages show the message of a refusal ("select table name"): a message box over the
// page. Tests and scripted runs replace the shower to read the messages instead.
using TPageMessageShower = std::function<void(QWidget* parent, const QString& message)>;

void ShowPageMessage(QWidget* parent, const QString& message);
// Returns the shower it replaces; an empty shower restores the message box. Main thread only.
TPageMessageShower SetPageMessageShower(TPageMessageShower shower);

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
