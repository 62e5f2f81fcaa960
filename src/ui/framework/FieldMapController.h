#pragma once

#include "ui/framework/DataConvertController.h"

namespace lumbrix {
class TDestOptions;
class TSourceOptions;
}  // namespace lumbrix

namespace lumbrix::ui {

// Base of the field-map controllers: maps the source columns of the single item onto the
// target's fields. The session view configuration tells it both option objects and calls
// SourceChanged and DestChanged when those areas change. Every operation does nothing here,
// which is what a target without a field map needs.
class TFieldMapController : public TDataConvertController {
 public:
  virtual void SetSourceOptions(TSourceOptions* options) { FSourceOptions = options; }
  virtual void SetDestOptions(TDestOptions* options) { FDestOptions = options; }
  virtual void SourceChanged() {}
  virtual void DestChanged() {}

  TSourceOptions* SourceOptions() const { return FSourceOptions; }
  TDestOptions* DestOptions() const { return FDestOptions; }

 protected:
  TSourceOptions* FSourceOptions = nullptr;
  TDestOptions* FDestOptions = nullptr;
};

// For targets without a field map.
class TNullFieldMapController : public TFieldMapController {};

}  // namespace lumbrix::ui
