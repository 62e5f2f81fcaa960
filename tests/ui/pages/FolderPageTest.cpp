// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui Qt6::Test
// The folder page over real folders: the scan on "Preview" and on "Next", its labels and
// reminder, the checks of the folder and move settings, and the way the settings travel to
// the folder choice options and back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <filesystem>
#include <string>

#include "base/IniFile.h"
#include "source/json/JsonSourceOptions.h"
#include "source/text/FolderChoiceOptions.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/framework/BalloonHint.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/framework/WizardRegistry.h"
#include "ui/pages/FolderChoiceController.h"
#include "ui/pages/FolderChoiceUIPackage.h"
#include "ui/pages/FolderChoiceView.h"
#include "ui/pages/JsonSourceController.h"
#include "ui/pages/JsonSourceUIPackage.h"
#include "ui/pages/JsonSourceView.h"
#include "ui/pages/OpenFolderDlg.h"
#include "ui/pages/OpenJsonDlg.h"
#include "ui/pages/PageMessage.h"

namespace lumbrix::ui {
namespace {

// One folder page with its package, options and controller, as the folder wizard binds them.
struct TFolderPage {
  // The order matters: the package binds the page's controls before the controller is initialised
  // with it, and the change handler is set last.
  TFolderPage() : Dlg("*.json;*.dat;*.*") {
    Package.BindComponents(&Dlg);
    Controller.SetOptions(&Options);
    Controller.Init(&Package);
    Controller.SetOnChange([this](QObject*) { ++Changes; });
  }
  // Valid once Init has run, since the controller makes its folder view during Init.
  TFolderChoiceView& View() const { return *Controller.FolderView(); }
  void SetFolder(const std::string& folder) {
    Package.FDataFolder->SetFileName(QString::fromStdString(folder));
  }

  TOpenFolderDlg Dlg;
  TFolderChoiceUIPackage Package;
  TFolderChoiceOptions Options;
  TFolderChoiceController Controller;
  int Changes = 0;
};

class FolderPage : public ::testing::Test {
 protected:
  // The old sink is kept and put back in TearDown; two .json files and one .dat file give the
  // scans their counts.
  void SetUp() override {
    FOldSink = SetPageMessageSink([this](const QString& text) { Messages << text; });
    test::WriteWholeFile(Dir.File("a.json"), "{\"a\":1}\n");
    test::WriteWholeFile(Dir.File("b.json"), "{\"a\":2}\n");
    test::WriteWholeFile(Dir.File("c.dat"), "{\"a\":3}\n");
  }
  void TearDown() override { SetPageMessageSink(FOldSink); }

  test::TempDir Dir;
  QStringList Messages;

