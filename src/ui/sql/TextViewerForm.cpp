/*
 * A modal, read-only viewer for long text: a plain text editor with no wrapping and both scroll
 * bars, plus a Close button that rejects the dialog. ShowText loads the text and blocks in exec
 * until the dialog is closed.
 */
#include "ui/sql/TextViewerForm.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace lumbrix::ui {

TTextViewerForm::TTextViewerForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TextViewerForm"));
  setWindowTitle(QStringLiteral("Text"));
  FMemLog = new QPlainTextEdit(this);
  FMemLog->setObjectName(QStringLiteral("memLog"));
  FMemLog->setAccessibleName(QStringLiteral("Text"));
  FMemLog->setReadOnly(true);
  // With no wrapping, each memo or hexadecimal line stays on one row, and the always-on horizontal
  // bar scrolls across it.
  FMemLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  FMemLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FMemLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FMemLog);
  layout->addWidget(buttons);
  resize(600, 400);
}

void TTextViewerForm::SetText(const QString& text) {
  FMemLog->setPlainText(text);
}

QString TTextViewerForm::Text() const {
  return FMemLog->toPlainText();
}

void TTextViewerForm::ShowText(const QString& text) {
  SetText(text);
  exec();
}

}  // namespace lumbrix::ui
