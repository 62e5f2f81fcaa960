/*
 * Binds a run page's progress controls by object name; every one is looked up as required except
 * the throughput label, which is optional for pages without it.
 */
#include "ui/pages/OutputUIPackage.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace lumbrix::ui {

void TOutputUIPackage::BindComponents(QWidget* owner) {
  pbConvert = FindRequired<QProgressBar>(owner, "pbConvert");
  lblMessage = FindRequired<QLabel>(owner, "lblMessage");
  lblNotify = FindRequired<QLabel>(owner, "lblNotify");
  lblPercent = FindRequired<QLabel>(owner, "lblPercent");
  memOutput = FindRequired<QPlainTextEdit>(owner, "memOutput");
  lblSpeed = FindOptional<QLabel>(owner, "lblSpeed");
}

}  // namespace lumbrix::ui
