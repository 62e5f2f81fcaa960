/*
 * Shows the application's source and target database info in a read-only text box, refilled each
 * time the dialog is shown, with toolbar actions that close the dialog and copy the whole text.
 */
#include "ui/main/DBInfoDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <string>

#include "app/App.h"
#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

namespace {

QString Section(const QString& title, const QString& info) {
  QString text = title + "\n";
  if (!info.isEmpty())
    text += QString(info).replace("\r\n", "\n") + "\n\n";
  return text;
}

}  // namespace

TDBInfoDlg::TDBInfoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("DBInfoDlg");
  setWindowTitle("Database Information");
  auto* tools = new QToolBar(this);
  tools->setObjectName("tlbInfo");
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QAction* close = tools->addAction("Close", this, &QDialog::accept);
  close->setObjectName("btnClose");
  QAction* copy = tools->addAction("Copy", this, &TDBInfoDlg::CopyToClipboard);
  copy->setObjectName("btnCopy");
  FMemo = Named(new QPlainTextEdit(this), "mmoInfo", "Database Information");
  FMemo->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tools);
  layout->addWidget(FMemo);
  resize(460, 320);
}

QString TDBInfoDlg::BuildText(const QString& sourceInfo, const QString& destInfo) {
  return Section("[Source DB]", sourceInfo) + Section("[Target DB]", destInfo);
}

QString TDBInfoDlg::Text() const {
  return FMemo->toPlainText();
}

void TDBInfoDlg::CopyToClipboard() {
  QApplication::clipboard()->setText(FMemo->toPlainText());
}

void TDBInfoDlg::showEvent(QShowEvent* event) {
  std::string source, dest;
  // Without an application, or when it is not a TDBConvertApp, both sections stay empty and only
  // the titles appear.
  if (TApp::Exists()) {
    if (auto* app = dynamic_cast<TDBConvertApp*>(&TApp::GetApp())) {
      app->GetSourceDBInfo(source);
      app->GetDestDBInfo(dest);
    }
  }
  FMemo->setPlainText(BuildText(QString::fromStdString(source), QString::fromStdString(dest)));
  QDialog::showEvent(event);
}

}  // namespace lumbrix::ui
