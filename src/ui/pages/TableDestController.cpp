/*
 * Wires a table target's schema and table sub-controllers to the table destination options.
 * SetOptions checks the options' class, then gives the schema options to the schema controller and
 * the table and child-table options to the table controller. A change in the schema controller
 * reaches the table controller as SchemaChanged. InitUIForSubControllers binds each sub-controller
 * to its part of the UI package, and View opens the target table's rows in a modal SQL form.
 */
#include "ui/pages/TableDestController.h"

#include <QApplication>

#include "base/Errors.h"
#include "base/RttiUtil.h"
#include "db/destoptions/TableDestOptions.h"
#include "db/dictionary/DBDictionary.h"
#include "db/factory/DBObjectFactory.h"
#include "ui/pages/DestSchemaController.h"
#include "ui/pages/DestTableController.h"
#include "ui/pages/TableDestUIPackage.h"
#include "ui/sql/SqlForm.h"

namespace lumbrix::ui {

TTableDestController::TTableDestController()
    : FSchemaController(std::make_unique<TDestSchemaController>()),
      FTableController(std::make_unique<TDestTableController>()) {
  // Runs on each schema controller change and skips the table controller while the schema
  // controller has no options.
  AddSubController(FSchemaController.get(), [this](QObject*) {
    if (FSchemaController->SchemaOptions())
      FTableController->SchemaChanged(*FSchemaController->SchemaOptions());
  });
  AddSubController(FTableController.get());
}

TTableDestController::~TTableDestController() = default;

void TTableDestController::SetOptions(TDataConvertModel* options) {
  auto* table = dynamic_cast<TTableDestOptions*>(options);
  if (!table)
    throw ELumbrixError("Cast Error: TDataConvertModel to TTableDestOptions, Real type: " +
                        (options ? options->ClassName() : std::string("nil")));
  // The cast check comes first, so options of the wrong class throw before the base class or
  // either sub-controller is touched.
  TDestController::SetOptions(options);
  FTableDestOptions = table;
  FSchemaController->SetOptions(&table->SchemaOptions());
  FTableController->SetOptions(&table->TableOptions());
  FTableController->SetChildOptions(&table->ChildTables());
}

void TTableDestController::SetSourceOptions(TSourceOptions* options) {
  TDestController::SetSourceOptions(options);
  FTableController->SetSourceOptions(options);
}

void TTableDestController::InitUIForSubControllers() {
  auto& package = *PackageCast<TTableDestUIPackage>(FUIPackage);
  FSchemaController->Init(&package.SchemaPackage());
  FTableController->Init(&package.TablePackage());
  // The source options are passed again after Init, because SetSourceOptions may have run before
  // the table controller had its UI.
  FTableController->SetSourceOptions(FSourceOptions);
}

void TTableDestController::SourceChanged() {
  FTableController->SourceChanged();
}

void TTableDestController::View() {
  // Without a destination factory or table options there is nothing to query, so View does
  // nothing.
  if (!GlobalDestDBObjectFactory || !FTableDestOptions)
    return;
  const std::string sql = GlobalDestDBObjectFactory->GetDictionary().GetSelectAllSql(
      FTableDestOptions->SchemaOptions().Schema, FTableDestOptions->TableOptions().Table);
  TSqlForm form(QApplication::activeWindow());
  form.SetDBObjectFactory(GlobalDestDBObjectFactory);
  form.SetSqlText(QString::fromStdString(sql));
  form.RunModal();
}

}  // namespace lumbrix::ui
