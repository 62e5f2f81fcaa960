// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui
// The page base and the registry that pages, UI packages and controllers are made from.
#include <gtest/gtest.h>

#include <QPushButton>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/QtTestApp.h"
#include "ui/framework/ConvertDlg.h"
#include "ui/framework/SourceUIPackage.h"
#include "ui/framework/SummaryDlg.h"
#include "ui/framework/WizardDlg.h"
#include "ui/framework/WizardRegistry.h"

namespace lumbrix::ui {
namespace {

// Returns what() of any std::exception the action throws, or "(no error)" when it does not throw.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// Empty page classes whose only job is to let dynamic_cast show which factory produced a page.
class TPageA : public TWizardDlg {};
class TPageB : public TWizardDlg {};
class TPageC : public TWizardDlg {};
class TOtherPackage : public TPartUIPackage {};

// The registry is a process-wide singleton, so these registrations stay in place for later tests;
// the "Test" kind keeps them apart from the real pages.
TEST(WizardRegistryTest, PagesComeFromTheMostExactRegistration) {
  TWizardRegistry& registry = TWizardRegistry::Instance();
  registry.RegisterPage("Probe", "Test", [] { return std::make_unique<TPageA>(); });
  registry.RegisterPage("*Set", "Test", [] { return std::make_unique<TPageB>(); });
  registry.RegisterPage("*", "Test", [] { return std::make_unique<TPageC>(); });
  // "Probe" matches its exact entry, "ProbeSet" matches the "*Set" pattern, and "Other" falls back
  // to "*".
  EXPECT_NE(dynamic_cast<TPageA*>(registry.NewPage("Probe", "Test").get()), nullptr);
  EXPECT_NE(dynamic_cast<TPageB*>(registry.NewPage("ProbeSet", "Test").get()), nullptr);
  EXPECT_NE(dynamic_cast<TPageC*>(registry.NewPage("Other", "Test").get()), nullptr);
  // A DlgType with no registration fails with an error naming both the ItemType and the DlgType.
  EXPECT_EQ(ErrorOf([&] { registry.NewPage("Probe", "Nowhere"); }),
            "Error ItemType/DlgType: Probe/Nowhere");
  // NewPageAs checks the class of the page it made and names the real class when it does not fit.
  EXPECT_EQ(ErrorOf([&] { registry.NewPageAs<TSummaryDlg>("Probe", "Test"); }),
            "Cast Error: TWizardDlg to TSummaryDlg, Real type: TPageA");

  // The package is found under a different letter case; a missing name is reported as a
  // unit-and-class type name.
  registry.RegisterUIPackage("ProbeUIPackage", [] { return std::make_unique<TOtherPackage>(); });
  EXPECT_NE(registry.NewUIPackage("probeuipackage"), nullptr);  // names ignore letter case
  EXPECT_EQ(ErrorOf([&] { registry.NewUIPackage("MissingUIPackage"); }),
            "Can not find class type: UMissingUIPackage.TMissingUIPackage");
  EXPECT_EQ(ErrorOf([&] { registry.NewUIPackageAs<TSourceUIPackage>("ProbeUIPackage"); }),
            "Cast Error: TPartUIPackage to TSourceUIPackage, Real type: TOtherPackage");
}

TEST(WizardDlgTest, ButtonsStepsAndClosing) {
  TWizardDlg page;
  EXPECT_TRUE(page.NextButton()->isDefault());
  EXPECT_EQ(page.NextButton()->objectName(), "btnNext");
  EXPECT_EQ(page.BackButton()->accessibleName(), "Back");
  EXPECT_EQ(page.CancelButton()->accessibleName(), "Cancel");

  // Step index 1 selects the second step, whose first string becomes the title and whose second is
  // its comment.
  page.SetSteps({{"Source", "Open Source"}, {"Target", "Set Target"}}, 1);
  EXPECT_EQ(page.windowTitle(), "Target");
  EXPECT_EQ(page.StepImage()->ItemCount(), 2);
  EXPECT_EQ(page.StepImage()->SelectedIndex(), 1);
  EXPECT_EQ(page.StepImage()->ItemComment(0), "Open Source");

  // Each counter goes up only when the callback receives this very page.
  int backs = 0, nexts = 0, closes = 0;
  page.SetOnBack([&](TWizardDlg* p) { backs += p == &page; });
  page.SetOnNext([&](TWizardDlg* p) { nexts += p == &page; });
  page.SetOnClose([&](TWizardDlg* p) { closes += p == &page; });
  page.show();
  page.BackButton()->click();
  page.NextButton()->click();
  page.CancelButton()->click();
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(page.isVisible());
}

// close() asks the close query and stays open when it says no; ForceClose hides the page without
// asking, so asked stays at 2.
TEST(WizardDlgTest, TheRunPageClosesOnlyWhenAllowedUnlessTheWizardClosesIt) {
  TConvertDlg page;
  bool allow = false;
  int asked = 0, closes = 0;
  page.SetOnCloseQuery([&] {
    ++asked;
    return allow;
  });
  page.SetOnClose([&](TWizardDlg*) { ++closes; });
  page.show();
  page.close();
  EXPECT_TRUE(page.isVisible());
  EXPECT_EQ(closes, 0);
  allow = true;
  page.close();
  EXPECT_FALSE(page.isVisible());
  EXPECT_EQ(closes, 1);

  allow = false;
  page.show();
  page.ForceClose();
  EXPECT_FALSE(page.isVisible());
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace lumbrix::ui
