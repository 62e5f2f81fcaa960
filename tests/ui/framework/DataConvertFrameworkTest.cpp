// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui
// The view/controller framework with small fake views and packages: silenced events, the
// lookups and checked casts of packages, the load/save/validate recursion and the way a
// change travels up to the owner.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Log.h"
#include "session/DataConvertModel.h"
#include "support/QtTestApp.h"
#include "ui/framework/DataConvertController.h"
#include "ui/framework/DataConvertView.h"
#include "ui/framework/UIPackage.h"

namespace lumbrix::ui {
namespace {

// Returns the what() text of any std::exception the action throws, or "(no error)", so a missing
// throw shows up as a mismatch against the expected message.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// A form with two spin edits and a combo box.
struct TFakeForm {
  // The spin boxes are parented to Form, which deletes them; their object names are the ones
  // TFakePackage looks up, and the combo box is a control of another class alongside them.
  TFakeForm() {
    Form.setObjectName("frmFake");
    Registered = new QSpinBox(&Form);
    Registered->setObjectName("edtRegistered");
    Live = new QSpinBox(&Form);
    Live->setObjectName("edtLive");
    auto* box = new QComboBox(&Form);
    box->setObjectName("cbbKind");
  }
  QWidget Form;
  QSpinBox* Registered;
  QSpinBox* Live;
};

class TFakePackage : public TPartUIPackage {
 public:
  // FindRequired throws when a name is missing, which the refusal test checks with an empty form
  // ("Can not find 'edtRegistered' in 'frmEmpty'").
  void BindComponents(QWidget* owner) override {
    Registered = FindRequired<QSpinBox>(owner, "edtRegistered");
    Live = FindRequired<QSpinBox>(owner, "edtLive");
  }
  QSpinBox* Registered = nullptr;
  QSpinBox* Live = nullptr;
};

// Counts the change events of both spin edits; only the first is registered for silencing.
class TFakeView : public TDataConvertView {
 public:
  // Both spin boxes get a handler, but only Registered goes on to DoChange and only Registered is
  // registered, so DisableEvents can silence it while Live keeps firing.
  explicit TFakeView(TFakePackage& package) : FPackage(package) {
    TEventSlot::SetHandler(package.Registered, &QSpinBox::valueChanged, "OnChange",
                           [this](QObject* sender) {
                             ++RegisteredChanges;
                             DoChange(sender);
                           });
    TEventSlot::SetHandler(package.Live, &QSpinBox::valueChanged, "OnChange",
                           [this](QObject*) { ++LiveChanges; });
    RegisterEvent(package.Registered, "OnChange");
  }
  // Counts each call and answers with Accept, so a test can make the view refuse before the
  // controller's own check.
  bool Validate() override {
    ++Validations;
    return Accept;
  }
  TFakePackage& FPackage;
  int RegisteredChanges = 0;
  int LiveChanges = 0;
  int Validations = 0;
  bool Accept = true;
};

class TFakeModel : public TDataConvertModel {
 public:
  // Persistence is a no-op; Refresh only counts, which lets the tests see when a user change makes
  // the options refresh.
  void SaveToIni(TIniFile&, const std::string&) override {}
  void LoadFromIni(const TIniFile&, const std::string&) override {}
  bool SameAs(const TDataConvertModel&) const override { return true; }
  void Refresh() override { ++Refreshes; }
  int Value = 0;
  int Refreshes = 0;
};

// Records what it does in a shared journal.
class TFakeController : public TDataConvertController {
 public:
  // The journal is held by reference and shared by every controller of a test, so it records the
  // order of their load, save and validate calls.
  TFakeController(std::string name, std::vector<std::string>& journal)
      : FName(std::move(name)), FJournal(journal) {}

  // A view is made only when WithView is set; PackageCast throws a cast error when the package is
  // not a TFakePackage, which the refusal test triggers with a bare package.
  void InitView() override {
    if (!WithView)
      return;
    auto* package = PackageCast<TFakePackage>(FUIPackage);
    SetView(std::make_unique<TFakeView>(*package));
  }
  // Hands the same package to each sub-controller; a composite that does not override this gets
  // the "Should inherited InitUIForSubControllers" error instead.
  void InitUIForSubControllers() override {
    for (TDataConvertController* sub : SubControllers())
      sub->Init(FUIPackage);
  }
  // Writes the model value into both spin boxes, so during loading the registered one stays silent
  // and the unregistered one fires once.
  void DoLoadSessionOptions() override {
    FJournal.push_back(FName + ".load");
    if (FailLoad)
      throw std::runtime_error("load broke");
    if (auto* view = FakeView()) {
      view->FPackage.Registered->setValue(Model()->Value);
      view->FPackage.Live->setValue(Model()->Value);
    }
  }
  // Only the registered spin box is read back, so the model follows the edit that goes through
  // DoChange.
  void DoSaveSessionOptions() override {
    FJournal.push_back(FName + ".save");
    if (FailSave)
      throw std::runtime_error("save broke");
    if (auto* view = FakeView())
      Model()->Value = view->FPackage.Registered->value();
  }
  bool DoValidate() override {
    FJournal.push_back(FName + ".validate");
    return Accept;
  }
  void Add(TDataConvertController* sub) { AddSubController(sub); }

