/*
 * Builds the compound file-name control: a line edit and a browse button side by side, whose text
 * changes come out as changed(). The browse button opens the dialog that fits the mode, starting
 * from the current text. A chosen name goes back through SetFileName, so it is reported like typed
 * text.
 */
#include "ui/framework/FileNameEdit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

namespace lumbrix::ui {

TFileNameEdit::TFileNameEdit(TMode mode, QWidget* parent) : QWidget(parent), FMode(mode) {
  FEdit = new QLineEdit(this);
  FEdit->setObjectName("edit");
  FButton = new QToolButton(this);
  FButton->setObjectName("browse");
  FButton->setText("...");
  FButton->setAccessibleName(mode == TMode::Directory ? "Choose folder" : "Choose file");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(FEdit, 1);
  layout->addWidget(FButton);
  setFocusProxy(FEdit);
  // Every text change emits changed(), whether it was typed, set in code or came from a dialog
  // choice.
  connect(FEdit, &QLineEdit::textChanged, this, &TFileNameEdit::changed);
  connect(FButton, &QToolButton::clicked, this, &TFileNameEdit::Browse);
}

QString TFileNameEdit::FileName() const {
  return FEdit->text();
}

void TFileNameEdit::SetFileName(const QString& fileName) {
  FEdit->setText(fileName);
}

void TFileNameEdit::SetFilter(const QString& filter) {
  FFilter = filter;
}

void TFileNameEdit::SetTextReadOnly(bool readOnly) {
  FEdit->setReadOnly(readOnly);
}

QString TFileNameEdit::ToDialogFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList entries;
  // Reads the parts in pairs of description and mask, and drops an odd trailing part. Example:
  // "Text (*.a)|*.a;*.b" gives "Text (*.a)", while "Text|*.a;*.b" gives "Text (*.a *.b)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString masks = QString(parts[i + 1]).replace(';', ' ');
    entries << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + masks + ")");
  }
  return entries.join(";;");
}

void TFileNameEdit::Browse() {
  const QString current = FileName();
  const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
  QString chosen;
  switch (FMode) {
    case TMode::OpenFile:
      chosen = QFileDialog::getOpenFileName(this, QString(), current.isEmpty() ? folder : current,
                                            ToDialogFilter(FFilter));
      break;
    case TMode::SaveFile:
      chosen = QFileDialog::getSaveFileName(this, QString(), current.isEmpty() ? folder : current,
                                            ToDialogFilter(FFilter));
      break;
    case TMode::Directory:
      chosen = QFileDialog::getExistingDirectory(this, QString(), current);
      break;
  }
  // A cancelled dialog returns an empty string, which leaves the text as it was.
  if (!chosen.isEmpty())
    SetFileName(chosen);
}

}  // namespace lumbrix::ui
