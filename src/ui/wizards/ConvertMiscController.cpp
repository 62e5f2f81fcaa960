/*
 * Binds the error limit spin box and the log file edit of the run settings page to the session's
 * misc options. InitView must run first: it takes both controls from the package, hooks the change
 * check and proposes the dated default file. Each new log file name is tried by opening it for
 * append and is cleared with a warning when that fails.
 */
#include "ui/wizards/ConvertMiscController.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDate>
#include <QMessageBox>
#include <QSpinBox>

#include <cerrno>
#include <cstring>

#include "base/UserFolders.h"
#include "session/RunOptions.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/wizards/ConvertMiscUIPackage.h"

namespace lumbrix::ui {

QString TConvertMiscController::DefaultLogFile() {
  // Nothing goes between the folder text and the date, so any separator must come from the folder
  // text. The date is eight digits: year, month, day.
  return QString::fromStdString(GetAppDataFolder("Lumbrix")) +
         QDate::currentDate().toString("yyyyMMdd") + ".log";
}

std::string TConvertMiscController::TryCreateLogFile(const std::string& fileName) {
  // O_APPEND without O_TRUNC leaves an existing log intact. O_NOFOLLOW fails when the last path
  // part is a symbolic link. The mode 0600 applies only when the file is created.
  const int fd =
      ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return std::strerror(errno);
  ::close(fd);
  return {};
}

void TConvertMiscController::InitView() {
  auto* package = PackageCast<TConvertMiscUIPackage>(FUIPackage);
  FErrorsToAllow = package->ErrorsToAllow;
  FLogFile = package->LogFile;
  FLogFile->SetTextReadOnly(true);
  TEventSlot::SetHandler(FLogFile, &TFileNameEdit::changed, "OnChange",
                         [this](QObject*) { LogFileChanged(); });
  FLogFile->SetFileName(DefaultLogFile());
}

TConvertMiscOptions* TConvertMiscController::MiscOptions() const {
  return dynamic_cast<TConvertMiscOptions*>(FOptions);
}

void TConvertMiscController::LogFileChanged() {
  const QString fileName = FLogFile->FileName();
  // An empty name, such as the one left after a refusal, is accepted unchecked.
  if (fileName.isEmpty())
    return;
  const std::string reason = TryCreateLogFile(fileName.toStdString());
  if (reason.empty())
    return;
  QMessageBox::warning(FLogFile->window(), "Lumbrix",
                       "Can not create log file \"" + fileName + "\": " +
                           QString::fromStdString(reason) + ", please select another file.");
  // Clearing the refused name means the session options save an empty log file name, not one that
  // cannot be written.
  FLogFile->SetFileName(QString());
}

void TConvertMiscController::DoSaveSessionOptions() {
  // MiscOptions is null when the options are unset or of another type, and then nothing is saved
  // or loaded.
  if (TConvertMiscOptions* options = MiscOptions()) {
    options->ErrorsToAllow = FErrorsToAllow->value();
    options->LogFile = FLogFile->FileName().toStdString();
  }
}

void TConvertMiscController::DoLoadSessionOptions() {
  if (TConvertMiscOptions* options = MiscOptions()) {
    FErrorsToAllow->setValue(options->ErrorsToAllow);
    FLogFile->SetFileName(QString::fromStdString(options->LogFile));
  }
}

}  // namespace lumbrix::ui
