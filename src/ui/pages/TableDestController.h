#pragma once

#include <functional>
#include <memory>

#include "ui/framework/DestController.h"

namespace lumbrix {
class TTableDestOptions;
}

namespace lumbrix::ui {

class TDestSchemaController;
class TDestTableController;

// The target of a table import: the schema and table controllers of the target page over
// the table destination options. A schema change only refreshes the table list; table, load
// type and update key changes reach the session as a target change.
class TTableDestController : public TDestController {
 public:
  TTableDestController();
  ~TTableDestController() override;

  // Raises "Cast Error: TDataConvertModel to TTableDestOptions, Real type: " + class for
  // options of another class.
  void SetOptions(TDataConvertModel* options) override;
  void SetSourceOptions(TSourceOptions* options) override;
  void SourceChanged() override;
  // The run page's "View": the target table's rows in a modal SQL window.
  void View() override;

  TDestSchemaController& SchemaController() { return *FSchemaController; }
  TDestTableController& TableController() { return *FTableController; }

 protected:
  void InitUIForSubControllers() override;

 private:
  std::unique_ptr<TDestSchemaController> FSchemaController;
  std::unique_ptr<TDestTableController> FTableController;
  TTableDestOptions* FTableDestOptions = nullptr;
};

}  // namespace lumbrix::ui
