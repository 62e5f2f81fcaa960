#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/DataConvertView.h"
#include "ui/framework/UIPackage.h"

namespace lumbrix {
class TDataConvertModel;
}

namespace lumbrix::ui {

// Base of the controllers: binds one option object of a session to the controls of one page
// area. It copies the options into the controls ("load") and back ("save"), validates, and
// reports a user's change to its owner (a parent controller or the session view
// configuration). A controller may have sub-controllers; a change anywhere below bubbles up.
//
// Order of life: construct (composites create and add their sub-controllers here),
// SetOptions, Init with the area's package (which builds the view), then load, save and
// validate any number of times.
class TDataConvertController {
 public:
  using TChangeHandler = std::function<void(QObject* sender)>;

  TDataConvertController();
  virtual ~TDataConvertController();
  TDataConvertController(const TDataConvertController&) = delete;
  TDataConvertController& operator=(const TDataConvertController&) = delete;

  // Keeps the package (not owned), builds the view and hands the package on to the
  // sub-controllers. A package of the wrong class raises the "Cast Error: " error.
  void Init(TPartUIPackage* package);
  // Keeps the option object (not owned); subclasses also pass parts of it down.
  virtual void SetOptions(TDataConvertModel* options) { FOptions = options; }

  // Own values first (with the view's registered events silenced), then the sub-controllers.
  // Any failure is logged with the class name and raised as "Can not load session".
  void LoadSessionOptions();
  // Sub-controllers first, then own values; failures become "Can not save session".
  void SaveSessionOptions();
  // The view, then the own check, then the sub-controllers in order; stops at the first
  // refusal, which has shown its own message.
  bool Validate();
  // Saves the whole subtree, then reports a change without a sender.
  void SaveAndNotify();
  // A control of the view changed: save own values, then report.
  void ViewChanged(QObject* sender);
  // With an owner: refresh the bound options, then tell the owner. Without one nothing
  // happens.
  void DoChange(QObject* sender);

  void SetOnChange(TChangeHandler handler) { FOnChange = std::move(handler); }
  bool HasOnChange() const { return static_cast<bool>(FOnChange); }

  TDataConvertView* View() const { return FView.get(); }
  TPartUIPackage* UIPackage() const { return FUIPackage; }
  TDataConvertModel* Options() const { return FOptions; }
  const std::vector<TDataConvertController*>& SubControllers() const { return FSubControllers; }
  // The class name without namespace ("TConvertMiscController").
  std::string ClassName() const;

 protected:
  virtual void DoSaveSessionOptions() {}
  virtual void DoLoadSessionOptions() {}
  // Builds the view from the package, usually through PackageCast.
  virtual void InitView() {}
  // The base refuses when there are sub-controllers: a composite must hand them the package
  // (or the parts of it they need) itself.
  virtual void InitUIForSubControllers();
  virtual bool DoValidate() { return true; }

  // Adds a sub-controller (not owned) whose changes reach this controller's ViewChanged.
  void AddSubController(TDataConvertController* controller);
  // Adds a sub-controller whose changes go to `handler` instead.
  void AddSubController(TDataConvertController* controller, TChangeHandler handler);
  void SetView(std::unique_ptr<TDataConvertView> view) { FView = std::move(view); }

  TPartUIPackage* FUIPackage = nullptr;
  TDataConvertModel* FOptions = nullptr;

 private:
  TChangeHandler FOnChange;
  std::unique_ptr<TDataConvertView> FView;
  std::vector<TDataConvertController*> FSubControllers;
};

}  // namespace lumbrix::ui
