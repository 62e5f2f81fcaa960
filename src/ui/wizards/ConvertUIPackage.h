#pragma once

#include <memory>
#include <vector>

#include "ui/framework/UIPackage.h"

namespace lumbrix {
class TConvertTypeOptions;
}

namespace lumbrix::ui {

class TConvertMiscUIPackage;
class TConvertRowsSelectUIPackage;
class TSessionUIFactory;

// The packages of all areas of a session, in this order: source, target, item map, field
// map, preview, rows selection, run, run settings. The wizards bind each to its own page;
// BindComponents binds all of them to one form.
class TConvertUIPackage : public TUIPackage {
 public:
  TConvertUIPackage(const TSessionUIFactory& factory, const TConvertTypeOptions& options);
  ~TConvertUIPackage() override;

  void BindComponents(QWidget* owner) override;

  TPartUIPackage* SourceAreaPackage() const { return FSourceArea.get(); }
  TPartUIPackage* DestAreaPackage() const { return FDestArea.get(); }
  TPartUIPackage* ItemMapPackage() const { return FItemMap.get(); }
  TPartUIPackage* FieldMapPackage() const { return FFieldMap.get(); }
  TPartUIPackage* PreviewPackage() const { return FPreview.get(); }
  TConvertRowsSelectUIPackage* RowsSelectPackage() const { return FRowsSelect.get(); }
  TPartUIPackage* ExecutePackage() const { return FExecute.get(); }
  TConvertMiscUIPackage* MiscPackage() const { return FMisc.get(); }
  // All eight in order.
  std::vector<TPartUIPackage*> Packages() const;

 private:
  std::unique_ptr<TPartUIPackage> FSourceArea;
  std::unique_ptr<TPartUIPackage> FDestArea;
  std::unique_ptr<TPartUIPackage> FItemMap;
  std::unique_ptr<TPartUIPackage> FFieldMap;
  std::unique_ptr<TPartUIPackage> FPreview;
  std::unique_ptr<TConvertRowsSelectUIPackage> FRowsSelect;
  std::unique_ptr<TPartUIPackage> FExecute;
  std::unique_ptr<TConvertMiscUIPackage> FMisc;
};

// The packages of a session over many files and many targets.
class TBatchConvertUIPackage : public TConvertUIPackage {
 public:
  using TConvertUIPackage::TConvertUIPackage;
};

}  // namespace lumbrix::ui
