// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui
// The session view configuration over a real JSON session, with small stand-ins for the
// source, target, field-map and run areas: the order in which a source change reaches the
// areas, the rows selection, the run settings, the preview grid and the summary texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "db/destoptions/TableDestOptions.h"
#include "db/factory/DBKindRegistration.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/SessionObjectFactory.h"
#include "source/SourceClasses.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/framework/DestController.h"
#include "ui/framework/ExecuteController.h"
#include "ui/framework/FieldMapController.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/framework/SourceController.h"
#include "ui/framework/SourceUIPackage.h"
#include "ui/framework/WizardRegistry.h"
#include "ui/wizards/ConvertMiscController.h"
#include "ui/wizards/ConvertSessionViewConfiguration.h"
#include "ui/wizards/ConvertUIPackage.h"
#include "ui/wizards/DestSetController.h"
#include "ui/wizards/PreviewController.h"
#include "ui/wizards/PreviewSummaryDlg.h"
#include "ui/wizards/SessionUIFactory.h"
#include "ui/wizards/SourceSetController.h"

namespace lumbrix::ui {
namespace {

// Points at the running test's journal so the controllers built by the registry factories, which
// take no arguments, can record what reaches them. SetUp sets it before the session and
// configuration are built, so calls made while building are recorded as well; TearDown sets it
// back to null.
std::vector<std::string>* gJournal = nullptr;
// Set only while the first test triggers a source change, so the field-map controller can read the
// preview grid's width at the moment it is told. It is null at all other times, and the journal
// entry then reads -1.
QTableWidget* gGrid = nullptr;

// Drops the entry when no journal is set, so calls made outside SetUp and TearDown record nothing.
void Note(const std::string& entry) {
  if (gJournal)
    gJournal->push_back(entry);
}

// Records the file name it is handed and does nothing else, so the journal shows when the source
// area was reached.
class TStubSourceController : public TSourceController {
 public:
  void SetFileName(const std::string& fileName) override { Note("source file " + fileName); }
};

// Records the two calls the test follows on the target area: a source change and View.
class TStubDestController : public TDestController {
 public:
  void SourceChanged() override { Note("target"); }
  void View() override { Note("view"); }
};

// Notes how many columns the preview grid had when it was told, so the test sees whether
// the preview had already been refilled.
class TStubFieldMapController : public TFieldMapController {
 public:
  // The -1 branch is taken whenever gGrid is null, so the column count only means something during
  // the first test.
  void SourceChanged() override {
    Note("field map, grid columns " + std::to_string(gGrid ? gGrid->columnCount() : -1));
  }
  void DestChanged() override { Note("field map of target"); }
};

// Keeps the session it is given so the test can check it is the fixture's own session. Run records
// its call and reports success without converting anything.
class TStubExecuteController : public TExecuteController {
 public:
  void SetSession(TConvertSession* session) override { Session = session; }
  bool Run() override {
    Note("run");
    return true;
  }
  void Stop() override { Note("stop"); }
  TConvertSession* Session = nullptr;
};

// Registers a factory under each name used for a JSON-to-table session, so the UI factory in SetUp
// builds these recording controllers. Source, target, field map and run each get a package and a
// controller. Each factory returns a fresh object, and registering runs again in every test's
// SetUp.
void RegisterStubs() {
  TWizardRegistry& registry = TWizardRegistry::Instance();
  registry.RegisterUIPackage("JsonSourceUIPackage",
                             [] { return std::make_unique<TSourceUIPackage>(); });
  registry.RegisterController("JsonSourceController",
                              [] { return std::make_unique<TStubSourceController>(); });
  registry.RegisterUIPackage("TableDestUIPackage",
                             [] { return std::make_unique<TPartUIPackage>(); });
  registry.RegisterController("TableDestController",
                              [] { return std::make_unique<TStubDestController>(); });
  registry.RegisterUIPackage("FieldMapUIPackage",
                             [] { return std::make_unique<TPartUIPackage>(); });
  registry.RegisterController("TableFieldMapController",
                              [] { return std::make_unique<TStubFieldMapController>(); });
  registry.RegisterUIPackage("ConvertExecuteUIPackage",
                             [] { return std::make_unique<TPartUIPackage>(); });
  registry.RegisterController("ConvertSessionExecuteController",
                              [] { return std::make_unique<TStubExecuteController>(); });
}

class SessionViewConfigurationTest : public ::testing::Test {
 protected:
  // Source and database kinds are registered before NewSession builds a JsonToTable session from
  // them. The package binds its controls to FSummary before the configuration is made, so Control
  // can find them by name. The configuration holds the factory, session and package by reference,
  // and it is declared last so that it is destroyed first.
  void SetUp() override {
    RegisterSourceClasses();
    RegisterDBKindClasses();
    RegisterStubs();
    gJournal = &FJournal;
    FSession = FFactory.NewSession(*TConvertTypeOptions::CreateFromConvertType("JsonToTable"));
    FUIFactory = std::make_unique<TSessionUIFactory>(FFactory, TWizardRegistry::Instance());
    FPackage = FUIFactory->NewConvertUIPackage(FSession->ConvertTypeOptions());
    FPackage->BindComponents(&FSummary);
    FConfiguration =
        std::make_unique<TConvertSessionViewConfiguration>(*FUIFactory, *FSession, *FPackage);
  }
  // Cleared so Note stops writing into this fixture's vector once the fixture is gone.
  void TearDown() override { gJournal = nullptr; }

