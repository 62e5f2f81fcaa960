/*
 * Builds the "Sql Message" window: a wrapping, mouse-selectable message label above a read-only
 * SQL editor with syntax colouring and line numbers, and a default Close button that accepts.
 * SetMessage stores the error flag and colours the label red for an error and black otherwise, and
 * the getters read the texts back from the widgets.
 */
#include "ui/dialogs/SqlMessageForm.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumbrix::ui {

TSqlMessageForm::TSqlMessageForm(QWidget* parent)
    : QDialog(parent),
      FMessage(new QLabel(this)),
      FSql(new QsciScintilla(this)),
      FClose(new QPushButton(QStringLiteral("Close"), this)) {
  setObjectName(QStringLiteral("SqlMessageForm"));
  setWindowTitle(QStringLiteral("Sql Message"));
  FMessage->setObjectName(QStringLiteral("txtMessage"));
  FMessage->setAccessibleName(QStringLiteral("Message"));
  FMessage->setWordWrap(true);
  FMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FSql->setObjectName(QStringLiteral("edtSql"));
  FSql->setAccessibleName(QStringLiteral("SQL"));
  // The lexer is parented to the editor, so it is deleted along with it.
  FSql->setLexer(new QsciLexerSQL(FSql));
  FSql->setReadOnly(true);
  FSql->setMarginLineNumbers(0, true);
  // The margin is as wide as the text "0000", room for four-digit line numbers.
  FSql->setMarginWidth(0, QStringLiteral("0000"));
  // The scroll width starts at 1 and, with tracking on, grows to the widest line shown, so the
  // horizontal scrollbar fits the statement rather than a fixed width.
  FSql->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
  FSql->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
  FClose->setObjectName(QStringLiteral("btnClose"));
  FClose->setAccessibleName(QStringLiteral("Close"));
  FClose->setDefault(true);
  connect(FClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FMessage);
  // Stretch factor 1 gives the editor all extra height when the window grows.
  layout->addWidget(FSql, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FClose);
  layout->addLayout(buttons);
  resize(600, 320);
}

void TSqlMessageForm::SetSql(const QString& text) {
  FSql->setText(text);
}

void TSqlMessageForm::SetMessage(const QString& text, bool isError) {
  FIsError = isError;
  FMessage->setText(text);
  QPalette palette = FMessage->palette();
  // Only WindowText changes, so the label's background keeps its normal colour.
  palette.setColor(QPalette::WindowText, isError ? QColor(Qt::red) : QColor(Qt::black));
  FMessage->setPalette(palette);
}

QString TSqlMessageForm::Sql() const {
  return FSql->text();
}

QString TSqlMessageForm::Message() const {
  return FMessage->text();
}

}  // namespace lumbrix::ui
