#pragma once

#include <QString>

#include "ui/framework/WizardDlg.h"

namespace lumbrix::ui {

// Base of the web-address page that starts the one-file wizard for a downloaded source:
// what the wizard asks of it on "Next" and when it reopens a saved session.
class TSourceUrlDlg : public TWizardDlg {
  Q_OBJECT
 public:
  using TWizardDlg::TWizardDlg;

  // The session's source type ("Json"), set by the wizard when it creates the page.
  virtual void SetSourceType(const QString& sourceType) { FSourceType = sourceType; }
  virtual QString GetUrl() const = 0;
  virtual void SetUrl(const QString& url) = 0;
  virtual QString GetSaveToFileName() const = 0;
  virtual void SetSaveToFileName(const QString& fileName) = 0;
  // True when the file was downloaded completely (downloading it now when needed); shows
  // its own message before refusing.
  virtual bool ValidateNext() = 0;

 protected:
  QString FSourceType;
};

}  // namespace lumbrix::ui
