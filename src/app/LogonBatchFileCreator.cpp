/*
 * Builds batch-file options over the logons returned by the getters at the moment of the call and
 * hands them to the installed dialog, if there is one.
 */
#include "app/LogonBatchFileCreator.h"

#include "app/UserInterface.h"

namespace lumbrix {

std::unique_ptr<TLogonBatchOptions> TLogonBatchFileCreator::CreateOptions() const {
  // A getter that was not given counts as an absent side and yields null.
  return std::make_unique<TLogonBatchOptions>(FSourceLogon ? FSourceLogon() : nullptr,
                                              FDestLogon ? FDestLogon() : nullptr);
}

void TLogonBatchFileCreator::ShowDialog(const std::string& sessionFile) const {
  const auto& dialog = InstalledUserInterface().BatchFileDialog;
  if (!dialog)
    return;
  std::unique_ptr<TLogonBatchOptions> options = CreateOptions();
  if (!sessionFile.empty()) {
    options->SessionFile = sessionFile;
    // With a session file, the log and batch file names are derived from it; otherwise the options
    // keep the names they were built with.
    options->LogFile = TBatchOptions::DefaultLogFileOf(sessionFile);
    options->BatchFile = TBatchOptions::DefaultBatchFileOf(sessionFile);
  }
  // The options live only for the dialog call and are destroyed when it returns.
  dialog(*options, sessionFile);
}

}  // namespace lumbrix
