/*
 * Builds the frame shared by all wizard pages and routes its buttons to the handlers the wizard
 * installs. The step image sits on the left. On the right are the work area, a sunken line and the
 * Back/Next/Cancel row. Cancel, Escape (through reject) and the title bar all end in closeEvent,
 * which accepts the close and calls the close handler. ForceClose marks such a close so that the
 * handler can tell it apart through ClosingForced.
 */
#include "ui/framework/WizardDlg.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

TWizardDlg::TWizardDlg(QWidget* parent) : QDialog(parent) {
  resize(760, 540);
  FStepImage = new TStepImage(this);

  FWorkArea = new QWidget(this);
  FWorkArea->setObjectName("pnlWork");

  FNext = Named(new QPushButton("&Next >", this), "btnNext", "Next");
  FCancel = Named(new QPushButton("Cancel", this), "btnCancel", "Cancel");
  FBack = Named(new QPushButton("< &Back", this), "btnBack", "Back");
  // Next is the default button, so Enter anywhere on the page presses it.
  FNext->setDefault(true);
  FNext->setAutoDefault(true);
  connect(FBack, &QPushButton::clicked, this, &TWizardDlg::BackClicked);
  connect(FNext, &QPushButton::clicked, this, &TWizardDlg::NextClicked);
  // Cancel goes through close(), the same path as the title bar, so closeEvent and the close
  // handler see it too.
  connect(FCancel, &QPushButton::clicked, this, &QWidget::close);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FBack);
  buttons->addWidget(FNext);
  buttons->addWidget(FCancel);

  auto* right = new QVBoxLayout;
  right->setContentsMargins(6, 0, 10, 10);
  right->addWidget(FWorkArea, 1);
  right->addWidget(line);
  right->addLayout(buttons);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FStepImage);
  layout->addLayout(right, 1);
}

TWizardDlg::~TWizardDlg() = default;

void TWizardDlg::SetSteps(const TStepImage::TItems& steps, int pageIndex) {
  FStepImage->SetItems(steps);
  FStepImage->SetSelectedIndex(pageIndex);
  // An index outside the list only sets the items and selection and leaves the title alone; e.g.
  // index 3 with three steps.
  if (pageIndex >= 0 && pageIndex < static_cast<int>(steps.size())) {
    setWindowTitle(steps[pageIndex].first);
    setAccessibleName(steps[pageIndex].first);
  }
}

void TWizardDlg::ForceClose() {
  // The flag is true only while close() runs, so a close handler must read ClosingForced() during
  // that call.
  FForceClose = true;
  close();
  FForceClose = false;
}

void TWizardDlg::reject() {
  // Escape goes through close() instead of QDialog's rejection, so it reaches closeEvent like
  // Cancel.
  close();
}

void TWizardDlg::closeEvent(QCloseEvent* event) {
  // Not QDialog's own handling, which would reject (and so close) the page a second time.
  event->accept();
  if (FOnClose)
    FOnClose(this);
}

void TWizardDlg::BackClicked() {
  if (FOnBack)
    FOnBack(this);
}

void TWizardDlg::NextClicked() {
  if (FOnNext)
    FOnNext(this);
}

}  // namespace lumbrix::ui
