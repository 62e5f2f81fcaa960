#pragma once

#include "ui/wizards/SimpleSummaryDlg.h"

class QTableWidget;

namespace lumbrix::ui {

// The summary step of a table target: the summary with the "Preview" grid of the first rows
// as they will be written.
class TPreviewSummaryDlg : public TSimpleSummaryDlg {
  Q_OBJECT
 public:
  explicit TPreviewSummaryDlg(QWidget* parent = nullptr);
  QTableWidget* PreviewGrid() const { return FGrid; }

 private:
  QTableWidget* FGrid = nullptr;
};

}  // namespace lumbrix::ui
