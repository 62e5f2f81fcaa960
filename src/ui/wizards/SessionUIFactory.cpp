/*
 * Maps a session's convert type and its source and target types to the UI packages, controllers
 * and pages of its wizard. Per-type parts ask the core factory for the class name registered for a
 * type and a role, then have the wizard registry build it. Kind-dependent parts branch on Is1To1,
 * IsNTo1 and IsNToN and end in RaiseKindError for a kind they do not serve. Target-dependent parts
 * branch on the destination type string. The factory keeps only references, so the core factory
 * and the registry must outlive it.
 */
#include "ui/wizards/SessionUIFactory.h"

#include "base/Errors.h"
#include "session/ConvertTypeOptions.h"
#include "session/SessionObjectFactory.h"
#include "ui/framework/DestController.h"
#include "ui/framework/ExecuteController.h"
#include "ui/framework/FieldMapController.h"
#include "ui/framework/SourceController.h"
#include "ui/framework/SourceUIPackage.h"
#include "ui/framework/WizardRegistry.h"
#include "ui/wizards/ConvertUIPackage.h"
#include "ui/wizards/DestSetController.h"
#include "ui/wizards/GridPreviewController.h"
#include "ui/wizards/GridPreviewUIPackage.h"
#include "ui/wizards/ItemMapController.h"
#include "ui/wizards/NItemSourceSetController.h"
#include "ui/wizards/NItemSourceSetUIPackage.h"
#include "ui/wizards/OneItemSourceSetController.h"

