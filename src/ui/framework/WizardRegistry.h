#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/RttiUtil.h"
#include "base/StrUtils.h"
#include "ui/framework/DataConvertController.h"
#include "ui/framework/UIPackage.h"
#include "ui/framework/WizardDlg.h"

namespace lumbrix::ui {

// The interface side of the session object factory: which page class serves an item type
// and page kind, and how the UI packages and controllers named in the factory's part
// registry are made.
//
// Pages are registered per item type ("Json", "JsonSet", "Table") and kind ("Source",
// "SourceSet", "SourceFirst", "Dest", "Summary", "Convert", "Url"); the item type "*Set"
// stands for every type containing "Set" and "*" for every type, and an exact registration
// wins over "*Set", which wins over "*". UI packages and controllers are registered under
// the class short name without the "T" ("JsonSourceUIPackage", "TableDestController"),
// the name the core's part registry gives for a type and role. A second registration of a
// name replaces the first.
//
// The one registry fills itself on first use through RegisterWizardParts (WizardParts.cpp).
// Main thread only.
class TWizardRegistry {
 public:
  using TPageCreator = std::function<std::unique_ptr<TWizardDlg>()>;
  using TPackageCreator = std::function<std::unique_ptr<TPartUIPackage>()>;
  using TControllerCreator = std::function<std::unique_ptr<TDataConvertController>()>;

  static TWizardRegistry& Instance();

  void RegisterPage(const std::string& itemType, const std::string& kind, TPageCreator creator);
  void RegisterUIPackage(const std::string& shortName, TPackageCreator creator);
  void RegisterController(const std::string& shortName, TControllerCreator creator);

  bool HasPage(const std::string& itemType, const std::string& kind) const;
  // Raises "Error ItemType/DlgType: " + item type + "/" + kind when none serves.
  std::unique_ptr<TWizardDlg> NewPage(const std::string& itemType, const std::string& kind) const;
  template <class T>
  std::unique_ptr<T> NewPageAs(const std::string& itemType, const std::string& kind) const {
    return Checked<T>(NewPage(itemType, kind), "TWizardDlg");
  }

  // Raise "Can not find class type: " + qualified name for a name never registered.
  std::unique_ptr<TPartUIPackage> NewUIPackage(const std::string& shortName) const;
  std::unique_ptr<TDataConvertController> NewController(const std::string& shortName) const;
  // Also checked as T: "Cast Error: TPartUIPackage to " + T + ", Real type: " + actual (and
  // "TDataConvertController" for controllers).
  template <class T>
  std::unique_ptr<T> NewUIPackageAs(const std::string& shortName) const {
    return Checked<T>(NewUIPackage(shortName), "TPartUIPackage");
  }
  template <class T>
  std::unique_ptr<T> NewControllerAs(const std::string& shortName) const {
    return Checked<T>(NewController(shortName), "TDataConvertController");
  }

 private:
  TWizardRegistry() = default;

  template <class T, class TBase>
  static std::unique_ptr<T> Checked(std::unique_ptr<TBase> object, const char* declared) {
    if (T* typed = dynamic_cast<T*>(object.get())) {
      object.release();
      return std::unique_ptr<T>(typed);
    }
    RaiseCastError(declared, ClassNameOf<T>(), ClassNameOf(typeid(*object)));
  }
  [[noreturn]] static void RaiseCastError(const char* declared, const std::string& expected,
                                          const std::string& actual);
  [[noreturn]] static void RaiseUnknownClass(const std::string& shortName);

  std::map<std::string, TPageCreator> FPages;  // key: item type + "/" + kind
  std::map<std::string, TPackageCreator, TextLess> FPackages;
  std::map<std::string, TControllerCreator, TextLess> FControllers;
};

// Fills the registry with every page, package and controller of the program.
void RegisterWizardParts(TWizardRegistry& registry);

}  // namespace lumbrix::ui
