/*
 * Builds the general summary page and fills it from a session. The constructor lays out a
 * read-only description, a target-action label, an empty middle layout for derived pages, and a
 * grid of row, error and log-file settings. SetSession later writes the session's description and
 * the text from TargetActionText into the first two. TargetActionText turns a table target's
 * table, schema, load type, update key and SQL file into one phrase.
 */
#include "ui/wizards/SimpleSummaryDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <string>

#include "db/destoptions/TableDestOptions.h"
#include "session/ConvertSession.h"
#include "session/RunOptions.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

namespace {

// Makes a named label and sets its buddy, so that the label's mnemonic moves focus to that
// control.
QLabel* Caption(const QString& text, const QString& name, QWidget* buddy, QWidget* parent) {
  auto* label = Named(new QLabel(text, parent), name, text);
  label->setBuddy(buddy);
  return label;
}

// The range 0 to INT_MAX keeps every count from going negative.
QSpinBox* SpinEdit(const QString& name, const QString& caption, QWidget* parent) {
  auto* spin = Named(new QSpinBox(parent), name, caption);
  spin->setRange(0, INT_MAX);
  spin->setMinimumWidth(90);
  return spin;
}

}  // namespace

TSimpleSummaryDlg::TSimpleSummaryDlg(QWidget* parent) : TSummaryDlg(parent) {
  setObjectName("SummaryDlg");
  QWidget* area = WorkArea();

  FSummary = Named(new QPlainTextEdit(area), "memSummary", "Summary");
  FSummary->setReadOnly(true);
  FSummary->setMaximumHeight(90);
  FTargetAction = Named(new QLabel(area), "lblTargetAction", "What happens to the target");
  FTargetAction->setWordWrap(true);

  auto* rows = Named(new QComboBox(area), "cbbConvertRows", "Convert Rows");
  rows->addItems({"All", "Part"});
  QSpinBox* rowCount = SpinEdit("edtConvertRows", "Rows to convert", area);
  QSpinBox* skipRows = SpinEdit("edtSkipRows", "Skip Rows", area);
  QLabel* skipLabel = Caption("Skip Rows", "lblSkipRows", skipRows, area);
  QSpinBox* errors = SpinEdit("edtErrorsToAllow", "Errors to allow", area);
  // The errors box starts at the run options' default allowance instead of the spin box's 0.
  errors->setValue(TConvertMiscOptions::kDefaultErrorsToAllow);
  auto* logFile =
      Named(new TFileNameEdit(TFileNameEdit::TMode::SaveFile, area), "edtLogFile", "Log File");
  logFile->SetFilter("Log files (*.log)|*.log|All files (*.*)|*.*");

  auto* rowLine = new QHBoxLayout;
  rowLine->addWidget(rows);
  rowLine->addWidget(rowCount);
  rowLine->addSpacing(12);
  rowLine->addWidget(skipLabel);
  rowLine->addWidget(skipRows);
  rowLine->addStretch();

  auto* settings = new QGridLayout;
  settings->addWidget(Caption("Convert Rows ", "lblConvertRows", rows, area), 0, 0);
  settings->addLayout(rowLine, 0, 1);
  settings->addWidget(Caption("Errors to allow", "lblErrorsToAllow", errors, area), 1, 0);
  auto* errorLine = new QHBoxLayout;
  errorLine->addWidget(errors);
  errorLine->addStretch();
  settings->addLayout(errorLine, 1, 1);
  settings->addWidget(Caption("Log File", "lblLogFile", logFile, area), 2, 0);
  settings->addWidget(logFile, 2, 1);
  settings->setColumnStretch(1, 1);

  // It is created empty and added with stretch 1, so a derived page's controls take the spare
  // height.
  FMiddle = new QVBoxLayout;
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 10, 0, 0);
  layout->addWidget(Caption("Summary", "lblSummary", FSummary, area));
  layout->addWidget(FSummary);
  layout->addWidget(FTargetAction);
  layout->addLayout(FMiddle, 1);
  layout->addLayout(settings);
}

// A null session leaves the page as it was.
void TSimpleSummaryDlg::SetSession(TConvertSession* session) {
  if (session == nullptr)
    return;
  std::string description;
  session->GetDescription(description);
  // Windows line breaks in the description become plain newlines for the text box.
  FSummary->setPlainText(QString::fromStdString(description).replace("\r\n", "\n"));
  const QString action = TargetActionText(*session);
  // When the target is not a table, the label is hidden rather than just left blank.
  FTargetAction->setText(action.isEmpty() ? QString() : "Target: " + action);
  FTargetAction->setVisible(!action.isEmpty());
}

QString TSimpleSummaryDlg::TargetActionText(const TConvertSession& session) {
  // Only table targets have an action text; any other destination options give empty text.
  auto* table = dynamic_cast<TTableDestOptions*>(&session.DestSetOptions().GetDestOptions());
  if (table == nullptr)
    return {};
  const TDestTableOptions& options = table->TableOptions();
  const std::string& schema = table->SchemaOptions().Schema;
  // Schema "s" and table "t" give "s.t"; an empty schema gives just "t".
  const QString name =
      QString::fromStdString(schema.empty() ? options.Table : schema + "." + options.Table);
  const QString key = QString::fromStdString(options.UpdateKey);
  QString action;
  // Any load type other than Replace, Update or Upsert, including an empty one, is shown as
  // append.
  if (options.LoadType == "Replace")
    action = "empty " + name + " first, then append";
  else if (options.LoadType == "Update")
    action = "update " + name + " by key " + key;
  else if (options.LoadType == "Upsert")
    action = "update " + name + " by key " + key + ", append the other rows";
  else
    action = "append to " + name;
  // With an SQL file set, the action is wrapped, for example "write the statements to x.sql
  // instead (append to t)".
  if (!options.SqlFile.empty())
    action = "write the statements to " + QString::fromStdString(options.SqlFile) + " instead (" +
             action + ")";
  return action;
}

}  // namespace lumbrix::ui