  // FakeView is null when WithView is false, because View() is then null; Model assumes the
  // options set are a TFakeModel, as every test here passes.
  TFakeView* FakeView() const { return static_cast<TFakeView*>(View()); }
  TFakeModel* Model() const { return static_cast<TFakeModel*>(Options()); }

  bool WithView = false;
  bool FailLoad = false;
  bool FailSave = false;
  bool Accept = true;

 private:
  std::string FName;
  std::vector<std::string>& FJournal;
};

// Adds a sub-controller without overriding InitUIForSubControllers, so Init must refuse it.
class TCompositeWithoutHandOver : public TDataConvertController {
 public:
  explicit TCompositeWithoutHandOver(TDataConvertController& sub) { AddSubController(&sub); }
};

// FForm is declared before FPackage, so the package's pointers into the form are dropped first and
// never outlive the widgets.
class DataConvertFrameworkTest : public ::testing::Test {
 protected:
  TFakeForm FForm;
  TFakePackage FPackage;
  TFakeModel FModel;
  std::vector<std::string> FJournal;
};

// Loading a value of 7 must set the control without counting a registered change, and events must
// be enabled again afterwards.
TEST_F(DataConvertFrameworkTest, LoadingSilencesRegisteredEventsOnlyAndDisablingTwiceRestoresOnce) {
  FPackage.BindComponents(&FForm.Form);
  TFakeController controller("c", FJournal);
  controller.WithView = true;
  controller.SetOptions(&FModel);
  controller.Init(&FPackage);
  TFakeView& view = *controller.FakeView();

  FModel.Value = 7;
  controller.LoadSessionOptions();
  EXPECT_EQ(FPackage.Registered->value(), 7);
  EXPECT_EQ(view.RegisteredChanges, 0);  // registered: silent while loading
  EXPECT_EQ(view.LiveChanges, 1);        // not registered: fires
  EXPECT_FALSE(view.EventsDisabled());

  // Twice disabled, once enabled: the handler of before the first disabling is back.
  view.DisableEvents();
  // The second DisableEvents must not lose the handler saved by the first: the value 8 is not
  // counted, and after one EnableEvents the value 9 is counted once.
  view.DisableEvents();
  FPackage.Registered->setValue(8);
  EXPECT_EQ(view.RegisteredChanges, 0);
  view.EnableEvents();
  FPackage.Registered->setValue(9);
  EXPECT_EQ(view.RegisteredChanges, 1);
}

// A user change saves the control into the options; Refresh and the owner's notification come only
// once an owner handler is set.
TEST_F(DataConvertFrameworkTest, AUserChangeSavesOwnValuesRefreshesTheOptionsAndTellsTheOwner) {
  FPackage.BindComponents(&FForm.Form);
  TFakeController controller("c", FJournal);
  controller.WithView = true;
  controller.SetOptions(&FModel);
  controller.Init(&FPackage);

  // Without an owner the change is saved but nobody is told, and the options stay as read.
  FPackage.Registered->setValue(3);
  // The value 3 reached the model through DoChange, yet Refreshes is still 0 because no owner
  // handler was set.
  EXPECT_EQ(FModel.Value, 3);
  EXPECT_EQ(FModel.Refreshes, 0);

  std::vector<QObject*> senders;
  // With an owner set, the change refreshes the options once and passes the spin box itself as
  // sender.
  controller.SetOnChange([&](QObject* sender) { senders.push_back(sender); });
  FPackage.Registered->setValue(4);
  EXPECT_EQ(FModel.Value, 4);
  EXPECT_EQ(FModel.Refreshes, 1);
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], FPackage.Registered);

  // SaveAndNotify tells the owner with a null sender, since no control started it.
  controller.SaveAndNotify();
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_EQ(senders[1], nullptr);
}

