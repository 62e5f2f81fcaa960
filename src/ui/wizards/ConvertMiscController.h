#pragma once

#include <QString>

#include <string>

#include "ui/framework/DataConvertController.h"

class QSpinBox;

namespace lumbrix {
class TConvertMiscOptions;
}

namespace lumbrix::ui {

class TFileNameEdit;

// The error limit and the log file of a run (TConvertMiscOptions). The log file is chosen
// only through its dialog; a name that cannot be created is refused with a message and
// cleared. A new session logs to the per-user data folder, one file per day.
class TConvertMiscController : public TDataConvertController {
 public:
  // The proposed log file: the per-user data folder + "yyyymmdd" + ".log".
  static QString DefaultLogFile();
  // Creates the file when missing (nothing is truncated, links are not followed). Empty
  // text when it can be written, else the reason.
  static std::string TryCreateLogFile(const std::string& fileName);

 protected:
  void InitView() override;
  void DoSaveSessionOptions() override;
  void DoLoadSessionOptions() override;

 private:
  void LogFileChanged();
  TConvertMiscOptions* MiscOptions() const;

  QSpinBox* FErrorsToAllow = nullptr;
  TFileNameEdit* FLogFile = nullptr;
};

}  // namespace lumbrix::ui
