#pragma once

#include <string>
#include <vector>

namespace lumbrix {

// A most-recently-used list of file names kept in the per-user settings store under one
// key, newest first, at most kMaxCount names. A store that cannot be written never fails the
// caller: the list is a convenience, the reason goes to the "Global" log at Debug.
class TMruList {
 public:
  static constexpr int kMaxCount = 10;

  TMruList() = default;
  explicit TMruList(std::string key) : FKey(std::move(key)) {}

  // For example "Software\Corvane\Lumbrix\1To1SessionList".
  void SetKey(std::string key) { FKey = std::move(key); }
  const std::string& Key() const { return FKey; }

  // Puts the name on top (an earlier entry of the same name goes); nothing without a key.
  void Add(const std::string& fileName);
  std::vector<std::string> GetItems() const;

 private:
  std::string FKey;
};

}  // namespace lumbrix
