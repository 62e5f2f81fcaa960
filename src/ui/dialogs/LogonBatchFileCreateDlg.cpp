/*
 * Builds the "Create Batch File" dialog: three file rows with browse buttons, a read-only panel
 * for each database logon the options describe, and three action buttons. The edits start from the
 * options; Create copies their trimmed text back, validates it, writes the batch file and reports
 * each outcome through a replaceable messenger. OK and "Create & Schedule Task" both run Create
 * and close the dialog only when it succeeds, so a refused name or a write error leaves the user's
 * input on screen.
 */
#include "ui/dialogs/LogonBatchFileCreateDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "app/BatchOptions.h"
#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

namespace {

// fromStdString reads the bytes as UTF-8.
QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// A function-local static, built on the first call, holds the one messenger that every dialog
// calls; SetMessenger replaces it for every later message.
TLogonBatchFileCreateDlg::TMessenger& Messenger() {
  static TLogonBatchFileCreateDlg::TMessenger messenger = [](QWidget* parent, const QString& text) {
    QMessageBox::information(parent, "Create Batch File", text);
  };
  return messenger;
}

}  // namespace

// Static: it changes the messenger for all dialogs, open ones included, since each message goes
// through Messenger().
void TLogonBatchFileCreateDlg::SetMessenger(TMessenger messenger) {
  Messenger() = std::move(messenger);
}

