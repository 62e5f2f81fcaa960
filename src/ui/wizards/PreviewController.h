#pragma once

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TDestOptions;
class TSourceOptions;
}  // namespace lumbrix

namespace lumbrix::ui {

// Controller of the preview of the rows as they will be written. Knows the source and the
// target options of the single item and is told when the source or the field map changed.
class TPreviewController : public TDataConvertController {
 public:
  virtual void SetSourceOptions(TSourceOptions* options) { FSourceOptions = options; }
  virtual void SetDestOptions(TDestOptions* options) { FDestOptions = options; }
  virtual void SourceChanged() {}
  virtual void FieldMapChanged() {}

 protected:
  TSourceOptions* FSourceOptions = nullptr;
  TDestOptions* FDestOptions = nullptr;
};

// For targets without a preview.
class TNullPreviewController : public TPreviewController {};

}  // namespace lumbrix::ui
