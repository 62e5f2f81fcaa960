/*
 * Implements the SQLite logon fields: one path edit with a browse button, checks on the path
 * before connecting, and the transfer to and from the SQLite logon option. FCreateAgreed records
 * that the user confirmed creating a missing file. It is cleared whenever the path changes by
 * typing, browsing or loading, so a confirmation never carries over to another name. SaveToOption
 * copies it into the option's create flag.
 */
#include "ui/logon/SqliteLogonForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "base/Errors.h"
#include "db/logon/SqliteDBLogonOption.h"

namespace lumbrix::ui {

QString TSqliteLogonForm::CreateQuestion(const QString& fileName) {
  return QString(
             "The database file \"%1\" does not exist.\n\nCreate a new, empty SQLite "
             "database there?")
      .arg(QDir::toNativeSeparators(fileName));
}

TSqliteDBLogonOption& TSqliteLogonForm::SqliteOption() const {
  // Every load and save goes through this cast, so a form given another kind's option fails with
  // an error instead of writing the wrong fields.
  auto* option = dynamic_cast<TSqliteDBLogonOption*>(LogonOption());
  if (!option)
    throw ELumbrixError("The SQLite logon dialog needs a SQLite logon option.");
  return *option;
}

void TSqliteLogonForm::BuildFields(QWidget& page, QFormLayout& form) {
  auto* row = new QHBoxLayout;
  FDatabase = new QLineEdit(&page);
  NameControl(*FDatabase, "edtDatabase", "Database File");
  FDatabase->setMinimumWidth(320);
  FDatabase->setPlaceholderText("Path of the .db file");
  row->addWidget(FDatabase);
  auto* browse = new QToolButton(&page);
  NameControl(*browse, "btnBrowseDatabase", "Browse for the database file");
  browse->setIcon(QIcon::fromTheme("document-open"));
  browse->setText("...");
  row->addWidget(browse);
  auto* label = new QLabel("Database &File", &page);
  label->setBuddy(FDatabase);
  form.addRow(label, row);
  // Both lambdas use the page as context, so the connections end when the page is destroyed.
  QObject::connect(browse, &QToolButton::clicked, &page, [this] { Browse(); });
  QObject::connect(FDatabase, &QLineEdit::textEdited, &page, [this] { FCreateAgreed = false; });
}

void TSqliteLogonForm::Browse() {
  // A name that does not exist yet is allowed: the connect asks whether to create it.
  QFileDialog dialog(&Dialog(), "Database File", QFileInfo(FDatabase->text()).absolutePath());
  dialog.setObjectName("dlgDatabaseFile");
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters({"SQLite databases (*.db *.sqlite *.sqlite3 *.db3)", "All files (*)"});
  if (!FDatabase->text().isEmpty())
    dialog.selectFile(FDatabase->text());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  FDatabase->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
  FCreateAgreed = false;
}

bool TSqliteLogonForm::ValidateInput() {
  // Builds the dialog first so FDatabase exists even when validation runs before the dialog was
  // shown.
  Dialog();
  const QString fileName = FDatabase->text().trimmed();
  if (fileName.isEmpty())
    return Refuse("Please choose/enter Database File.", FDatabase);
  const QFileInfo file(fileName);
  if (file.isDir())
    return Refuse(QString("\"%1\" is a folder, not a database file.").arg(fileName), FDatabase);
  // A missing file passes only when its folder exists and the user agrees; once agreed, a second
  // connect with the same unchanged text does not ask again.
  if (!file.exists()) {
    if (!file.absoluteDir().exists())
      return Refuse(QString("The folder \"%1\" does not exist.")
                        .arg(QDir::toNativeSeparators(file.absolutePath())),
                    FDatabase);
    if (!FCreateAgreed && !Ask(CreateQuestion(file.absoluteFilePath())))
      return false;
    FCreateAgreed = true;
  }
  return true;
}

void TSqliteLogonForm::LoadFromOption() {
  FDatabase->setText(QString::fromStdString(SqliteOption().FDatabase));
  FCreateAgreed = false;
}

void TSqliteLogonForm::SaveToOption() {
  TSqliteDBLogonOption& option = SqliteOption();
  option.FDatabase = FDatabase->text().trimmed().toStdString();
  // Only a file the user agreed to may be created.
  option.FCreateDatabase = FCreateAgreed;
  // The tunnel setting is cleared on every save, whatever the option held before.
  option.SetUseSSH(false);
}

}  // namespace lumbrix::ui
