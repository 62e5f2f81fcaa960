#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/BatchOptions.h"

namespace lumbrix {

class TLogonOption;

// Makes batch files for sessions with the logons of the database connections in use. The
// "Create Batch File" dialog belongs to the user-interface library, which installs it with
// InstallUserInterface; the core only validates and writes (TLogonBatchOptions).
class TLogonBatchFileCreator {
 public:
  // Hands out the logon options in use at the moment of asking (the application may replace
  // its database factories between two calls); null for an absent side.
  using TLogonGetter = std::function<TLogonOption*()>;
  TLogonBatchFileCreator(TLogonGetter sourceLogon, TLogonGetter destLogon)
      : FSourceLogon(std::move(sourceLogon)), FDestLogon(std::move(destLogon)) {}

  // Options over the current logons, for the dialog.
  std::unique_ptr<TLogonBatchOptions> CreateOptions() const;
  // Does nothing without an installed dialog (command-line mode).
  void ShowDialog(const std::string& sessionFile = {}) const;

 private:
  TLogonGetter FSourceLogon;
  TLogonGetter FDestLogon;
};

}  // namespace lumbrix
