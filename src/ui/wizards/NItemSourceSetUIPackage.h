#pragma once

#include <memory>
#include <string>

#include "ui/framework/SourceUIPackage.h"
#include "ui/framework/UIPackage.h"

namespace lumbrix::ui {

class TSessionUIFactory;

// The source area of a session over many files: the package of the choice of files (the
// folder page) and the package of the sample file (the source page, which then shows a file
// chosen by the folder page).
class TNItemSourceSetUIPackage : public TPartUIPackage {
 public:
  TNItemSourceSetUIPackage(const TSessionUIFactory& factory, const std::string& baseSourceType,
                           const std::string& setType);
  ~TNItemSourceSetUIPackage() override;

  // Both packages on one form.
  void BindComponents(QWidget* owner) override;

  TPartUIPackage* ChoicePackage() const { return FChoicePackage.get(); }
  TSourceUIPackage* SourcePackage() const { return FSourcePackage.get(); }

 private:
  std::unique_ptr<TPartUIPackage> FChoicePackage;
  std::unique_ptr<TSourceUIPackage> FSourcePackage;
};

}  // namespace lumbrix::ui
