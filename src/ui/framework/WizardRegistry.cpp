/*
 * Keeps creators for pages, UI packages and controllers in maps and builds new instances on
 * demand. Page keys join the item type and kind with a slash. Page lookups fall back from the
 * exact key to "*Set", which is tried only for item types containing "Set", and then to "*". An
 * unknown package or controller name is logged and raised, while an unknown page is raised without
 * logging.
 */
#include "ui/framework/WizardRegistry.h"

#include "base/Errors.h"
#include "base/Log.h"

namespace lumbrix::ui {

namespace {

std::string PageKey(const std::string& itemType, const std::string& kind) {
  return itemType + "/" + kind;
}

}  // namespace

TWizardRegistry& TWizardRegistry::Instance() {
  // Filling happens inside the static initializer, so it runs once, and before the first caller
  // gets the registry back.
  static TWizardRegistry* registry = [] {
    static TWizardRegistry instance;
    RegisterWizardParts(instance);
    return &instance;
  }();
  return *registry;
}

void TWizardRegistry::RegisterPage(const std::string& itemType, const std::string& kind,
                                   TPageCreator creator) {
  // Assignment rather than insert, so a later registration under the same key replaces the earlier
  // one.
  FPages[PageKey(itemType, kind)] = std::move(creator);
}

void TWizardRegistry::RegisterUIPackage(const std::string& shortName, TPackageCreator creator) {
  FPackages[shortName] = std::move(creator);
}

void TWizardRegistry::RegisterController(const std::string& shortName, TControllerCreator creator) {
  FControllers[shortName] = std::move(creator);
}

bool TWizardRegistry::HasPage(const std::string& itemType, const std::string& kind) const {
  return FPages.count(PageKey(itemType, kind)) ||
         (itemType.find("Set") != std::string::npos && FPages.count(PageKey("*Set", kind))) ||
         FPages.count(PageKey("*", kind));
}

std::unique_ptr<TWizardDlg> TWizardRegistry::NewPage(const std::string& itemType,
                                                     const std::string& kind) const {
  auto found = FPages.find(PageKey(itemType, kind));
  if (found == FPages.end() && itemType.find("Set") != std::string::npos)
    found = FPages.find(PageKey("*Set", kind));
  if (found == FPages.end())
    found = FPages.find(PageKey("*", kind));
  if (found == FPages.end())
    throw ELumbrixError("Error ItemType/DlgType: " + itemType + "/" + kind);
  return found->second();
}

std::unique_ptr<TPartUIPackage> TWizardRegistry::NewUIPackage(const std::string& shortName) const {
  const auto found = FPackages.find(shortName);
  // RaiseUnknownClass does not return, so the iterator is valid below.
  if (found == FPackages.end())
    RaiseUnknownClass(shortName);
  return found->second();
}

std::unique_ptr<TDataConvertController> TWizardRegistry::NewController(
    const std::string& shortName) const {
  const auto found = FControllers.find(shortName);
  if (found == FControllers.end())
    RaiseUnknownClass(shortName);
  return found->second();
}

void TWizardRegistry::RaiseCastError(const char* declared, const std::string& expected,
                                     const std::string& actual) {
  throw ELumbrixError(std::string("Cast Error: ") + declared + " to " + expected +
                      ", Real type: " + actual);
}

void TWizardRegistry::RaiseUnknownClass(const std::string& shortName) {
  // The message uses the name TRttiUtil::QualifiedName gives for "T" plus the short name; e.g.
  // "JsonSourceUIPackage" is reported through "TJsonSourceUIPackage".
  const std::string message =
      "Can not find class type: " + TRttiUtil::QualifiedName("T" + shortName);
  TLog::GetLogger().Error(message);
  throw ELumbrixError(message);
}

}  // namespace lumbrix::ui