  // A source of three columns; the third value of the first row is long.
  void UseSource() {
    // Two JSON objects, one per line, with the columns id, name and note in that order. The first
    // note is 30 'x' characters and the second is one character.
    const std::string file = FDir.File("rows.json");
    test::WriteWholeFile(file, "{\"id\":1,\"name\":\"ann\",\"note\":\"" + std::string(30, 'x') +
                                   "\"}\n{\"id\":2,\"name\":\"bob\",\"note\":\"y\"}\n");
    // Refresh comes after the file is set so the session's source reads the new file before any
    // controller or the preview uses it.
    Source().SetSourceFileEx(file);
    Source().Refresh();
  }
  TSourceOptions& Source() const { return FSession->SourceSetOptions().GetSourceOptions(); }
  // The dynamic_cast throws std::bad_cast unless the target options are table options. A
  // JsonToTable session is expected to give table options.
  TTableDestOptions& Dest() const {
    return dynamic_cast<TTableDestOptions&>(FSession->DestSetOptions().GetDestOptions());
  }
  // Uses EXPECT rather than ASSERT, so a missing control is reported with its name and the helper
  // returns nullptr instead of ending the test.
  template <class T>
  T* Control(const char* name) const {
    auto* control = FSummary.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
  std::vector<std::string> FJournal;
  TLumbrinSessionObjectFactory FFactory;
  std::unique_ptr<TConvertSession> FSession;
  std::unique_ptr<TSessionUIFactory> FUIFactory;
  // The dialog that owns every control the tests look up by object name. It is declared before
  // FPackage and FConfiguration, so it outlives both.
  TPreviewSummaryDlg FSummary;
  std::unique_ptr<TConvertUIPackage> FPackage;
  std::unique_ptr<TConvertSessionViewConfiguration> FConfiguration;
};

TEST_F(SessionViewConfigurationTest, ASourceChangeReachesTargetFieldMapAndPreviewInThatOrder) {
  UseSource();
  // The field map notes the grid's width when told: the preview is refilled after it.
  gGrid = Control<QTableWidget>("grdPreview");
  // Entries from building the session and from UseSource are cleared, so only the effects of this
  // one source change are compared.
  FJournal.clear();
  FConfiguration->SourceSetController().SourceController().ViewChanged(nullptr);
  // The grid still had 2 columns when the field map was told, yet it has 4 afterwards. So the
  // preview is refilled only after the target and the field map have both been told.
  EXPECT_EQ(FJournal, (std::vector<std::string>{"target", "field map, grid columns 2"}));
  EXPECT_EQ(gGrid->columnCount(), 4);  // number column + id, name, note
  // Reset so later notifications to the field map no longer read a grid.
  gGrid = nullptr;

  // A target change reaches the field map only; a field-map change only the preview.
  FJournal.clear();
  FConfiguration->DestSetController().DestController().ViewChanged(nullptr);
  EXPECT_EQ(FJournal, (std::vector<std::string>{"field map of target"}));

  FJournal.clear();
  // Run and Stop reach the execute controller and View reaches the target controller. The journal
  // shows each one in the order of the calls.
  FConfiguration->Run();
  FConfiguration->Stop();
  FConfiguration->View();
  EXPECT_EQ(FJournal, (std::vector<std::string>{"run", "stop", "view"}));
  // The static_cast holds because the registry builds TStubExecuteController for this name. The
  // session was handed over through SetSession while the configuration was built.
  EXPECT_EQ(static_cast<TStubExecuteController&>(FConfiguration->ExecuteController()).Session,
            FSession.get());
}

TEST_F(SessionViewConfigurationTest, RowsSelectionSavesZeroRowsForAllAndLoadsPartVisibly) {
  auto* rows = Control<QComboBox>("cbbConvertRows");
  auto* count = Control<QSpinBox>("edtConvertRows");
  auto* skip = Control<QSpinBox>("edtSkipRows");
  auto* skipLabel = Control<QLabel>("lblSkipRows");
  // A new session starts with "All", and the row count and skip controls hidden.
  EXPECT_EQ(rows->currentText(), "All");
  EXPECT_TRUE(count->isHidden());
  EXPECT_TRUE(skipLabel->isHidden());

  TConvertRowsSelectOptions& options = FSession->RowsSelectOptions();
  // The count is set while "All" is chosen. Saving then writes 0, not 500, so the hidden value is
  // not stored.
  count->setValue(500);
  FConfiguration->SaveSessionOptions();
  EXPECT_EQ(options.LoadRowsType, "All");
  EXPECT_EQ(options.LoadRows, 0);

  // Index 1 is "Part". Choosing it shows the count and skip controls, and the 500 typed earlier is
  // saved from then on.
  rows->setCurrentIndex(1);  // "Part" shows the row controls
  EXPECT_FALSE(count->isHidden());
  EXPECT_FALSE(skip->isHidden());
  skip->setValue(3);
  FConfiguration->SaveSessionOptions();
  EXPECT_EQ(options.LoadRowsType, "Part");
  EXPECT_EQ(options.LoadRows, 500);
  EXPECT_EQ(options.SkipRows, 3);

  // Choosing "All" again hides the count. Loading below must show it again from the options alone.
  rows->setCurrentIndex(0);
  EXPECT_TRUE(count->isHidden());
  // The options are written directly, not through the controls, so only LoadSessionOptions can
  // bring "Part" and its numbers back into the widgets.
  options.LoadRowsType = "Part";
  options.LoadRows = 20;
  options.SkipRows = 4;
  FConfiguration->RowsSelectController().LoadSessionOptions();
  EXPECT_EQ(rows->currentText(), "Part");
  EXPECT_FALSE(count->isHidden());
  EXPECT_EQ(count->value(), 20);
  EXPECT_EQ(skip->value(), 4);
}

TEST_F(SessionViewConfigurationTest, RunSettingsProposeADailyLogAndRefuseAFileThatCannotBeMade) {
  auto* errors = Control<QSpinBox>("edtErrorsToAllow");
  auto* logFile = Control<TFileNameEdit>("edtLogFile");
  // The proposed log file is DefaultLogFile(). It already exists on disk, and its line edit is
  // read-only, so a name can only be set through SetFileName.
  EXPECT_EQ(logFile->FileName(), TConvertMiscController::DefaultLogFile());
  EXPECT_TRUE(logFile->LineEdit()->isReadOnly());
  EXPECT_TRUE(QFileInfo::exists(logFile->FileName()));
  EXPECT_EQ(errors->value(), 50);

  QString message;
  // A zero-delay timer runs once the message box's own event loop is running. It reads the box's
  // text and accepts it, so SetFileName can return.
  QTimer::singleShot(0, [&message] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      message = box->text();
      box->accept();
    }
  });
  // Neither folder on this path exists, so the file cannot be created, and the message ends with
  // the system's "No such file or directory" text.
  const QString bad = QString::fromStdString(FDir.File("missing/folder/run.log"));
  logFile->SetFileName(bad);
  EXPECT_EQ(message, "Can not create log file \"" + bad +
                         "\": No such file or directory, please select another file.");
  // A refused name leaves the field empty instead of keeping the old or the bad name.
  EXPECT_EQ(logFile->FileName(), "");

