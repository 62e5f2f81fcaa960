/*
 * Fills the target's schema box from the dictionary and shows it only for databases with schemas.
 * The box's changes reach DoChange through the view's OnChange event, under a wait cursor. Filling
 * and selecting block the box's signals, so only the user's choices are reported.
 */
#include "ui/pages/DestSchemaView.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include "db/dictionary/DBDictionary.h"
#include "ui/framework/WaitCursor.h"
#include "ui/pages/TableDestUIPackage.h"

namespace lumbrix::ui {

TDestSchemaView::TDestSchemaView(TDestSchemaUIPackage& package, TDBDictionary* dictionary)
    : FSchemaLabel(package.lblDestSchema),
      FSchemaBox(package.cbbDestSchema),
      FDictionary(dictionary) {
  const bool schemas = FDictionary && FDictionary->SupportsSchemas();
  FSchemaLabel->setVisible(schemas);
  FSchemaBox->setVisible(schemas);
  {
    // Blocked so clearing and filling raise no index change before the handler exists.
    const QSignalBlocker blocker(FSchemaBox);
    FSchemaBox->clear();
    if (FDictionary)
      for (const std::string& schema : FDictionary->GetSchemas())
        FSchemaBox->addItem(QString::fromStdString(schema));
  }
  if (FDictionary)
    SelectSchema(QString::fromStdString(FDictionary->GetDefaultSchema()));
  TEventSlot::SetHandler(FSchemaBox, &QComboBox::currentIndexChanged, "OnChange",
                         [this](QObject* sender) {
                           const TWaitCursor wait;
                           DoChange(sender);
                         });
  RegisterEvent(FSchemaBox, "OnChange");
}

void TDestSchemaView::SelectSchema(const QString& name) {
  const QSignalBlocker blocker(FSchemaBox);
  FSchemaBox->setCurrentIndex(FSchemaBox->findText(name, Qt::MatchExactly));
  // An empty name leaves nothing selected, while a name that is not listed falls back to the first
  // schema: with items "a" and "b", "old" gives index -1 and then "a" is selected.
  if (!name.isEmpty() && FSchemaBox->currentIndex() < 0 && FSchemaBox->count() > 0)
    FSchemaBox->setCurrentIndex(0);
}

QString TDestSchemaView::Schema() const {
  return FSchemaBox->currentText();
}

}  // namespace lumbrix::ui
