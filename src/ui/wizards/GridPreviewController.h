#pragma once

#include <QString>

#include "ui/wizards/PreviewController.h"

class QTableWidget;

namespace lumbrix::ui {

// Fills the preview grid from the source's sample rows: a number column, then one column
// per source column headed by the source column's name, or by the target field it is mapped
// to. Source columns that are not imported are hidden. Columns are as wide as their widest
// text, up to 200 pixels.
class TGridPreviewController : public TPreviewController {
 public:
  static constexpr int kMaxFitWidth = 200;

  void SourceChanged() override;
  void FieldMapChanged() override;

 protected:
  void InitView() override;
  void DoLoadSessionOptions() override;

 private:
  void Reset();
  void FillRows();
  void FillHeaders();
  void HideUnselected();
  void SetHeader(int column, const QString& text);
  void FitColumn(int column, const QString& text);
  void RefitColumn(int column);

  QTableWidget* FGrid = nullptr;
};

}  // namespace lumbrix::ui