  // The log file is in the existing temp folder, so it is accepted. Saving then stores both it and
  // the error allowance of 7.
  errors->setValue(7);
  logFile->SetFileName(QString::fromStdString(FDir.File("run.log")));
  FConfiguration->SaveSessionOptions();
  EXPECT_EQ(FSession->MiscOptions().ErrorsToAllow, 7);
  EXPECT_EQ(FSession->MiscOptions().LogFile, FDir.File("run.log"));
}

TEST_F(SessionViewConfigurationTest, PreviewFitsColumnsHeadsThemWithFieldsAndHidesUnmapped) {
  UseSource();
  // id and note go to the fields ID and REMARK; name is not imported.
  Source().ClearSelection();
  // AddSelected takes the source column index and its name. Index 2 is note, so name at index 1 is
  // left out.
  Source().AddSelected(0, "id");
  Source().AddSelected(2, "note");
  Dest().ClearFields();
  // Fields pair with the selected columns in order: id goes to ID and note goes to REMARK.
  Dest().AddField({"ID", "", "", false});
  Dest().AddField({"REMARK", "", "", false});
  FConfiguration->PreviewController().LoadSessionOptions();

  QTableWidget* grid = Control<QTableWidget>("grdPreview");
  // The grid keeps one column per source column plus the row-number column, even for a column that
  // is not selected: 1 + 3 = 4.
  ASSERT_EQ(grid->columnCount(), 4);
  ASSERT_EQ(grid->rowCount(), 2);
  // Column 0 numbers the rows from 1. The source columns start at column 1, so name is at column
  // 2.
  EXPECT_EQ(grid->item(0, 0)->text(), "1");
  EXPECT_EQ(grid->item(1, 2)->text(), "bob");
  EXPECT_EQ(grid->columnWidth(0), 20);
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "ID");
  // The unselected name column has an empty header and is hidden rather than removed.
  EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "");
  EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "REMARK");
  EXPECT_FALSE(grid->isColumnHidden(1));
  EXPECT_TRUE(grid->isColumnHidden(2));
  // The 30-character value widened the column past 200; the next value cut it back.
  EXPECT_EQ(grid->columnWidth(3), 200);
}

