#include "ui/pages/OutputDlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

namespace {

// The box layout below `root` that holds `widget`, or null.
QBoxLayout* LayoutHolding(QLayout* root, QWidget* widget) {
  if (!root)
    return nullptr;
  if (auto* box = qobject_cast<QBoxLayout*>(root); box && box->indexOf(widget) >= 0)
    return box;
  for (int i = 0; i < root->count(); ++i) {
    if (QBoxLayout* found = LayoutHolding(root->itemAt(i)->layout(), widget))
      return found;
  }
  return nullptr;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = Named(new QLabel(parent), name, caption);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long line is cut at the page's edge (its hint holds all of it) instead of widening
  // the page.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

}  // namespace

TOutputDlg::TOutputDlg(QWidget* parent) : TConvertDlg(parent) {
  setObjectName("OutputDlg");
  FWorkLayout = new QVBoxLayout(WorkArea());
  BuildProgress();
  BuildButtons();
}

void TOutputDlg::BuildProgress() {
  QWidget* area = WorkArea();
  FLblNotify = NewLabel(area, "lblNotify", "Notice");
  FLblNotify->setWordWrap(true);
  FPbConvert = Named(new QProgressBar(area), "pbConvert", "Progress");
  FPbConvert->setTextVisible(false);
  FLblPercent = NewLabel(area, "lblPercent", "Percent");
  FLblPercent->setMinimumWidth(FLblPercent->fontMetrics().horizontalAdvance("100 %  "));
  FLblPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FLblPercent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  FLblMessage = NewLabel(area, "lblMessage", "Message");
  // The closing summary names the source and the target: it gets a second line.
  FLblMessage->setWordWrap(true);
  FLblSpeed = NewLabel(area, "lblSpeed", "Speed");
  auto* lblOutput = new QLabel("Output", area);
  FMemOutput = Named(new QPlainTextEdit(area), "memOutput", "Output");
  FMemOutput->setReadOnly(true);
  FMemOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A run allowed any number of errors writes a few lines per bad row; the window keeps the
  // latest ones (the log file has them all) rather than growing without end.
  FMemOutput->setMaximumBlockCount(100000);
  lblOutput->setBuddy(FMemOutput);

  auto* bar = new QHBoxLayout;
  bar->addWidget(FPbConvert, 1);
  bar->addWidget(FLblPercent);
  FWorkLayout->addWidget(FLblNotify);
  FWorkLayout->addLayout(bar);
  FWorkLayout->addWidget(FLblMessage);
  FWorkLayout->addWidget(FLblSpeed);
  FWorkLayout->addWidget(lblOutput);
  FWorkLayout->addWidget(FMemOutput, 1);
}

void TOutputDlg::BuildButtons() {
  FBtnStop = Named(new QPushButton("&Stop", this), "btnStop", "Stop");
  FBtnClose = Named(new QPushButton("&Close", this), "btnClose", "Close");
  FBtnClose->setToolTip("Close wizard and see import results");
  FBtnSaveSession = Named(new QPushButton("Save Sessio&n", this), "btnSaveSession", "Save Session");
  FBtnView = Named(new QPushButton("&View", this), "btnView", "View");
  FBtnOpenBadFile =
      Named(new QPushButton("Open &Bad File", this), "btnOpenBadFile", "Open Bad File");
  FBtnOpenBadFile->setToolTip("The rows that could not be imported");
  FBtnOpenBadFile->hide();
  FBtnStop->setEnabled(false);
  FBtnView->setEnabled(false);

  // The run page has its own buttons in place of "Next" and "Cancel".
  NextButton()->hide();
  CancelButton()->hide();
  if (QBoxLayout* row = LayoutHolding(layout(), BackButton())) {
    int at = row->indexOf(BackButton());
    for (QPushButton* button : {FBtnStop, FBtnClose, FBtnSaveSession, FBtnView})
      row->insertWidget(++at, button);
    row->insertWidget(row->indexOf(BackButton()), FBtnOpenBadFile);
  }
  FBtnClose->setDefault(true);

  connect(FBtnStop, &QPushButton::clicked, this, &TOutputDlg::StopClicked);
  connect(FBtnClose, &QPushButton::clicked, this, &QWidget::close);
  connect(FBtnSaveSession, &QPushButton::clicked, this, [this] { DoSaveSession(); });
  connect(FBtnView, &QPushButton::clicked, this, [this] { DoView(); });
}

void TOutputDlg::RunStarted() {
  FRunning = true;
  FCloseWhenFinished = false;
  for (QPushButton* button : {BackButton(), FBtnClose, FBtnSaveSession, FBtnView})
    button->setEnabled(false);
  FBtnStop->setEnabled(true);
  FBtnStop->setFocus();
}

void TOutputDlg::RunFinished() {
  FRunning = false;
  for (QPushButton* button : {BackButton(), FBtnClose, FBtnSaveSession, FBtnView})
    button->setEnabled(true);
  FBtnStop->setEnabled(false);
  FBtnClose->setFocus();
  if (FCloseWhenFinished)
    QTimer::singleShot(0, this, &QWidget::close);
}

void TOutputDlg::StopClicked() {
  DoStop();
  // The executor has written "Stopped" into the output already.
  FBtnStop->setEnabled(false);
  FBtnClose->setEnabled(true);
}

void TOutputDlg::closeEvent(QCloseEvent* event) {
  // The run is still on the call stack: closing the wizard now would pull the session away
  // from under it. A close asked for after "Stop" happens once the run has returned.
  if (FRunning && !ClosingForced()) {
    FCloseWhenFinished = !FBtnStop->isEnabled();
    event->ignore();
    return;
  }
  TConvertDlg::closeEvent(event);
}

}  // namespace lumbrix::ui
