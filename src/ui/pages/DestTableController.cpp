/*
 * Keeps the target page's table part and the session's table options in step. Saving copies the
 * schema, table, load type and update key from the view, plus the child-table settings when child
 * options are set. Loading applies them in the same order, and schema and source changes are
 * passed to the view when one exists.
 */
#include "ui/pages/DestTableController.h"

#include <QComboBox>

#include "db/destoptions/ChildTableOptions.h"
#include "db/destoptions/TableDestOptions.h"
#include "db/factory/DBObjectFactory.h"
#include "session/SourceOptions.h"
#include "ui/pages/DestTableView.h"
#include "ui/pages/TableDestUIPackage.h"

namespace lumbrix::ui {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

void TDestTableController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  // Null for options of another kind; saving and loading then do nothing.
  FTableOptions = dynamic_cast<TDestTableOptions*>(options);
}

TDestTableView* TDestTableController::TableView() const {
  return static_cast<TDestTableView*>(View());
}

void TDestTableController::SetSourceOptions(TSourceOptions* options) {
  FSourceOptions = options;
  if (TableView())
    TableView()->SetSourceOptions(options);
}

void TDestTableController::InitView() {
  auto& package = *PackageCast<TDestTableUIPackage>(FUIPackage);
  // The source options may have been set before the view existed, so they are handed to the new
  // view here.
  auto view = std::make_unique<TDestTableView>(package, GlobalDestDBObjectFactory);
  view->SetSourceOptions(FSourceOptions);
  SetView(std::move(view));
}

void TDestTableController::DoSaveSessionOptions() {
  TDestTableView* view = TableView();
  if (!FTableOptions || !view)
    return;
  FTableOptions->Schema = view->Schema().toStdString();
  FTableOptions->Table = view->Table().toStdString();
  FTableOptions->LoadType = view->LoadType().toStdString();
  FTableOptions->UpdateKey = view->UpdateKey().toStdString();
  if (FChildOptions)
    view->GetChildTables(*FChildOptions);
}

void TDestTableController::DoLoadSessionOptions() {
  TDestTableView* view = TableView();
  if (!FTableOptions || !view)
    return;
  // Schema first, because it refills the table list that SelectTable searches; selecting the table
  // then refills the update keys that SelectUpdateKey searches.
  view->SetSchema(Q(FTableOptions->Schema));
  view->SelectTable(Q(FTableOptions->Table));
  view->SelectLoadType(Q(FTableOptions->LoadType));
  view->SelectUpdateKey(Q(FTableOptions->UpdateKey));
  if (FChildOptions)
    view->SetChildTables(*FChildOptions);
}

void TDestTableController::SchemaChanged(const TDestSchemaOptions& schemaOptions) {
  if (TableView())
    TableView()->SetSchema(Q(schemaOptions.Schema));
}

void TDestTableController::SourceChanged() {
  TDestTableView* view = TableView();
  if (!view || !FSourceOptions)
    return;
  // A proposed name that is not listed leaves the box with no selection, so the check below
  // reports no change.
  view->SelectTable(Q(FSourceOptions->DefaultDestName()));
  view->RefreshChildTables();
  if (!view->Table().isEmpty())
    view->DoChange(nullptr);
}

}  // namespace lumbrix::ui
