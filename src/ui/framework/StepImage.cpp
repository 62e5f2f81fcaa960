/*
 * Draws the step column as one framed row per item, each with a bold numbered caption and a
 * wrapping description. Any change of the items or of the selected index throws all rows away and
 * builds them anew. The selected row is marked with the palette's highlight colours.
 */
#include "ui/framework/StepImage.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace lumbrix::ui {

TStepImage::TStepImage(QWidget* parent) : QWidget(parent) {
  setObjectName("wimg1");
  setAccessibleName("Steps");
  setFixedWidth(170);
  setAutoFillBackground(true);
  QPalette shade = palette();
  shade.setColor(QPalette::Window, shade.color(QPalette::Window).darker(112));
  setPalette(shade);
  FList = new QVBoxLayout(this);
  FList->setContentsMargins(10, 14, 10, 14);
  FList->setSpacing(6);
  // The stretch stays last: each row is inserted at its index in front of it, so the rows stack at
  // the top.
  FList->addStretch();
}

void TStepImage::SetItems(const TItems& items) {
  FItems = items;
  Rebuild();
}

void TStepImage::SetSelectedIndex(int index) {
  // There is no range check: an index outside the items, such as the initial -1, highlights no
  // row.
  FSelectedIndex = index;
  Rebuild();
}

void TStepImage::Rebuild() {
  for (QWidget* row : FRows)
    delete row;
  FRows.clear();
  for (int i = 0; i < ItemCount(); ++i) {
    const bool current = i == FSelectedIndex;
    auto* row = new QFrame(this);
    row->setObjectName(QString("step%1").arg(i));
    // Only the current row fills its background, so the other rows show the column's darker shade.
    row->setAutoFillBackground(current);
    if (current) {
      QPalette mark = row->palette();
      mark.setColor(QPalette::Window, mark.color(QPalette::Highlight));
      mark.setColor(QPalette::WindowText, mark.color(QPalette::HighlightedText));
      row->setPalette(mark);
    }
    auto* caption = new QLabel(QString("%1. %2").arg(i + 1).arg(FItems[i].first), row);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* comment = new QLabel(FItems[i].second, row);
    comment->setWordWrap(true);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(1);
    layout->addWidget(caption);
    layout->addWidget(comment);
    row->setAccessibleName(FItems[i].first + (current ? " (current step)" : ""));
    FList->insertWidget(i, row);
    FRows.push_back(row);
  }
}

}  // namespace lumbrix::ui
