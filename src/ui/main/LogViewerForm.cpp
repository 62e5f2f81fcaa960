/*
 * Shows a read-only, unwrapped, fixed-width copy of the debug log. The text is read once when the
 * dialog is built; lines logged later do not appear while it is open.
 */
#include "ui/main/LogViewerForm.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <string>

#include "base/Log.h"
#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

TLogViewerForm::TLogViewerForm(QWidget* parent) : QDialog(parent) {
  setObjectName("LogViewerForm");
  setWindowTitle("Log");
  FMemo = Named(new QPlainTextEdit(this), "mmoLog", "Log");
  FMemo->setReadOnly(true);
  FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  FMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  std::string text;
  TDebugHelper::GetDebugLog(text);
  FMemo->setPlainText(QString::fromStdString(text));
  // Opens scrolled to the last, newest lines.
  FMemo->moveCursor(QTextCursor::End);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FMemo);
  resize(760, 480);
}

QString TLogViewerForm::Text() const {
  return FMemo->toPlainText();
}

}  // namespace lumbrix::ui
