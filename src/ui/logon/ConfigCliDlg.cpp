/*
 * Dialog that edits the folder the DB2 CLI driver is taken from. Execute puts the stored folder
 * into the edit and runs the dialog modally. Browse replaces the text with a directory the user
 * picks. OK checks the text and stores it. A refusal message goes to the injected sink when one is
 * set, else to a warning box.
 */
#include "ui/logon/ConfigCliDlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/logon/DB2DBLogonOption.h"
#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

TConfigCliDlg::TConfigCliDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ConfigCliDlg");
  setWindowTitle("Configure DB2 CLI Driver");
  auto* layout = new QVBoxLayout(this);
  FFolder = new QLineEdit(this);
  FFolder->setObjectName("edtFolder");
  FFolder->setAccessibleName("DB2 CLI Driver Folder");
  FFolder->setMinimumWidth(360);
  auto* label = new QLabel("DB2 CLI Driver &Folder", this);
  label->setBuddy(FFolder);
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  row->addWidget(FFolder);
  auto* browse = new QToolButton(this);
  browse->setObjectName("btnBrowseFolder");
  browse->setIcon(QIcon::fromTheme("folder-open"));
  browse->setText("...");
  browse->setAccessibleName("Browse");
  row->addWidget(browse);
  layout->addLayout(row);
  auto* buttons = NamedOkCancelButtons(this);
  layout->addWidget(buttons);
  // Fixed size: the dialog takes the size of its contents and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // OK goes through OkClicked rather than straight to accept(), so an empty folder keeps the
  // dialog open.
  connect(buttons, &QDialogButtonBox::accepted, this, &TConfigCliDlg::OkClicked);
  connect(browse, &QToolButton::clicked, this, &TConfigCliDlg::Browse);
}

bool TConfigCliDlg::Execute() {
  FFolder->setText(QString::fromStdString(TDB2DBLogonOption::GetCLIDriverFolder()));
  return exec() == QDialog::Accepted;
}

void TConfigCliDlg::OkClicked() {
  // Trimmed, so a folder of only spaces counts as empty and surrounding spaces are never stored.
  const QString folder = FFolder->text().trimmed();
  if (folder.isEmpty()) {
    const QString message = "Please enter DB2 CLI driver folder.";
    if (FShowMessage)
      FShowMessage(message);
    else
      QMessageBox::warning(this, "Lumbrix", message);
    // Focus returns to the edit so the user can type the folder at once.
    FFolder->setFocus();
    return;
  }
  // The provider loads the CLI library from this folder when it next connects; no search
  // path needs changing for that.
  TDB2DBLogonOption::SaveCLIDriverFolder(folder.toStdString());
  // Only reached after the folder was stored, so Execute returns true only with a saved folder.
  accept();
}

void TConfigCliDlg::Browse() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, "DB2 CLI Driver Folder", FFolder->text());
  // An empty result means the chooser was cancelled; the edit keeps its text.
  if (!folder.isEmpty())
    FFolder->setText(folder);
}

}  // namespace lumbrix::ui
