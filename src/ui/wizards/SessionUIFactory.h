#pragma once

#include <memory>
#include <string>

namespace lumbrix {
class TConvertSessionObjectFactory;
class TConvertTypeOptions;
}  // namespace lumbrix

namespace lumbrix::ui {

class TConvertUIPackage;
class TDataConvertController;
class TDestController;
class T1ItemDestSetController;
class TExecuteController;
class TFieldMapController;
class TItemMapController;
class TPartUIPackage;
class TPreviewController;
class TSourceController;
class TSourceSetController;
class TSourceUIPackage;
class TWizardDlg;
class TWizardRegistry;

// The interface side of the session object factory: the UI packages, controllers and pages
// of a session, chosen by the session's convert type and, through the core factory's part
// registry, by its source and target types. Classes registered by name come from the wizard
// registry.
//
// Operations by kind raise "TConvertSessionObjectFactory." + operation + " Error
// ConvertTypeOptions: " + the type text for a kind that has none.
class TSessionUIFactory {
 public:
  TSessionUIFactory(TConvertSessionObjectFactory& factory, const TWizardRegistry& registry);

  // Single parts by type and role.
  std::unique_ptr<TSourceUIPackage> NewSourceUIPackage(const std::string& sourceType) const;
  std::unique_ptr<TSourceController> NewSourceController(const std::string& sourceType) const;
  std::unique_ptr<TPartUIPackage> NewSourceSetChoiceUIPackage(const std::string& sourceType) const;
  std::unique_ptr<TDataConvertController> NewSourceSetChoiceController(
      const std::string& sourceType) const;
  std::unique_ptr<TPartUIPackage> NewDestUIPackage(const std::string& destType) const;
  std::unique_ptr<TDestController> NewDestController(const std::string& destType) const;

  // Parts by the kind of session.
  std::unique_ptr<TPartUIPackage> NewSourceAreaUIPackage(const TConvertTypeOptions& options) const;
  std::unique_ptr<TPartUIPackage> NewDestAreaUIPackage(const TConvertTypeOptions& options) const;
  std::unique_ptr<TSourceSetController> NewSourceSetController(
      const TConvertTypeOptions& options) const;
  std::unique_ptr<T1ItemDestSetController> NewDestSetController(
      const TConvertTypeOptions& options) const;
  std::unique_ptr<TPartUIPackage> NewExecuteUIPackage(const TConvertTypeOptions& options) const;
  std::unique_ptr<TExecuteController> NewExcuteController(const TConvertTypeOptions& options) const;
  std::unique_ptr<TPartUIPackage> NewItemMapUIPackage(const TConvertTypeOptions& options) const;
  std::unique_ptr<TItemMapController> NewItemMapController(
      const TConvertTypeOptions& options) const;

  // Parts by the target type.
  std::unique_ptr<TConvertUIPackage> NewConvertUIPackage(const TConvertTypeOptions& options) const;
  std::unique_ptr<TPartUIPackage> NewPreviewUIPackage(const TConvertTypeOptions& options) const;
  std::unique_ptr<TPreviewController> NewPreviewController(
      const TConvertTypeOptions& options) const;
  std::unique_ptr<TPartUIPackage> NewFieldMapUIPackage(const TConvertTypeOptions& options) const;
  std::unique_ptr<TFieldMapController> NewFieldMapController(
      const TConvertTypeOptions& options) const;

  // "Error ItemType/DlgType: " + item type + "/" + kind when no page serves.
  std::unique_ptr<TWizardDlg> NewWizardDialog(const std::string& itemType,
                                              const std::string& dlgType) const;

  TConvertSessionObjectFactory& CoreFactory() const { return FFactory; }
  const TWizardRegistry& Registry() const { return FRegistry; }

 private:
  [[noreturn]] static void RaiseKindError(const char* operation,
                                          const TConvertTypeOptions& options);

  TConvertSessionObjectFactory& FFactory;
  const TWizardRegistry& FRegistry;
};

}  // namespace lumbrix::ui
