/*
 * Builds a dialog that offers a "File" or a "Url" origin, plus a "Format" group holding one
 * checked "Json" button that SetFormatVisible can hide. The origin buttons sit in a button group
 * under ids 0 and 1, and SelectOrigin, Reset and SelectedOrigin all work through those ids and the
 * checked button.
 */
#include "ui/main/SelectSourceFileTypeDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

TSelectSourceFileTypeDlg::TSelectSourceFileTypeDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SelectSourceFileTypeDlg");
  setWindowTitle("Select Convert Type");

  FFormat = Named(new QGroupBox("Format", this), "rgFormat", "Format");
  auto* formatLayout = new QVBoxLayout(FFormat);
  formatLayout->addWidget(Named(new QRadioButton("Json", FFormat), "rbJson", "Json"));
  // The Json button is the layout's only item, so index 0 reaches it, and it starts checked.
  qobject_cast<QRadioButton*>(formatLayout->itemAt(0)->widget())->setChecked(true);

  FFrom = Named(new QGroupBox("From", this), "rgFrom", "From");
  FFromButtons = new QButtonGroup(this);
  auto* fromLayout = new QVBoxLayout(FFrom);
  int id = 0;
  for (const QString& origin : {QString("File"), QString("Url")}) {
    auto* button = Named(new QRadioButton(origin, FFrom), "rb" + origin, origin);
    // Ids follow the list order: 0 is File and 1 is Url.
    FFromButtons->addButton(button, id++);
    fromLayout->addWidget(button);
  }

  auto* buttons = NamedOkCancelButtons(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FFormat);
  layout->addWidget(FFrom);
  layout->addWidget(buttons);
  Reset();
  resize(300, sizeHint().height());
}

void TSelectSourceFileTypeDlg::SetFormatVisible(bool visible) {
  FFormat->setVisible(visible);
}

void TSelectSourceFileTypeDlg::Reset() {
  SelectOrigin(0);
}

void TSelectSourceFileTypeDlg::SelectOrigin(int index) {
  // An id with no button, such as 2 or -1, leaves the selection unchanged.
  if (QAbstractButton* button = FFromButtons->button(index))
    button->setChecked(true);
}

QString TSelectSourceFileTypeDlg::SelectedOrigin() const {
  QAbstractButton* button = FFromButtons->checkedButton();
  // Gives the caption, so the result is "File" or "Url", or an empty string while no button is
  // checked.
  return button ? button->text() : QString();
}

}  // namespace lumbrix::ui
