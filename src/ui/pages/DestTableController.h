#pragma once

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TDestSchemaOptions;
class TDestTableOptions;
class TSourceOptions;
}  // namespace lumbrix

namespace lumbrix::ui {

class TDestTableView;

// Binds the target's table, load type and update key to the table part of the target page.
class TDestTableController : public TDataConvertController {
 public:
  void SetOptions(TDataConvertModel* options) override;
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
  TSourceOptions* FSourceOptions = nullptr;
};

}  // namespace lumbrix::ui
