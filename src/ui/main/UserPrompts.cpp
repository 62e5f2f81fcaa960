/*
 * Implements the logon and session prompts as standard message boxes titled "Lumbrix", each
 * parented to the active window. Adds helpers that turn a pipe-separated filter into a Qt
 * file-dialog filter, report features that are not available yet, and show an error text in a
 * read-only window.
 */
#include "ui/main/UserPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "app/App.h"
#include "app/LogonBatchFileCreator.h"
#include "ui/dialogs/SessionSaveDlg.h"
#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QWidget* Owner() {
  // May be null when no window of the application is active; the box then has no parent.
  return QApplication::activeWindow();
}

}  // namespace

bool TMessageBoxLogonPrompts::ConfirmUnknownHostKey(const std::string& message) {
  // Cancel is the default button, so pressing Enter or Escape rejects the host key; only Ok gives
  // true.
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
  // Even indexes hold the descriptions: "CSV (*.csv)|*.csv|All (*.*)|*.*" gives "CSV (*.csv);;All
  // (*.*)". An empty filter gives an empty string.
  for (int i = 0; i < parts.size(); i += 2)
    descriptions << parts[i];
  return descriptions.join(";;").toStdString();
}

TSessionSaveChoice TMessageBoxSessionPrompt::AskSaveFileName(const TSessionSaveRequest& request,
                                                             std::string& fileName) {
  return TSessionSaveDlg::Ask(Owner(), request, fileName);
}

void TMessageBoxSessionPrompt::MakeBatchFile(const std::string& sessionFileName) {
  // Nothing happens when no application object exists.
  if (TApp::Exists())
    TDBConvertApp::GetDBConvertApp().BatchFileCreator().ShowDialog(sessionFileName);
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
  // With no wrapping each error stays on one line, and long ones scroll sideways.
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  Named(buttons->button(QDialogButtonBox::Close), "btnClose", "Close");
  // The Close button has the reject role, so clicking it emits rejected and ends exec.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(memo);
  layout->addWidget(buttons);
  dialog.resize(640, 360);
  // Modal. The dialog lives on the stack and owns its children, so all of them go when the
  // function returns.
  dialog.exec();
}

}  // namespace lumbrix::ui
