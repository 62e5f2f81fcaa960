/*
 * Builds the table target's summary page by putting a "Preview" label and grid into the middle
 * layout of the general summary.
 */
#include "ui/wizards/PreviewSummaryDlg.h"

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

TPreviewSummaryDlg::TPreviewSummaryDlg(QWidget* parent) : TSimpleSummaryDlg(parent) {
  FGrid = Named(new QTableWidget(WorkArea()), "grdPreview", "Preview");
  auto* label = Named(new QLabel("Preview", WorkArea()), "lblPreview", "Preview");
  label->setBuddy(FGrid);
  MiddleLayout()->addWidget(label);
  // Stretch factor 1 lets the grid take the page's spare height.
  MiddleLayout()->addWidget(FGrid, 1);
}

}  // namespace lumbrix::ui
