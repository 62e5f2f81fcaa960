/*
 * Reads and writes the start-dialog flag in the settings store, stored inverted in the text form
 * written by BoolToText.
 */
#include "ui/main/AppSettings.h"

#include <charconv>

#include "base/SettingsStore.h"
#include "base/StrUtils.h"

namespace lumbrix::ui {

bool TAppSettings::TextToBool(const std::string& text) {
  const std::string trimmed = Trim(text);
  if (SameText(trimmed, "true"))
    return true;
  long long number = 0;
  const char* end = trimmed.data() + trimmed.size();
  // from_chars must consume the whole trimmed text, so "1x" or an empty value gives false, while
  // "-1" and "2" give true.
  const auto [ptr, ec] = std::from_chars(trimmed.data(), end, number);
  return ec == std::errc() && ptr == end && number != 0;
}

void TAppSettings::Load() {
  TSettingsStore store;
  ShowStartDialog = true;
  if (!store.OpenKey(kKey, true))
    return;
  if (!store.ValueExists(kValueName)) {
    // A missing value is written back as empty, which reads as false, so the dialog stays shown.
    store.WriteString(kValueName, "");
    return;
  }
  ShowStartDialog = !TextToBool(store.ReadString(kValueName));
}

void TAppSettings::Save() const {
  TSettingsStore store;
  if (store.OpenKey(kKey, true))
    store.WriteString(kValueName, BoolToText(!ShowStartDialog));
}

}  // namespace lumbrix::ui
