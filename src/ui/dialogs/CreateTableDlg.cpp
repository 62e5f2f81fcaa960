/*
 * Keeps what the core sets on the dialog until there is a window to give it to. Prepare builds the
 * form once, under the given parent or else the active window. It then passes on the view-only
 * flag, the creator and the schemas, and fills the grids from a kept table structure, or else from
 * the table name and proposed columns. ShowModal prepares on first use, always opens on the form
 * view, and reports whether a table was created.
 */
#include "ui/dialogs/CreateTableDlg.h"

#include <QApplication>
#include <QWidget>

#include "db/dictionary/TableInfo.h"
#include "ui/dialogs/CreateTableForm.h"

namespace lumbrix::ui {

TCreateTableDlg::TCreateTableDlg() = default;

// QPointer turns null once Qt has deleted the window, for example with its parent, so it is never
// deleted twice here.
TCreateTableDlg::~TCreateTableDlg() {
  // A window outliving the Qt application cannot be deleted any more.
  if (FForm && QCoreApplication::instance())
    delete FForm.data();
}

void TCreateTableDlg::SetTableName(const std::string& name) {
  FTableName = name;
  // Dropping the kept structure makes a later name or column list win over an earlier SetTableInfo
  // in Prepare.
  FTableInfo.reset();
}

void TCreateTableDlg::SetFieldTypes(const TNameValueList& fieldTypes) {
  FFieldTypes = fieldTypes;
  FTableInfo.reset();
}

void TCreateTableDlg::SetTableInfo(const TTableInfo& info) {
  FTableInfo = std::make_unique<TTableInfo>(info);
}

void TCreateTableDlg::Prepare() {
  if (!FForm)
    FForm = new TCreateTableForm(FParent ? FParent.data() : QApplication::activeWindow());
  FForm->SetViewOnly(FViewOnly);
  FForm->SetTableCreator(FCreator);
  FForm->SetSchemas(FDictionary);
  // A kept structure fills schema, name and grids by itself, so the name and proposed columns are
  // ignored.
  if (FTableInfo) {
    FForm->FillFromTableInfo(*FTableInfo);
    return;
  }
  FForm->SetTableName(QString::fromStdString(FTableName));
  FForm->FillFromProposedColumns(FFieldTypes);
}

bool TCreateTableDlg::ShowModal() {
  if (!FForm)
    Prepare();
  FForm->ShowFormView();
  FForm->exec();
  return FForm->Created();
}

TCreateTableForm* TCreateTableDlg::Form() const {
  return FForm.data();
}

std::string TCreateTableDlg::GetCreatedTableName() const {
  return FForm && FForm->Created() ? FForm->CreatedTableName().toStdString() : std::string();
}

void AppendCreateTableWindowClass(std::vector<TWindowClass>& classes) {
  // The registered name is what the core's commands use to make this dialog.
  classes.push_back({"UCreateTableDlg.TCreateTableDlg", [](TObject*) -> std::unique_ptr<TObject> {
                       return std::make_unique<TCreateTableDlg>();
                     }});
}

}  // namespace lumbrix::ui
