#pragma once

#include <string>

#include "session/MruList.h"

namespace lumbrix::ui {

// The SQL files the user opened or saved last, newest first, kept in the settings store.
class TSqlMruList {
 public:
  static constexpr const char* kKey = "Software\\Corvane\\Lumbrix\\SqlFileList";

  TSqlMruList() : FList(kKey) {}
  void AddFile(const std::string& fileName) { FList.Add(fileName); }
  std::vector<std::string> Files() const { return FList.GetItems(); }

 private:
  TMruList FList;
};

}  // namespace lumbrix::ui
