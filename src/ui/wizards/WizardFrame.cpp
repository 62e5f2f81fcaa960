/*
 * Builds the wizard dialog frame: a styled page panel that holds a centred, wrapped note, and a
 * right-aligned row of Back, Next and Cancel buttons. Back and Next start disabled, and only
 * Cancel is connected, closing the dialog as rejected.
 */
#include "ui/wizards/WizardFrame.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumbrix::ui {

namespace {

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // The accessible name drops the '&' mnemonic marker, so "< &Back" becomes "< Back".
  button->setAccessibleName(QString(caption).remove('&'));
  return button;
}

}  // namespace

TWizardFrame::TWizardFrame(const QString& title, const QString& note, QWidget* parent)
    : QDialog(parent) {
  setObjectName("WizardFrame");
  setWindowTitle(title);
  setAccessibleName(title);
  resize(640, 440);

  auto* page = new QFrame(this);
  page->setObjectName("pnlPage");
  page->setFrameShape(QFrame::StyledPanel);
  FNote = new QLabel(note, page);
  FNote->setObjectName("lblNote");
  FNote->setAccessibleName(note);
  FNote->setWordWrap(true);
  FNote->setAlignment(Qt::AlignCenter);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addWidget(FNote);

  FBack = MakeButton("btnBack", "< &Back", this);
  FNext = MakeButton("btnNext", "&Next >", this);
  FCancel = MakeButton("btnCancel", "Cancel", this);
  FBack->setEnabled(false);
  FNext->setEnabled(false);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FBack);
  buttons->addWidget(FNext);
  buttons->addWidget(FCancel);

  auto* layout = new QVBoxLayout(this);
  // Stretch 1 gives the page panel all the extra height and keeps the buttons at the bottom.
  layout->addWidget(page, 1);
  layout->addLayout(buttons);
}

// Reads the label's current text, so any later change to the note shows here.
QString TWizardFrame::Note() const {
  return FNote->text();
}

}  // namespace lumbrix::ui
