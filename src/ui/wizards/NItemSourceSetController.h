#pragma once

#include <memory>
#include <string>

#include "ui/wizards/SourceSetController.h"

namespace lumbrix {
class TNItemSourceSetOptions;
}

namespace lumbrix::ui {

class TSessionUIFactory;

// The files of a folder: the choice controller edits the folder choice, the source
// controller the reading of the sample file. Whenever the choice changes, the first file it
// finds goes to the source controller, so the sample page always shows it.
class TNItemSourceSetController : public TSourceSetController {
 public:
  TNItemSourceSetController(const TSessionUIFactory& factory, const std::string& baseSourceType,
                            const std::string& setType);
  ~TNItemSourceSetController() override;

  void SetOptions(TDataConvertModel* options) override;
  TSourceController& SourceController() const override { return *FSourceController; }
  TDataConvertController& ChoiceController() const { return *FChoiceController; }
  TNItemSourceSetOptions* NItemOptions() const;
  // Reads the structure of the folder's first file into the sample's source options; false
  // after a message when the folder has no usable file.
  bool PrepareSampleSource();

 protected:
  void InitUIForSubControllers() override;

 private:
  void ChoiceChanged(QObject* sender);

  std::string FSetType;
  std::unique_ptr<TDataConvertController> FChoiceController;
  std::unique_ptr<TSourceController> FSourceController;
};

}  // namespace lumbrix::ui
