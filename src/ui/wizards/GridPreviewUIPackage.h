#pragma once

#include "ui/framework/UIPackage.h"

class QTableWidget;

namespace lumbrix::ui {

// The preview grid "grdPreview" of the summary page.
class TGridPreviewUIPackage : public TPartUIPackage {
 public:
  void BindComponents(QWidget* owner) override;
  QTableWidget* Grid() const { return FGrid; }

 private:
  QTableWidget* FGrid = nullptr;
};

}  // namespace lumbrix::ui
