#pragma once

#include <string>

namespace lumbrix::ui {

// The main window's one user setting: whether the start dialog appears after the first
// logon. Kept in the settings store as "NotShowLaunch" (the negation, "-1" or "0") under
// Software\Corvane\Lumbrix; a missing or unreadable value means the dialog is shown.
class TAppSettings {
 public:
  static constexpr const char* kKey = "\\Software\\Corvane\\Lumbrix";
  static constexpr const char* kValueName = "NotShowLaunch";

  void Load();
  void Save() const;
  bool ShowStartDialog = true;

  // "-1", "1", "True" and any other non-zero number read as true; everything else as false.
  static bool TextToBool(const std::string& text);
  static std::string BoolToText(bool value) { return value ? "-1" : "0"; }
};

}  // namespace lumbrix::ui
