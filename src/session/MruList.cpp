/*
 * Keeps the recent-file list in the settings store as values File1, File2 and so on under the
 * list's key, newest first. Add reads the list, moves the name to the front and writes it back;
 * GetItems only reads it. Both return quietly when the key is unset or the store fails.
 */
#include "session/MruList.h"

#include <algorithm>

#include "base/Log.h"
#include "base/SettingsStore.h"

namespace lumbrix {

namespace {

std::string ValueName(int i) {
  return "File" + std::to_string(i + 1);
}

// Empty or missing values are skipped, so the result holds only the names that are set, in slot
// order.
std::vector<std::string> ReadItems(TSettingsStore& store) {
  std::vector<std::string> items;
  for (int i = 0; i < TMruList::kMaxCount; ++i) {
    const std::string name = store.ReadString(ValueName(i));
    if (!name.empty())
      items.push_back(name);
  }
  return items;
}

}  // namespace

void TMruList::Add(const std::string& fileName) {
  if (FKey.empty() || fileName.empty())
    return;
  try {
    TSettingsStore store;
    if (!store.OpenKey("\\" + FKey, true))
      return;
    std::vector<std::string> items = ReadItems(store);
    // When the name is already on top, nothing is written.
    if (!items.empty() && items.front() == fileName)
      return;
    items.erase(std::remove(items.begin(), items.end(), fileName), items.end());
    items.insert(items.begin(), fileName);
    if (items.size() > static_cast<std::size_t>(kMaxCount))
      items.resize(kMaxCount);
    for (std::size_t i = 0; i < items.size(); ++i)
      store.WriteString(ValueName(static_cast<int>(i)), items[i]);
  } catch (const std::exception& e) {
    TLog::GetLogger("Global").Debug("MRU list " + FKey + ": " + e.what());
  }
}

std::vector<std::string> TMruList::GetItems() const {
  if (FKey.empty())
    return {};
  try {
    TSettingsStore store;
    if (!store.OpenKey("\\" + FKey, false))
      return {};
    return ReadItems(store);
  } catch (const std::exception& e) {
    TLog::GetLogger("Global").Debug("MRU list " + FKey + ": " + e.what());
    return {};
  }
}

}  // namespace lumbrix
