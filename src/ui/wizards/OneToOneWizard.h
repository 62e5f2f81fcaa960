#pragma once

#include <memory>

#include "ui/wizards/ConvertWizard.h"

namespace lumbrix::ui {

class TSourceUrlDlg;

// One JSON file into one table. For the source store type "Url" the wizard starts with the
// web-address page, which downloads the file that the source page then reads.
class T1To1Wizard : public TConvertWizard {
 public:
  static std::unique_ptr<T1To1Wizard> Create(const TSessionUIFactory& factory,
                                             const TConvertTypeOptions& options,
                                             QWidget* parent = nullptr);

  TWizardDlg* SourcePage() const { return FSourcePage; }
  TSourceUrlDlg* UrlPage() const { return FUrlPage; }
  bool IsUrl() const { return FIsUrl; }

 protected:
  T1To1Wizard(const TSessionUIFactory& factory, const TConvertTypeOptions& options,
              QWidget* parent);
  void CreateSourcePages() override;
  void FillStepList() override;
  void BindUIPackages() override;
  void ShowLoadedSession() override;

 private:
  void UrlNext(TWizardDlg* page);
  void SourceNext(TWizardDlg* page);

  bool FIsUrl = false;
  TSourceUrlDlg* FUrlPage = nullptr;
  TWizardDlg* FSourcePage = nullptr;
};

}  // namespace lumbrix::ui
