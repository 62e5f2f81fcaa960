#pragma once

#include <memory>

#include "ui/wizards/ConvertWizard.h"

namespace lumbrix::ui {

// The JSON files of a folder into one table: the folder page, then the source page showing
// the folder's first file (the sample for the columns), then the target.
class TNTo1Wizard : public TConvertWizard {
 public:
  static std::unique_ptr<TNTo1Wizard> Create(const TSessionUIFactory& factory,
                                             const TConvertTypeOptions& options,
                                             QWidget* parent = nullptr);

  TWizardDlg* SourceSetPage() const { return FSourceSetPage; }
  TWizardDlg* SourceConfigPage() const { return FSourceConfigPage; }

 protected:
  using TConvertWizard::TConvertWizard;
  void CreateSourcePages() override;
  void FillStepList() override;
  void BindUIPackages() override;
  // The single target is prepared once for all files.
  void AfterSessionCreated() override;

 private:
  void SourceSetNext(TWizardDlg* page);
  void SourceConfigNext(TWizardDlg* page);

  TWizardDlg* FSourceSetPage = nullptr;
  TWizardDlg* FSourceConfigPage = nullptr;
  bool FHasSourceConfigPage = false;
};

}  // namespace lumbrix::ui
