/*
 * Keeps the target page's schema box and the session's schema options in step. InitView builds the
 * view over the target dictionary, saving copies the box's text into the options, and loading
 * selects the stored name. Saving and loading do nothing when the options are not schema options
 * or no view exists.
 */
#include "ui/pages/DestSchemaController.h"

#include "db/destoptions/TableDestOptions.h"
#include "db/factory/DBObjectFactory.h"
#include "ui/pages/DestSchemaView.h"
#include "ui/pages/TableDestUIPackage.h"

namespace lumbrix::ui {

void TDestSchemaController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  // Null for options of another kind, which turns saving and loading into no-ops.
  FSchemaOptions = dynamic_cast<TDestSchemaOptions*>(options);
}

TDestSchemaView* TDestSchemaController::SchemaView() const {
  return static_cast<TDestSchemaView*>(View());
}

void TDestSchemaController::InitView() {
  auto& package = *PackageCast<TDestSchemaUIPackage>(FUIPackage);
  // Without a global target factory the view gets no dictionary, so its box stays empty and
  // hidden.
  TDBDictionary* dictionary =
      GlobalDestDBObjectFactory ? &GlobalDestDBObjectFactory->GetDictionary() : nullptr;
  SetView(std::make_unique<TDestSchemaView>(package, dictionary));
}

void TDestSchemaController::DoSaveSessionOptions() {
  if (FSchemaOptions && SchemaView())
    FSchemaOptions->Schema = SchemaView()->Schema().toStdString();
}

void TDestSchemaController::DoLoadSessionOptions() {
  if (FSchemaOptions && SchemaView())
    SchemaView()->SelectSchema(QString::fromStdString(FSchemaOptions->Schema));
}

}  // namespace lumbrix::ui
