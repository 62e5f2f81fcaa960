#include "ui/sql/SqlForm.h"

namespace lumbrix::ui {

TSqlForm::TSqlForm(QWidget* parent) : QWidget(parent) {}

TSqlForm::~TSqlForm() = default;

void TSqlForm::SetDBObjectFactory(TDBObjectFactory* factory) {
  FFactory = factory;
}

void TSqlForm::LoadSqlFile(const QString&) {}

void TSqlForm::SetSqlAndRun(const QString&) {}

}  // namespace lumbrix::ui