 private:
  TPageMessageSink FOldSink;
};

// SplitMasks splits on ';' but keeps a quoted mask whole, so "a;b.json" stays one entry.
TEST_F(FolderPage, FilterListComesFromTheMaskText) {
  EXPECT_EQ(TOpenFolderDlg::SplitMasks("*.json;*.dat;*.*"),
            (QStringList{"*.json", "*.dat", "*.*"}));
  EXPECT_EQ(TOpenFolderDlg::SplitMasks("\"a;b.json\";*.x"), (QStringList{"a;b.json", "*.x"}));
  TFolderPage page;
  // The filter combo gets the three masks with the first selected, and the move-to and without-ext
  // controls start disabled.
  EXPECT_EQ(page.Package.FFilter->count(), 3);
  EXPECT_EQ(page.Package.FFilter->currentText(), "*.json");
  EXPECT_FALSE(page.Package.FMoveToFolder->isEnabled());
  EXPECT_FALSE(page.Package.FWithoutExt->isEnabled());
}

// The first preview finds a.json and b.json, shows "Files : 2" and reports one change after saving
// and scanning the options.
TEST_F(FolderPage, PreviewCountsTheMatchingFilesAndReportsAChange) {
  TFolderPage page;
  page.SetFolder(Dir.Path().string());
  page.Package.FPreview->click();
  EXPECT_EQ(page.Package.FFileCount->text(), "Files : 2");
  EXPECT_EQ(page.Package.FFirstFile->text(),
            "First File : " + QString::fromStdString(Dir.File("a.json")));
  EXPECT_EQ(page.Changes, 1);
  // The change saved the page into the options and let them scan.
  EXPECT_EQ(page.Options.FDataFolder, Dir.Path().string());
  EXPECT_EQ(page.Options.GetFirstItem(), Dir.File("a.json"));

  // Changing the filter blanks the counts and shows the reminder; the next preview clears the
  // reminder and shows the one .dat file.
  page.Package.FFilter->setCurrentText("*.dat");
  EXPECT_EQ(page.Package.FFileCount->text(), "Files :");
  EXPECT_EQ(page.Package.FFirstFile->text(), "First File :");
  EXPECT_EQ(page.Package.FPreviewHint->Text(), "Click \"Preview\" button to see the chanage");
  page.Package.FPreview->click();
  EXPECT_EQ(page.Package.FPreviewHint->Text(), "");
  EXPECT_EQ(page.Package.FFileCount->text(), "Files : 1");

  // A preview with no match shows a message and is not reported: Changes stays at 2 from the two
  // successful previews.
  page.Package.FFilter->setCurrentText("*.csv");
  page.Package.FPreview->click();
  EXPECT_EQ(Messages, QStringList{"No *.csv file in this folder."});
  EXPECT_EQ(page.Changes, 2);
}

// Validate scans when no preview has run (Count is 0), fills the labels and reports the change
// like a preview.
TEST_F(FolderPage, NextWithoutPreviewScansFirst) {
  TFolderPage page;
  page.SetFolder(Dir.Path().string());
  EXPECT_EQ(page.View().Scanner().Count(), 0);
  EXPECT_TRUE(page.Controller.Validate());
  EXPECT_EQ(page.Package.FFileCount->text(), "Files : 2");
  EXPECT_EQ(page.Changes, 1);
  EXPECT_TRUE(Messages.isEmpty());

  // An empty folder fails Validate, and the message names the current filter.
  test::TempDir empty;
  page.SetFolder(empty.Path().string());
  EXPECT_FALSE(page.Controller.Validate());
  EXPECT_EQ(Messages, QStringList{"No *.json file in this folder."});
}

// Each case builds a fresh page, so messages and settings cannot leak between cases; a trailing
// "/" still counts as the data folder.
TEST_F(FolderPage, ChecksOfTheFolderAndTheMoveSettings) {
  test::TempDir target;
  const QString dataFolder = QString::fromStdString(Dir.Path().string());
  const struct {
    const char* name;
    QString folder;
    bool move;
    QString moveTo;
    QString message;
  } cases[] = {
      {"no folder", "  ", false, "", "Please select data folder."},
      {"no move-to folder", dataFolder, true, "", "Please select Move To Folder."},
      {"missing move-to folder", dataFolder, true, dataFolder + "/none",
       "The Move To Folder \"" + dataFolder + "/none\" not exists."},
      {"same folder", dataFolder, true, dataFolder,
       "The Move To Folder can not same to Data Folder."},
      {"same folder spelt otherwise", dataFolder, true, dataFolder + "/",
       "The Move To Folder can not same to Data Folder."},
      {"all good", dataFolder, true, QString::fromStdString(target.Path().string()), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Messages.clear();
    TFolderPage page;
    page.Package.FDataFolder->SetFileName(c.folder);
    page.Package.FMoveFiles->setChecked(c.move);
    // Checking "move files" is what enables the move-to folder edit.
    EXPECT_EQ(page.Package.FMoveToFolder->isEnabled(), c.move);
    page.Package.FMoveToFolder->SetFileName(c.moveTo);
    // Validate succeeds exactly when no message is expected, and the message text must match in
    // full.
    EXPECT_EQ(page.Controller.Validate(), c.message.isEmpty());
    EXPECT_EQ(Messages.join('\n'), c.message);
  }
}

TEST_F(FolderPage, SettingsTravelToTheOptionsAndBack) {
  test::TempDir target;
  TFolderPage page;
  page.SetFolder(Dir.Path().string());
  page.Package.FFilter->setCurrentText("*.*");
  page.Package.FRecursive->setChecked(true);
  page.Package.FFileNameAsColumn->setChecked(true);
  // Checking FileNameAsColumn is what enables the without-ext check box.
  EXPECT_TRUE(page.Package.FWithoutExt->isEnabled());
  page.Package.FWithoutExt->setChecked(true);
  page.Package.FMoveFiles->setChecked(true);
  page.Package.FMoveToFolder->SetFileName(QString::fromStdString(target.Path().string()));
  page.Controller.SaveSessionOptions();
  EXPECT_EQ(page.Options.FFilter, "*.*");
  EXPECT_TRUE(page.Options.FRecursive && page.Options.FFileNameAsColumn &&
              page.Options.FWithoutExt && page.Options.FMoveFiles);
  EXPECT_EQ(page.Options.FMoveToFolder, target.Path().string());
  // The writer's scope ends before another TIniFile reads the same file.
  const std::string session = target.File("s.jin");
  {
    TIniFile ini(session);
    page.Options.SaveToIni(ini, "Load");
  }

  TFolderPage loaded;
  loaded.Options.LoadFromIni(TIniFile(session), "Load");
  // Not saved in the session: the wizard's page sets them.
  loaded.Options.FFileNameAsColumn = loaded.Options.FWithoutExt = true;
  loaded.Controller.LoadSessionOptions();
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  EXPECT_EQ(loaded.Package.FDataFolder->FileName().toStdString(), Dir.Path().string());
  EXPECT_EQ(loaded.Package.FFilter->currentText(), "*.*");
  EXPECT_TRUE(loaded.Package.FRecursive->isChecked());
  EXPECT_TRUE(loaded.Package.FWithoutExt->isChecked() && loaded.Package.FWithoutExt->isEnabled());
  EXPECT_TRUE(loaded.Package.FMoveToFolder->isEnabled());
  // Loading scans with the "*.*" filter, so all three files count.
  EXPECT_EQ(loaded.Package.FFileCount->text(), "Files : 3");
  // Loading is not the user's change: no reminder, no report.
  EXPECT_EQ(loaded.Package.FPreviewHint->Text(), "");
  EXPECT_EQ(loaded.Changes, 0);

  // Loading with no folder gives its own message, "Please select a data folder.", worded apart
  // from the validation one.
  TFolderPage blank;
  blank.Controller.LoadSessionOptions();
  EXPECT_EQ(Messages, QStringList{"Please select a data folder."});
}

// In the folder wizard the folder page's change hands its first matching file to the
// "Source Config" page, whose own file edit is disabled: the change is reported after the
// options have scanned, so the first file is the one just found.
TEST_F(FolderPage, ChangeHandsTheFirstFileToTheSourceConfigPage) {
  // The new folder holds an empty file that sorts first by name, to show that the sample skips it.
  test::TempDir other;
  test::WriteWholeFile(other.File("0-empty.json"), "");
  test::WriteWholeFile(other.File("1-orders.json"), "{\"orders\":[{\"id\":1},{\"id\":2}]}");
  TFolderPage folder;
  TOpenJsonDlg sampleDlg;
  TJsonSourceUIPackage samplePackage;
  samplePackage.SetSourceKind("SetTypeNTo1");
  samplePackage.BindComponents(&sampleDlg);
  TJsonSourceOptions sampleOptions;
  TJsonSourceController sample;
  sample.SetOptions(&sampleOptions);
  sample.Init(&samplePackage);
  // Owner handler, as the folder wizard wires it: each reported change passes the options' first
  // item to the sample page.
  folder.Controller.SetOnChange(
      [&](QObject*) { sample.SetFileName(folder.Options.GetFirstItem()); });

  folder.SetFolder(Dir.Path().string());
  folder.Package.FPreview->click();
  EXPECT_EQ(samplePackage.FDataFile->FileName().toStdString(), Dir.File("a.json"));
  // The sample page loaded a.json and shows its one row.
  EXPECT_EQ(samplePackage.FRows->text(), "1 Rows");

  // "Next" without "Preview" scans, and the sample follows the new folder's first
  // non-empty file.
  folder.SetFolder(other.Path().string());
  // Validate scans the new folder, and the reported change hands on "1-orders.json", the first
  // non-empty file, not "0-empty.json".
  EXPECT_TRUE(folder.Controller.Validate());
  EXPECT_EQ(folder.Package.FFileCount->text(), "Files : 2");
  EXPECT_EQ(samplePackage.FDataFile->FileName().toStdString(), other.File("1-orders.json"));
  EXPECT_EQ(sample.JsonView()->ValueNodePath(), "{}|orders");
  EXPECT_EQ(samplePackage.FRows->text(), "2 Rows");
  EXPECT_TRUE(sample.Validate());
  sample.SaveSessionOptions();
  EXPECT_EQ(sampleOptions.SourceFile, other.File("1-orders.json"));
  EXPECT_EQ(sampleOptions.DataItem(), "{}|orders");
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// The wizards make the source pages, packages and controllers by name; every package fits
// the page made for its area.
TEST_F(FolderPage, RegistryMakesTheSourcePagesByName) {
  // Pages, packages and controllers are made by registered names, and the checked casts confirm
  // their classes.
  TWizardRegistry& registry = TWizardRegistry::Instance();
  auto folderPage = registry.NewPageAs<TOpenFolderDlg>("JsonSet", "SourceSet");
  auto folderPackage = registry.NewUIPackageAs<TFolderChoiceUIPackage>("FolderChoiceUIPackage");
  folderPackage->BindComponents(folderPage.get());
  EXPECT_EQ(folderPackage->FFilter->count(), 3);
  EXPECT_NE(registry.NewControllerAs<TFolderChoiceController>("FolderChoiceController"), nullptr);

  for (const char* type : {"Json", "JsonSet"}) {
    SCOPED_TRACE(type);
    // The one-file item uses the "Source" kind, the set item the "SourceFirst" kind; both must
    // give a page the JSON package can bind.
    auto jsonPage = registry.NewPageAs<TOpenJsonDlg>(
        type, type == std::string("Json") ? "Source" : "SourceFirst");
    auto jsonPackage = registry.NewUIPackageAs<TJsonSourceUIPackage>("JsonSourceUIPackage");
    jsonPackage->BindComponents(jsonPage.get());
    EXPECT_NE(jsonPackage->FSheet, nullptr);
  }
  EXPECT_NE(registry.NewControllerAs<TJsonSourceController>("JsonSourceController"), nullptr);
}

// Each control is looked up by object name and must carry the accessible name shown beside it.
TEST_F(FolderPage, ControlsCarryTheirNamesAndCaptions) {
  TOpenFolderDlg dlg;
  const struct {
    const char* name;
    const char* accessible;
  } cases[] = {
      {"edtDataFolder", "Data Folder"},
      {"cbbFilter", "Filter"},
      {"chkRecursive", "Recursive Folders"},
      {"btnPreview", "Preview"},
      {"chkMoveFiles", "After Converting, move successful files to another folder"},
      {"edtMoveToFolder", "Move To Folder"},
      {"chkFileNameAsColumn", "FileName As Column"},
      {"chkWithoutExt", "Without File Ext"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* widget = dlg.findChild<QWidget*>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->accessibleName(), c.accessible);
  }
}

}  // namespace
}  // namespace lumbrix::ui
