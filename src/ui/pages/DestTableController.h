#pragma once

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TChildTableOptions;
class TDestSchemaOptions;
class TDestTableOptions;
class TSourceOptions;
}  // namespace lumbrix

namespace lumbrix::ui {

class TDestTableView;

// Binds the target's table, load type, update key and child tables to the table part of the target
// page.
class TDestTableController : public TDataConvertController {
 public:
  void SetOptions(TDataConvertModel* options) override;
  // Not owned: the child tables of the same target, shown on the same page.
  void SetChildOptions(TChildTableOptions* options) { FChildOptions = options; }
  // Not owned; a new table is proposed from this source's structure.
  void SetSourceOptions(TSourceOptions* options);
  // The schema box changed: list that schema's tables (the wizard is not told).
  void SchemaChanged(const TDestSchemaOptions& schemaOptions);
  // Selects the table the source proposes, and reports a change when that selects one.
  void SourceChanged();

  TDestTableOptions* TableOptions() const { return FTableOptions; }
  TDestTableView* TableView() const;

 protected:
  void InitView() override;
  void DoSaveSessionOptions() override;
  void DoLoadSessionOptions() override;

 private:
  TDestTableOptions* FTableOptions = nullptr;
  TChildTableOptions* FChildOptions = nullptr;
  TSourceOptions* FSourceOptions = nullptr;
};

}  // namespace lumbrix::ui
