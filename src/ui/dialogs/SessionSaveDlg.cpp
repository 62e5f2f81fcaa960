/*
 * Builds the "Save Session" dialog from a request's description, file filter and default
 * extension, with one editable file name and three buttons. Every button goes through Finish,
 * which records the choice before accepting or rejecting, so Choice is set by the time exec
 * returns. Ask covers the whole round trip: it presets the name, runs the dialog modally, and
 * copies the edited name back only when the user did not cancel.
 */
#include "ui/dialogs/SessionSaveDlg.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/framework/NamedWidget.h"
#include "ui/main/UserPrompts.h"

namespace lumbrix::ui {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

TSessionSaveDlg::TSessionSaveDlg(const TSessionSaveRequest& request, QWidget* parent)
    : QDialog(parent), FRequest(request) {
  setObjectName("SessionSaveDlg");
  setWindowTitle("Save Session");
  // The description is both the label's text and its accessible name.
  FLblDescription = Named(new QLabel(Text(request.Description), this), "lblDescription",
                          Text(request.Description));
  FLblDescription->setWordWrap(true);
  auto* lblFileName = new QLabel("Session File", this);
  FEdtFileName = Named(new QLineEdit(this), "edtFileName", "Session File");
  lblFileName->setBuddy(FEdtFileName);
  FBtnBrowse = Named(new QToolButton(this), "btnBrowse", "Browse");
  FBtnBrowse->setText("...");
  FBtnOK = Named(new QPushButton("OK", this), "btnOK", "OK");
  FBtnCancel = Named(new QPushButton("Cancel", this), "btnCancel", "Cancel");
  FBtnSaveAndMakeBatch = Named(new QPushButton("Save && Make Batch File", this),
                               "btnSaveAndMakeBatch", "Save & Make Batch File");
  // The caption's "&&" shows one ampersand, which the accessible name keeps.
  FBtnSaveAndMakeBatch->setAccessibleName("Save & Make Batch File");
  FBtnOK->setDefault(true);

  auto* fileRow = new QHBoxLayout;
  // Stretch factor 1 gives the edit all spare width and leaves the browse button at its natural
  // size.
  fileRow->addWidget(FEdtFileName, 1);
  fileRow->addWidget(FBtnBrowse);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FBtnOK);
  buttons->addWidget(FBtnSaveAndMakeBatch);
  buttons->addWidget(FBtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FLblDescription);
  layout->addWidget(lblFileName);
  layout->addLayout(fileRow);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(560, sizeHint().height());

  connect(FBtnBrowse, &QToolButton::clicked, this, &TSessionSaveDlg::Browse);
  // The buttons call Finish rather than accept or reject directly, so the choice is stored first.
  connect(FBtnOK, &QPushButton::clicked, this, [this] { Finish(TSessionSaveChoice::Ok); });
  connect(FBtnSaveAndMakeBatch, &QPushButton::clicked, this,
          [this] { Finish(TSessionSaveChoice::SaveAndMakeBatchFile); });
  connect(FBtnCancel, &QPushButton::clicked, this, [this] { Finish(TSessionSaveChoice::Cancel); });
}

void TSessionSaveDlg::SetFileName(const std::string& fileName) {
  FEdtFileName->setText(Text(fileName));
}

std::string TSessionSaveDlg::FileName() const {
  return FEdtFileName->text().toStdString();
}

void TSessionSaveDlg::Browse() {
  QFileDialog dialog(this, "Save Session");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(Text(QtFilterOf(FRequest.Filter)));
  // Qt appends this suffix when the chosen name has none.
  dialog.setDefaultSuffix(Text(FRequest.DefaultExt));
  // With an empty field nothing is preselected and the dialog opens in its default folder.
  if (!FEdtFileName->text().isEmpty())
    dialog.selectFile(FEdtFileName->text());
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    FEdtFileName->setText(dialog.selectedFiles().first());
}

// Escape and the window's close button reject without passing through Finish, so FChoice keeps its
// initial Cancel.
void TSessionSaveDlg::Finish(TSessionSaveChoice choice) {
  // Stored before accept or reject ends the modal loop, so the caller can read it right after
  // exec.
  FChoice = choice;
  if (choice == TSessionSaveChoice::Cancel)
    reject();
  else
    accept();
}

TSessionSaveChoice TSessionSaveDlg::Ask(QWidget* parent, const TSessionSaveRequest& request,
                                        std::string& fileName) {
  TSessionSaveDlg dialog(request, parent);
  dialog.SetFileName(fileName);
  dialog.exec();
  // On Cancel fileName keeps its incoming value, even if the user edited the field.
  if (dialog.Choice() != TSessionSaveChoice::Cancel)
    fileName = dialog.FileName();
  return dialog.Choice();
}

}  // namespace lumbrix::ui
