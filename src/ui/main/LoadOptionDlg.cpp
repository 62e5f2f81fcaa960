/*
 * Builds the Options dialog with one fixed-choice list of column types. LoadFromKind fills that
 * list from a database kind's table creator and preselects the creator's default type. OK stores
 * the chosen text in the import settings and writes them before the dialog closes.
 */
#include "ui/main/LoadOptionDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "db/factory/DBObjectFactory.h"
#include "db/tablecreate/FieldTypeNameMap.h"
#include "db/tablecreate/TableCreator.h"
#include "ui/framework/NamedWidget.h"

namespace lumbrix::ui {

TLoadOptionDlg::TLoadOptionDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("LoadOptionDlg");
  setWindowTitle("Options");
  FFieldType = Named(new QComboBox(this), "cbbDefaultFieldType", "Default Field Type");
  FFieldType->setEditable(false);
  auto* form = new QFormLayout;
  form->addRow("Default Field Type", FFieldType);
  auto* buttons = NamedOkCancelButtons(this);
  // Saving comes before accept, so the settings are already written when exec returns to the
  // caller.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    SaveSettings();
    accept();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(340, sizeHint().height());
}

void TLoadOptionDlg::SetFieldTypes(const QStringList& typeNames, const QString& current) {
  FFieldType->clear();
  FFieldType->addItems(typeNames);
  // MatchFixedString compares without case, so a stored "varchar" selects a listed "VARCHAR".
  int index = FFieldType->findText(current, Qt::MatchFixedString);
  if (index < 0 && !current.isEmpty()) {
    // A setting written by hand or by another kind stays choosable rather than silently lost.
    FFieldType->addItem(current);
    index = FFieldType->count() - 1;
  }
  // With an empty current value and no match, index stays -1 and the box shows no selection.
  FFieldType->setCurrentIndex(index);
}

void TLoadOptionDlg::LoadFromKind(const std::string& kind) {
  // The creator is used only for its type list and default, and is released when the method
  // returns.
  std::unique_ptr<TTableCreator> creator = TDBObjectFactory::CreateTableCreator(kind);
  QStringList names;
  for (const std::string& name : creator->TypeNames())
    names << QString::fromStdString(name);
  SetFieldTypes(names, QString::fromStdString(creator->DefaultFieldType()));
}

void TLoadOptionDlg::SaveSettings() {
  // currentText is empty when nothing is selected, and that empty text is what gets stored.
  TDBImportSettings::SetDefaultFieldType(FFieldType->currentText().toStdString());
  TDBImportSettings::SaveSettings();
}

}  // namespace lumbrix::ui