namespace lumbrix::ui {

namespace {

// The set type for the N-item source set parts: NToN sessions get "SetTypeNToN", and any other
// kind that reaches here (NTo1) gets "SetTypeNTo1".
const char* SetTypeOf(const TConvertTypeOptions& options) {
  return options.IsNToN() ? "SetTypeNToN" : "SetTypeNTo1";
}

// These two set target types get an empty field-map package and a null field-map controller.
bool HasNoFieldMap(const std::string& destType) {
  return destType == "MongoCollectionSet" || destType == "TableSet";
}

}  // namespace

// Stores references to both arguments; it neither copies nor owns them.
TSessionUIFactory::TSessionUIFactory(TConvertSessionObjectFactory& factory,
                                     const TWizardRegistry& registry)
    : FFactory(factory), FRegistry(registry) {}

// For operation "NewX" and type text T the message reads "TConvertSessionObjectFactory.NewX Error
// ConvertTypeOptions: T". Because it is noreturn, the kind-switch methods can end on this call
// without a return statement.
void TSessionUIFactory::RaiseKindError(const char* operation, const TConvertTypeOptions& options) {
  throw ELumbrixError(std::string("TConvertSessionObjectFactory.") + operation +
                      " Error ConvertTypeOptions: " + options.GetTypeText());
}

// The class name comes from the core factory for this source type and the "SourceUIPackage" role,
// and the registry builds it as that base type.
std::unique_ptr<TSourceUIPackage> TSessionUIFactory::NewSourceUIPackage(
    const std::string& sourceType) const {
  return FRegistry.NewUIPackageAs<TSourceUIPackage>(
      FFactory.GetSourceTypeClass(sourceType, "SourceUIPackage"));
}

std::unique_ptr<TSourceController> TSessionUIFactory::NewSourceController(
    const std::string& sourceType) const {
  return FRegistry.NewControllerAs<TSourceController>(
      FFactory.GetSourceTypeClass(sourceType, "SourceController"));
}

// This is returned as the plain part package base; no narrower type is asked of the registry.
std::unique_ptr<TPartUIPackage> TSessionUIFactory::NewSourceSetChoiceUIPackage(
    const std::string& sourceType) const {
  return FRegistry.NewUIPackage(
      FFactory.GetSourceTypeClass(sourceType, "SourceSetChoiceUIPackage"));
}

std::unique_ptr<TDataConvertController> TSessionUIFactory::NewSourceSetChoiceController(
    const std::string& sourceType) const {
  return FRegistry.NewController(
      FFactory.GetSourceTypeClass(sourceType, "SourceSetChoiceController"));
}

std::unique_ptr<TPartUIPackage> TSessionUIFactory::NewDestUIPackage(
    const std::string& destType) const {
  return FRegistry.NewUIPackage(FFactory.GetDestTypeClass(destType, "DestUIPackage"));
}

std::unique_ptr<TDestController> TSessionUIFactory::NewDestController(
    const std::string& destType) const {
  return FRegistry.NewControllerAs<TDestController>(
      FFactory.GetDestTypeClass(destType, "DestController"));
}

// A 1-to-1 session uses the source type's own package. Set kinds wrap the base type of the set
// source type in an N-item package, together with the set type from SetTypeOf.
std::unique_ptr<TPartUIPackage> TSessionUIFactory::NewSourceAreaUIPackage(
    const TConvertTypeOptions& options) const {
  if (options.Is1To1())
    return NewSourceUIPackage(options.SourceType);
  if (options.IsNTo1() || options.IsNToN())
    return std::make_unique<TNItemSourceSetUIPackage>(
        *this, TConvertTypeOptions::BaseTypeOf(options.SourceType), SetTypeOf(options));
  RaiseKindError("NewSourceAreaUIPackage", options);
}

// Only 1-to-1 and N-to-1 sessions get a target package; NToN throws the kind error here.
std::unique_ptr<TPartUIPackage> TSessionUIFactory::NewDestAreaUIPackage(
    const TConvertTypeOptions& options) const {
  // A set of targets has no page in this program.
  if (options.Is1To1() || options.IsNTo1())
    return NewDestUIPackage(options.DestType);
  RaiseKindError("NewDestAreaUIPackage", options);
}

// Its branches mirror NewSourceAreaUIPackage, so the page and the controller agree on the item
// type and the set type.
std::unique_ptr<TSourceSetController> TSessionUIFactory::NewSourceSetController(
    const TConvertTypeOptions& options) const {
  if (options.Is1To1())
    return std::make_unique<T1ItemSourceSetController>(*this, options.SourceType);
  if (options.IsNTo1() || options.IsNToN())
    return std::make_unique<TNItemSourceSetController>(
        *this, TConvertTypeOptions::BaseTypeOf(options.SourceType), SetTypeOf(options));
  RaiseKindError("NewSourceSetController", options);
}

// NToN has no target set controller, so it throws just as NewDestAreaUIPackage does.
std::unique_ptr<T1ItemDestSetController> TSessionUIFactory::NewDestSetController(
    const TConvertTypeOptions& options) const {
  if (options.Is1To1() || options.IsNTo1())
    return std::make_unique<T1ItemDestSetController>(*this, options.DestType);
  RaiseKindError("NewDestSetController", options);
}

// Execute parts are looked up by fixed registry names, one name for 1-to-1 and a shared one for
// both set kinds.
std::unique_ptr<TPartUIPackage> TSessionUIFactory::NewExecuteUIPackage(
    const TConvertTypeOptions& options) const {
  if (options.Is1To1())
    return FRegistry.NewUIPackage("ConvertExecuteUIPackage");
  if (options.IsNTo1() || options.IsNToN())
    return FRegistry.NewUIPackage("NItemConvertExecuteUIPackage");
  RaiseKindError("NewExecuteUIPackage", options);
}

// It must take the same kind branch as NewExecuteUIPackage so that the package and the controller
// match.
std::unique_ptr<TExecuteController> TSessionUIFactory::NewExcuteController(
    const TConvertTypeOptions& options) const {
  if (options.Is1To1())
    return FRegistry.NewControllerAs<TExecuteController>("ConvertSessionExecuteController");
  if (options.IsNTo1() || options.IsNToN())
    return FRegistry.NewControllerAs<TExecuteController>("NItemConvertSessionExecuteController");
  RaiseKindError("NewExcuteController", options);
}

// 1-to-1 and N-to-1 sessions get an empty package; NToN throws.
std::unique_ptr<TPartUIPackage> TSessionUIFactory::NewItemMapUIPackage(
    const TConvertTypeOptions& options) const {
  if (options.Is1To1() || options.IsNTo1())
    return std::make_unique<TPartUIPackage>();
  RaiseKindError("NewItemMapUIPackage", options);
}

// The null controller pairs with the empty package from NewItemMapUIPackage.
std::unique_ptr<TItemMapController> TSessionUIFactory::NewItemMapController(
    const TConvertTypeOptions& options) const {
  if (options.Is1To1() || options.IsNTo1())
    return std::make_unique<TNullItemMapController>();
  RaiseKindError("NewItemMapController", options);
}

// Only NToN gets the batch package. Every other kind gets the plain package, and this method
// raises no kind error.
std::unique_ptr<TConvertUIPackage> TSessionUIFactory::NewConvertUIPackage(
    const TConvertTypeOptions& options) const {
  if (options.IsNToN())
    return std::make_unique<TBatchConvertUIPackage>(*this, options);
  return std::make_unique<TConvertUIPackage>(*this, options);
}

// Only the exact destination type "Table" gets a grid preview; any other type gets an empty
// package.
std::unique_ptr<TPartUIPackage> TSessionUIFactory::NewPreviewUIPackage(
    const TConvertTypeOptions& options) const {
  if (options.DestType == "Table")
    return std::make_unique<TGridPreviewUIPackage>();
  return std::make_unique<TPartUIPackage>();
}

// This agrees with NewPreviewUIPackage: the grid controller for "Table" and the null controller
// otherwise.
std::unique_ptr<TPreviewController> TSessionUIFactory::NewPreviewController(
    const TConvertTypeOptions& options) const {
  if (options.DestType == "Table")
    return std::make_unique<TGridPreviewController>();
  return std::make_unique<TNullPreviewController>();
}

// Unlike NewFieldMapController, this has no kind error: every type outside the two set types gets
// "FieldMapUIPackage".
std::unique_ptr<TPartUIPackage> TSessionUIFactory::NewFieldMapUIPackage(
    const TConvertTypeOptions& options) const {
  if (HasNoFieldMap(options.DestType))
    return std::make_unique<TPartUIPackage>();
  return FRegistry.NewUIPackage("FieldMapUIPackage");
}

// A type that is neither "Table" nor one of the two set types throws the kind error.
std::unique_ptr<TFieldMapController> TSessionUIFactory::NewFieldMapController(
    const TConvertTypeOptions& options) const {
  if (options.DestType == "Table")
    return FRegistry.NewControllerAs<TFieldMapController>("TableFieldMapController");
  if (HasNoFieldMap(options.DestType))
    return std::make_unique<TNullFieldMapController>();
  RaiseKindError("NewFieldMapController", options);
}

// The registry looks the page up by item type and dialog role, for example "Table"/"Summary".
std::unique_ptr<TWizardDlg> TSessionUIFactory::NewWizardDialog(const std::string& itemType,
                                                               const std::string& dlgType) const {
  return FRegistry.NewPage(itemType, dlgType);
}

}  // namespace lumbrix::ui
