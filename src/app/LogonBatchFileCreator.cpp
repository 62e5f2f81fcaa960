#include "app/LogonBatchFileCreator.h"

namespace lumbrix {

namespace {

TLogonBatchFileCreator::TDialogRunner gDialogRunner;

}  // namespace

void TLogonBatchFileCreator::SetDialogRunner(TDialogRunner runner) {
  gDialogRunner = std::move(runner);
}

std::unique_ptr<TLogonBatchOptions> TLogonBatchFileCreator::CreateOptions() const {
  return std::make_unique<TLogonBatchOptions>(FSourceLogon ? FSourceLogon() : nullptr,
                                              FDestLogon ? FDestLogon() : nullptr);
}

void TLogonBatchFileCreator::ShowDialog(const std::string& sessionFile) const {
  if (!gDialogRunner)
    return;
  std::unique_ptr<TLogonBatchOptions> options = CreateOptions();
  if (!sessionFile.empty()) {
    options->SessionFile = sessionFile;
    options->LogFile = TBatchOptions::DefaultLogFileOf(sessionFile);
    options->BatchFile = TBatchOptions::DefaultBatchFileOf(sessionFile);
  }
  gDialogRunner(*options, sessionFile);
}

}  // namespace lumbrix
