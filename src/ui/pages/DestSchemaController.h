#pragma once

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TDestSchemaOptions;
}

namespace lumbrix::ui {

class TDestSchemaView;

// Binds the target's schema to the schema box of the target page.
class TDestSchemaController : public TDataConvertController {
 public:
  void SetOptions(TDataConvertModel* options) override;
  TDestSchemaOptions* SchemaOptions() const { return FSchemaOptions; }
  TDestSchemaView* SchemaView() const;

 protected:
  void InitView() override;
  void DoSaveSessionOptions() override;
  void DoLoadSessionOptions() override;

 private:
  TDestSchemaOptions* FSchemaOptions = nullptr;
};

}  // namespace lumbrix::ui
