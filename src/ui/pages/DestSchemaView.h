#pragma once

#include <QString>

#include "ui/framework/DataConvertView.h"

class QComboBox;
class QLabel;

namespace lumbrix {
class TDBDictionary;
}

namespace lumbrix::ui {

class TDestSchemaUIPackage;

// The schema box of the target page: the database's schemas with the default one selected,
// hidden (with its label) for a database without schemas.
class TDestSchemaView : public TDataConvertView {
  Q_OBJECT
 public:
  // The dictionary and the controls are not owned; without a dictionary the box stays empty.
  TDestSchemaView(TDestSchemaUIPackage& package, TDBDictionary* dictionary);

  // The item of that text; for a name that is not there the first item, when there is one.
  void SelectSchema(const QString& name);
  QString Schema() const;
  QComboBox* SchemaBox() const { return FSchemaBox; }

 private:
  QLabel* FSchemaLabel;
  QComboBox* FSchemaBox;
  TDBDictionary* FDictionary;
};

}  // namespace lumbrix::ui