TLogonBatchFileCreateDlg::TLogonBatchFileCreateDlg(TLogonBatchOptions& options, QWidget* parent)
    : QDialog(parent), FOptions(options) {
  setObjectName("LogonBatchFileCreateDlg");
  setWindowTitle("Create Batch File");
  // The row numbers 0, 1 and 2 also decide which browse handler AddFileRow connects, so each
  // caption must stay with its row number.
  auto* files = new QGridLayout;
  FEdtSessionFile = AddFileRow(files, 0, "Session File", "edtSessionFile", "btnSessionFile");
  FEdtLogFile = AddFileRow(files, 1, "Log File", "edtLogFile", "btnLogFile");
  FEdtBatchFile = AddFileRow(files, 2, "Batch File", "edtBatchFile", "btnBatchFile");
  FEdtSessionFile->setText(Text(options.SessionFile));
  FEdtLogFile->setText(Text(options.LogFile));
  FEdtBatchFile->setText(Text(options.BatchFile));

  FBtnOK = Named(new QPushButton("OK", this), "btnOK", "OK");
  FBtnCancel = Named(new QPushButton("Cancel", this), "btnCancel", "Cancel");
  FBtnCreateAndSchedule = Named(new QPushButton("Create && Schedule Task", this),
                                "btnCreateAndSchedule", "Create & Schedule Task");
  // The caption's "&&" shows one ampersand, which the accessible name keeps.
  FBtnCreateAndSchedule->setAccessibleName("Create & Schedule Task");
  FBtnOK->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FBtnOK);
  buttons->addWidget(FBtnCreateAndSchedule);
  buttons->addWidget(FBtnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(files);
  // A logon panel appears only for a side whose kind text is non-empty; with neither, only the
  // file rows and buttons are shown.
  if (!options.GetSourceKindText().empty())
    layout->addWidget(
        BuildLogonPanel("pnlSourceDB", options.GetSourceKindText(), options.GetSourceLogonText()));
  if (!options.GetDestKindText().empty())
    layout->addWidget(
        BuildLogonPanel("pnlTargetDB", options.GetDestKindText(), options.GetDestLogonText()));
  layout->addStretch(1);
  layout->addLayout(buttons);
  // The width is fixed at 620 while the height follows the layout's size hint.
  resize(620, sizeHint().height());

  connect(FBtnOK, &QPushButton::clicked, this, &TLogonBatchFileCreateDlg::Ok);
  connect(FBtnCreateAndSchedule, &QPushButton::clicked, this,
          &TLogonBatchFileCreateDlg::CreateAndScheduleTask);
  // Cancel rejects at once and leaves the options untouched.
  connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* TLogonBatchFileCreateDlg::AddFileRow(QGridLayout* grid, int row, const QString& caption,
                                                const char* editName, const char* buttonName) {
  auto* label = new QLabel(caption, this);
  auto* edit = Named(new QLineEdit(this), editName, caption);
  label->setBuddy(edit);
  // The accessible name joins "Browse " and the caption, e.g. "Browse Log File".
  auto* browse = Named(new QToolButton(this), buttonName, "Browse " + caption);
  browse->setText("...");
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(browse, row, 2);
  // Row 0 browses the session file, row 1 the log file, and any other row the batch file.
  if (row == 0)
    connect(browse, &QToolButton::clicked, this, &TLogonBatchFileCreateDlg::BrowseSessionFile);
  else if (row == 1)
    connect(browse, &QToolButton::clicked, this, &TLogonBatchFileCreateDlg::BrowseLogFile);
  else
    connect(browse, &QToolButton::clicked, this, &TLogonBatchFileCreateDlg::BrowseBatchFile);
  return edit;
}

QWidget* TLogonBatchFileCreateDlg::BuildLogonPanel(const char* name, const std::string& kindText,
                                                   const std::string& logonText) {
  auto* panel = Named(new QGroupBox(Text(kindText), this), name, Text(kindText));
  // The logon text is trimmed so leading or trailing blank lines take no room in the short memo;
  // its object name is the panel's with "Logon" added, e.g. "pnlSourceDBLogon".
  auto* memo = Named(new QPlainTextEdit(Text(logonText).trimmed(), panel), QString(name) + "Logon",
                     Text(kindText));
  memo->setReadOnly(true);
  // Capped at four line heights; longer logon text scrolls.
  memo->setMaximumHeight(memo->fontMetrics().lineSpacing() * 4);
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(memo);
  return panel;
}

void TLogonBatchFileCreateDlg::SetSessionFile(const std::string& sessionFile) {
  FEdtSessionFile->setText(Text(sessionFile));
  // Overwrites the log and batch names with ones derived from the session file, replacing whatever
  // was typed there.
  FEdtLogFile->setText(Text(TBatchOptions::DefaultLogFileOf(sessionFile)));
  FEdtBatchFile->setText(Text(TBatchOptions::DefaultBatchFileOf(sessionFile)));
}

void TLogonBatchFileCreateDlg::BrowseSessionFile() {
  const QString name =
      QFileDialog::getOpenFileName(this, "Session File", FEdtSessionFile->text(),
                                   "Json Import Session (*.jif *.jin);;All files (*)");
  // An empty name means the file dialog was cancelled, and the three fields stay as they were.
  if (!name.isEmpty())
    SetSessionFile(name.toStdString());
}

void TLogonBatchFileCreateDlg::BrowseLogFile() {
  const QString name = QFileDialog::getSaveFileName(this, "Log File", FEdtLogFile->text(),
                                                    "Log files (*.log);;All files (*)");
  if (!name.isEmpty())
    FEdtLogFile->setText(name);
}

void TLogonBatchFileCreateDlg::BrowseBatchFile() {
  QFileDialog dialog(this, "Batch File");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // "Batch files (*.sh)|*.sh" as Qt writes a filter.
  dialog.setNameFilter(Text(TBatchOptions::kFilter).section('|', 0, 0));
  // Qt appends this suffix when the user types a name without one.
  dialog.setDefaultSuffix(TBatchOptions::kDefaultExt);
  // Preselects the current name so the dialog opens on it and its folder.
  dialog.selectFile(FEdtBatchFile->text());
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    FEdtBatchFile->setText(dialog.selectedFiles().first());
}

bool TLogonBatchFileCreateDlg::Create() {
  // The trimmed values reach the options before validation, so the options hold the user's input
  // even when Validate refuses it.
  FOptions.SessionFile = FEdtSessionFile->text().trimmed().toStdString();
  FOptions.LogFile = FEdtLogFile->text().trimmed().toStdString();
  FOptions.BatchFile = FEdtBatchFile->text().trimmed().toStdString();
  // A refused name keeps the dialog open, so what the user typed is not lost.
  if (!FOptions.Validate()) {
    Messenger()(this, Text(FOptions.ErrorMessage));
    return false;
  }
  // A failed write thrown as std::exception is reported with its what() text and keeps the dialog
  // open; other exception types are not caught here.
  try {
    FOptions.CreateBatchFile();
  } catch (const std::exception& e) {
    Messenger()(this, Text(e.what()));
    return false;
  }
  // The success message names the written file and then shows the command line.
  Messenger()(
      this, "File " + Text(FOptions.BatchFile) + " Created.\n\n" + Text(FOptions.GetCommandLine()));
  return true;
}

void TLogonBatchFileCreateDlg::Ok() {
  if (Create())
    accept();
}

void TLogonBatchFileCreateDlg::CreateAndScheduleTask() {
  if (!Create())
    return;
  // The batch file has already been written when this message shows; the dialog then closes as OK
  // would.
  Messenger()(this,
              "Scheduled Tasks is not available in this version yet; the batch file can "
              "be started by any scheduler.");
  accept();
}

void ShowLogonBatchFileDialog(TLogonBatchOptions& options, const std::string& sessionFile) {
  // A modal dialog on the stack, parented to the active window, or top-level when no window is
  // active.
  TLogonBatchFileCreateDlg dialog(options, QApplication::activeWindow());
  // An empty sessionFile keeps the three names taken from the options.
  if (!sessionFile.empty())
    dialog.SetSessionFile(sessionFile);
  dialog.exec();
}

}  // namespace lumbrix::ui