// Loading goes parent first, then the sub-controllers in the order added; saving goes the
// sub-controllers first and the parent last.
TEST_F(DataConvertFrameworkTest, LoadSaveAndValidateRecurseInTheirOrders) {
  TFakeController parent("p", FJournal), first("a", FJournal), second("b", FJournal);
  parent.Add(&first);
  parent.Add(&second);
  parent.Init(&FPackage);

  parent.LoadSessionOptions();
  parent.SaveSessionOptions();
  EXPECT_EQ(FJournal,
            (std::vector<std::string>{"p.load", "a.load", "b.load", "a.save", "b.save", "p.save"}));

  // Validation stops at the first refusal: "b" is never asked.
  FJournal.clear();
  // The parent's own check runs first, then the subs in order, and the first refusal ends the
  // walk.
  first.Accept = false;
  EXPECT_FALSE(parent.Validate());
  EXPECT_EQ(FJournal, (std::vector<std::string>{"p.validate", "a.validate"}));

  // A refusing view stops before the controller's own check.
  FPackage.BindComponents(&FForm.Form);
  // The view's Validate runs before DoValidate, and a refusal there leaves the journal empty.
  TFakeController viewed("v", FJournal);
  viewed.WithView = true;
  viewed.Init(&FPackage);
  viewed.FakeView()->Accept = false;
  FJournal.clear();
  EXPECT_FALSE(viewed.Validate());
  EXPECT_TRUE(FJournal.empty());
}

// A failure in any load or save is logged with its cause and rethrown as a fixed session error.
TEST_F(DataConvertFrameworkTest, FailuresInsideLoadAndSaveBecomeTheSessionErrors) {
  TMemoryLogAppender log;
  // The appender is removed right after the failing call, before the log text is read.
  TLog::GetLogger().AddAppender(&log);
  TFakeController parent("p", FJournal), sub("s", FJournal);
  parent.Add(&sub);
  parent.Init(&FPackage);
  sub.FailLoad = true;
  EXPECT_EQ(ErrorOf([&] { parent.LoadSessionOptions(); }), "Can not load session");
  TLog::GetLogger().RemoveAppender(&log);
  // The cause is logged with the class that met it.
  EXPECT_NE(log.Text().find("Class: TFakeController.LoadSessionOptions, load broke"),
            std::string::npos)
      << log.Text();
  // The subs are saved before the parent, so once "s" fails, "p.save" never runs and the journal
  // ends at "s.save".
  sub.FailLoad = false;
  sub.FailSave = true;
  EXPECT_EQ(ErrorOf([&] { parent.SaveSessionOptions(); }), "Can not save session");
  // The parent's own values were not saved after its sub-controller failed.
  EXPECT_EQ(FJournal.back(), "s.save");
}

// A change in the sub's view saves the sub, then the parent, refreshes the shared options once and
// calls the parent's handler once.
TEST_F(DataConvertFrameworkTest, ChangesOfASubControllerBubbleToTheTop) {
  FPackage.BindComponents(&FForm.Form);
  TFakeController parent("p", FJournal), sub("s", FJournal);
  sub.WithView = true;
  sub.SetOptions(&FModel);
  parent.Add(&sub);
  parent.Init(&FPackage);
  int told = 0;
  parent.SetOnChange([&told](QObject*) { ++told; });
  FJournal.clear();
  FPackage.Registered->setValue(5);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(FJournal, (std::vector<std::string>{"s.save", "p.save"}));
  EXPECT_EQ(FModel.Refreshes, 1);
}

// Each case names a misuse, the action that triggers it and the exact message expected.
TEST_F(DataConvertFrameworkTest, PackagesAndControllersRefuseWhatDoesNotFit) {
  struct TCase {
    const char* What;
    std::function<void()> Action;
    std::string Expected;
  };
  TFakeController sub("s", FJournal);
  TCompositeWithoutHandOver composite(sub);
  TPartUIPackage bare;
  TFakeController viewed("v", FJournal);
  viewed.WithView = true;
  QWidget emptyForm;
  emptyForm.setObjectName("frmEmpty");
  const TCase cases[] = {
      {"missing control", [&] { FPackage.BindComponents(&emptyForm); },
       "Can not find 'edtRegistered' in 'frmEmpty'"},
      {"control of another class",
       [&] { TUIPackage::FindRequired<QComboBox>(&FForm.Form, "edtLive"); },
       "Cast Error: QObject to QComboBox, Real type: QSpinBox"},
      {"package of another class", [&] { viewed.Init(&bare); },
       "Cast Error: TPartUIPackage to TFakePackage, Real type: TPartUIPackage"},
      {"composite without hand-over", [&] { composite.Init(&bare); },
       "Should inherited InitUIForSubControllers for "
       "UCompositeWithoutHandOver.TCompositeWithoutHandOver"},
  };
  // ErrorOf turns every throw into its text, so a case that does not throw fails with "(no
  // error)".
  for (const TCase& c : cases)
    EXPECT_EQ(ErrorOf(c.Action), c.Expected) << c.What;
  // Unlike FindRequired, FindOptional returns null for a missing name instead of throwing.
  EXPECT_EQ(TUIPackage::FindOptional<QSpinBox>(&FForm.Form, "edtNone"), nullptr);
}

}  // namespace
}  // namespace lumbrix::ui
