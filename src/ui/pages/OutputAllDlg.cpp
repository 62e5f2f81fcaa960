/*
 * Adds the batch progress controls above the single-file run page by inserting them at the top of
 * the inherited work layout. They go in this order: heading, notice, bar with percent, message, a
 * divider, then the "Current file" heading over the base page's own progress.
 */
#include "ui/pages/OutputAllDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

TOutputAllDlg::TOutputAllDlg(QWidget* parent) : TOutputDlg(parent) {
  setObjectName("OutputAllDlg");
  QWidget* area = WorkArea();
  auto* lblFiles = new QLabel("Files", area);
  auto* lblNotify = Named(new QLabel(area), "lblBatchNotify", "Files notice");
  lblNotify->setWordWrap(true);
  auto* bar = Named(new QProgressBar(area), "pbBatch", "Files progress");
  bar->setTextVisible(false);
  auto* lblPercent = Named(new QLabel(area), "lblBatchPercent", "Files percent");
  lblPercent->setMinimumWidth(lblPercent->fontMetrics().horizontalAdvance("100 %  "));
  lblPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* lblMessage = Named(new QLabel(area), "lblBatchMessage", "Files message");
  // The ignored horizontal policy lets long notices and messages be cut at the page edge instead
  // of widening the page.
  for (QLabel* label : {lblNotify, lblMessage})
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* lblRows = new QLabel("Current file", area);
  auto* line = new QFrame(area);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);

  auto* barRow = new QHBoxLayout;
  barRow->addWidget(bar, 1);
  barRow->addWidget(lblPercent);
  QVBoxLayout* work = WorkLayout();
  // Inserting at an increasing index keeps these six items in the listed order, ahead of
  // everything the base page added.
  int at = 0;
  work->insertWidget(at++, lblFiles);
  work->insertWidget(at++, lblNotify);
  work->insertLayout(at++, barRow);
  work->insertWidget(at++, lblMessage);
  work->insertWidget(at++, line);
  work->insertWidget(at++, lblRows);
}

}  // namespace lumbrix::ui
