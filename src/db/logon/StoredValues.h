#pragma once

#include <string>
#include <string_view>

#include "base/SettingsStore.h"

// Reading logon values from a settings-store entry where a missing value has a default.
namespace lumbrix {

inline bool ReadStoredBool(const TSettingsStore& store, std::string_view name, bool def) {
  return store.ValueExists(name) ? store.ReadBool(name) : def;
}

inline int ReadStoredInteger(const TSettingsStore& store, std::string_view name, int def) {
  return store.ValueExists(name) ? store.ReadInteger(name) : def;
}

}  // namespace lumbrix
