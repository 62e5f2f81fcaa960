// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui
// The run area's packages and controllers on forms that do and do not fit: the run pages
// as registered for the kind "Convert", the per-file display a many-files page chooses, and
// the errors for a form without the controls or a package of the wrong class.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <memory>
#include <string>

#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/framework/WizardRegistry.h"
#include "ui/pages/ConvertExecuteUIPackage.h"
#include "ui/pages/GridBatchOutputer.h"
#include "ui/pages/NItemConvertExecuteUIPackage.h"
#include "ui/pages/NItemConvertSessionExecuteController.h"
#include "ui/pages/OutputAllDlg.h"
#include "ui/pages/OutputDlg.h"
#include "ui/pages/ProgressBatchOutputer.h"

namespace lumbrix::ui {
namespace {

using test::ErrorOf;

TEST(ExecutePackagesTest, RegisteredRunPagesCarryTheirControls) {
  TWizardRegistry& registry = TWizardRegistry::Instance();
  std::unique_ptr<TWizardDlg> one = registry.NewPage("Json", "Convert");
  std::unique_ptr<TWizardDlg> many = registry.NewPage("JsonSet", "Convert");
  EXPECT_NE(dynamic_cast<TOutputDlg*>(one.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TOutputAllDlg*>(one.get()), nullptr);
  EXPECT_NE(dynamic_cast<TOutputAllDlg*>(many.get()), nullptr);

  auto package =
      registry.NewUIPackageAs<TNItemConvertExecuteUIPackage>("NItemConvertExecuteUIPackage");
  package->BindComponents(many.get());
  EXPECT_FALSE(package->UsesGrid());
  EXPECT_EQ(package->ProgressOutput().pbBatch->objectName(), "pbBatch");
  EXPECT_EQ(package->Output().memOutput->accessibleName(), "Output");
  EXPECT_EQ(package->btnView->accessibleName(), "View");

  // The one-file page has no batch progress for the many-files package to find.
  EXPECT_EQ(ErrorOf([&] { package->BindComponents(one.get()); }),
            "Can not find 'pbBatch' in 'OutputDlg'");
  QWidget empty;
  empty.setObjectName("EmptyForm");
  TConvertExecuteUIPackage single;
  EXPECT_EQ(ErrorOf([&] { single.BindComponents(&empty); }),
            "Can not find 'pbConvert' in 'EmptyForm'");

  // A one-file package handed to the many-files controller is a programming fault.
  single.BindComponents(one.get());
  auto controller =
      registry.NewControllerAs<TExecuteController>("NItemConvertSessionExecuteController");
  EXPECT_EQ(ErrorOf([&] { controller->Init(&single); }),
            "Cast Error: TPartUIPackage to TNItemConvertExecuteUIPackage, Real type: "
            "TConvertExecuteUIPackage");
}

TEST(ExecutePackagesTest, AManyFilesPageWithAResultsGridGetsTheGridOutputer) {
  TOutputAllDlg page;
  auto* grid = new QTableWidget(2, 4, page.WorkArea());
  grid->setObjectName("grdTables");
  TNItemConvertExecuteUIPackage package;
  package.GridOutput().SetColumnConfig({1, 2, 3, -1});
  package.BindComponents(&page);
  ASSERT_TRUE(package.UsesGrid());
  TNItemConvertSessionExecuteController controller;
  controller.Init(&package);
  EXPECT_NE(dynamic_cast<TGridBatchOutputer*>(controller.BatchOutputer()), nullptr);

  // Source names in column 1; no destination column.
  grid->setItem(1, 1, new QTableWidgetItem("b.json"));
  controller.BatchOutputer()->SetItemSource("b.json");
  controller.BatchOutputer()->SetItemStatus("Success");
  controller.BatchOutputer()->SetItemRows(7);
  controller.BatchOutputer()->SetItemDest("ORDERS");
  EXPECT_EQ(grid->item(1, 2)->text(), "Success");
  EXPECT_EQ(grid->item(1, 3)->text(), "7");
  EXPECT_EQ(grid->item(1, 0), nullptr);

  TOutputAllDlg plain;
  TNItemConvertExecuteUIPackage progress;
  progress.BindComponents(&plain);
  TNItemConvertSessionExecuteController progressController;
  progressController.Init(&progress);
  EXPECT_NE(dynamic_cast<TProgressBatchOutputer*>(progressController.BatchOutputer()), nullptr);
}

}  // namespace
}  // namespace lumbrix::ui
