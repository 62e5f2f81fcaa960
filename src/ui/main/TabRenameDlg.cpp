/*
 * A rename dialog: SetCurrentName shows a caption in a label and pre-fills the edit with it, and
 * NewName returns whatever the edit then holds.
 */
#include "ui/main/TabRenameDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

TTabRenameDlg::TTabRenameDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("TabRenameDlg");
  setWindowTitle("Rename Tab Name");
  FCurrent = Named(new QLabel(this), "lblCurrentName", "Current Tab name: ");
  FEdit = Named(new QLineEdit(this), "edtNewName", "New Tab name: ");
  auto* form = new QFormLayout;
  form->addRow("Current Tab name: ", FCurrent);
  form->addRow("New Tab name: ", FEdit);
  auto* buttons = NamedOkCancelButtons(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(360, sizeHint().height());
}

void TTabRenameDlg::SetCurrentName(const QString& name) {
  FCurrent->setText(name);
  FEdit->setText(name);
  // Selected so that typing replaces the old caption instead of adding to it.
  FEdit->selectAll();
}

QString TTabRenameDlg::NewName() const {
  // Returned as typed and untrimmed; it may be empty or the same as the current name.
  return FEdit->text();
}

}  // namespace lumbrix::ui
