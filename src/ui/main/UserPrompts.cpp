#include "ui/main/UserPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QWidget* Owner() {
  return QApplication::activeWindow();
}

}  // namespace

bool TMessageBoxLogonPrompts::ConfirmUnknownHostKey(const std::string& message) {
  return QMessageBox::question(Owner(), "Lumbrix", Text(message),
                               QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Cancel) == QMessageBox::Ok;
}

void TMessageBoxLogonPrompts::ShowErrorMessage(const std::string& message) {
  QMessageBox::critical(Owner(), "Lumbrix", Text(message));
}

bool TMessageBoxSessionPrompt::AskYesNo(const std::string& message) {
  return QMessageBox::question(Owner(), "Lumbrix", Text(message),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TMessageBoxSessionPrompt::ShowMessage(const std::string& message) {
  QMessageBox::information(Owner(), "Lumbrix", Text(message));
}

std::string QtFilterOf(const std::string& filter) {
  // The pairs are "description|pattern"; Qt wants the descriptions, which name the patterns.
  const QStringList parts = Text(filter).split('|');
  QStringList descriptions;
  for (int i = 0; i < parts.size(); i += 2)
    descriptions << parts[i];
  return descriptions.join(";;").toStdString();
}

TSessionSaveChoice TMessageBoxSessionPrompt::AskSaveFileName(const TSessionSaveRequest& request,
                                                             std::string& fileName) {
  QFileDialog dialog(Owner(),
                     request.Description.empty() ? "Save Session" : Text(request.Description));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(Text(QtFilterOf(request.Filter)));
  dialog.setDefaultSuffix(Text(request.DefaultExt));
  if (!request.FileName.empty())
    dialog.selectFile(Text(request.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return TSessionSaveChoice::Cancel;
  fileName = dialog.selectedFiles().first().toStdString();
  return TSessionSaveChoice::Ok;
}

void TMessageBoxSessionPrompt::MakeBatchFile(const std::string&) {
  ShowNotAvailableYet("The \"Create Batch File\" dialog");
}

void ShowNotAvailableYet(const std::string& what) {
  QMessageBox::information(Owner(), "Lumbrix",
                           Text(what) + " is not available in this version yet.");
}

void ShowExceptionReport(const std::string& title, const std::string& errors) {
  QDialog dialog(Owner());
  dialog.setObjectName("ExceptionReportDlg");
  dialog.setWindowTitle(Text(title));
  auto* memo = Named(new QPlainTextEdit(Text(errors), &dialog), "mmoErrors", Text(title));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  Named(buttons->button(QDialogButtonBox::Close), "btnClose", "Close");
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(memo);
  layout->addWidget(buttons);
  dialog.resize(640, 360);
  dialog.exec();
}

}  // namespace lumbrix::ui