// A column left out of the map and then taken in again shows its values, not only its
// header: the page hides it first and fits it when it comes back.
TEST_F(SessionViewConfigurationTest, PreviewColumnShownAgainFitsItsValues) {
  UseSource();
  Source().ClearSelection();
  Source().AddSelected(0, "id");
  Dest().ClearFields();
  Dest().AddField({"ID", "", "", false});
  FConfiguration->PreviewController().LoadSessionOptions();
  QTableWidget* grid = Control<QTableWidget>("grdPreview");
  // The note column, at grid column 3, is hidden while note is not in the map.
  ASSERT_TRUE(grid->isColumnHidden(3));

  Source().AddSelected(2, "note");
  Dest().AddField({"N", "", "", false});
  // FieldMapChanged alone, without a full LoadSessionOptions, must show the column again and size
  // it to its values.
  FConfiguration->PreviewController().FieldMapChanged();
  ASSERT_FALSE(grid->isColumnHidden(3));
  EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "N");
  // The 30-character value fits up to the 200-pixel cap, far beyond the header "N".
  EXPECT_EQ(grid->columnWidth(3), 200);
}

TEST_F(SessionViewConfigurationTest, SummaryDescribesTheSessionAndWhatHappensToTheTable) {
  UseSource();
  Dest().SchemaOptions().Schema = "main";
  TDestTableOptions& table = Dest().TableOptions();
  table.Table = "orders";
  struct TCase {
    const char* LoadType;
    const char* Key;
    const char* Expected;
  };
  const TCase cases[] = {
      {"Append", "", "append to main.orders"},
      {"Replace", "", "empty main.orders first, then append"},
      {"Update", "id", "update main.orders by key id"},
      {"Upsert", "id", "update main.orders by key id, append the other rows"},
  };
  // LoadType and UpdateKey are set before each call, and the streamed LoadType names the case that
  // failed. For example, "Upsert" with key id gives "update main.orders by key id, append the
  // other rows".
  for (const TCase& c : cases) {
    table.LoadType = c.LoadType;
    table.UpdateKey = c.Key;
    EXPECT_EQ(TSimpleSummaryDlg::TargetActionText(*FSession), c.Expected) << c.LoadType;
  }
  // Set back to Append before SetSession, so the label checked below is the first case's text with
  // "Target: " in front of it.
  table.LoadType = "Append";
  FSummary.SetSession(FSession.get());
  const QString summary = FSummary.SummaryMemo()->toPlainText();
  // The summary memo starts with the source description, and the target follows on a later line.
  EXPECT_TRUE(summary.startsWith("From : ")) << summary.toStdString();
  EXPECT_TRUE(summary.contains("\nTo : ")) << summary.toStdString();
  EXPECT_EQ(FSummary.TargetActionLabel()->text(), "Target: append to main.orders");
}

}  // namespace
}  // namespace lumbrix::ui
