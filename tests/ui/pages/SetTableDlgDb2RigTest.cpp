// lumbrix-test-labels: gui db2rig
// lumbrix-test-libs: lumbrix_ui
// The target page on a database with schemas (the DB2 kind over the DB2 rig): the schema
// box lists the schemas, and choosing another schema lists its tables, keeping the chosen
// table only where the new schema has one of that name, without telling the wizard.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include <memory>

#include "app/Startup.h"
#include "base/IniFile.h"
#include "db/destoptions/TableDestOptions.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/logon/DBLogon.h"
#include "support/Db2Rig.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/pages/SetTableDlg.h"
#include "ui/pages/TableDestController.h"
#include "ui/pages/TableDestUIPackage.h"

// gtest finds PrintTo through argument-dependent lookup, so it sits in Qt's namespace next to
// QString; a failed comparison then shows the text in quotes instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace lumbrix::ui {
namespace {

class SetTableDlgDb2RigTest : public ::testing::Test {
 protected:
  // The test needs the DB2 rig: if it is missing, the fatal assertion ends SetUp and gtest does
  // not run the test body.
  void SetUp() override {
    RunUnitStartup();
    auto rig = test::LoadDb2Rig();
    ASSERT_TRUE(rig) << test::Db2RigMissingMessage();
    TIniFile ini(FDir.File("logon.jif"));
    // The factory logs on with this section of logon.jif, so the rig's logon and its port must
    // both be written before the logon call.
    test::WriteDb2RigLogon(ini, "TargetDB", *rig);
    ini.WriteString("TargetDB", "Port", std::to_string(rig->Port));
    FFactory = std::make_unique<TDBObjectFactory>("DB2");
    ASSERT_TRUE(FFactory->GetLogon().LogonViaIni(FDir.File("logon.jif"), "TargetDB"));
    // The converter and the globals are set only after the logon has passed.
    FConvert.SetConnection(&FFactory->GetConnection());
    // The page and its controller reach the destination through these globals; TearDown clears
    // them because FFactory is destroyed with the fixture.
    GlobalDestDBObjectFactory = FFactory.get();
    GlobalDestConvertObjectFactory = &FConvert;
    // Drops before creating, so schemas left from an interrupted run do not make the creates fail.
    // Only page_b.t_shared has a primary key, which the update key list then puts first.
    FFactory->GetSqlExecutor().Execute(
        "drop schema if exists page_a cascade;\n"
        "drop schema if exists page_b cascade;\n"
        "create schema page_a;\n"
        "create schema page_b;\n"
        "create table page_a.t_one (id integer);\n"
        "create table page_a.t_shared (id integer);\n"
        "create table page_b.t_shared (id integer, code varchar(5) primary key);\n"
        "create table page_b.t_two (id integer);\n");
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when FFactory may still be empty.
    if (FFactory)
      FFactory->GetSqlExecutor().Execute(
          "drop schema if exists page_a cascade;\ndrop schema if exists page_b cascade;\n");
    GlobalDestDBObjectFactory = nullptr;
    GlobalDestConvertObjectFactory = nullptr;
  }

  // Every entry of the box in its order, so a whole list can be compared at once.
  static QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
      items << box->itemText(i);
    return items;
  }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
  std::unique_ptr<TDBObjectFactory> FFactory;
  TDBConvertObjectFactory FConvert;
};

TEST_F(SetTableDlgDb2RigTest, SchemaChoiceListsItsTables) {
  TTableDestOptions options;
  TSetTableDlg page;
  TTableDestUIPackage package;
  package.BindComponents(&page);
  TTableDestController controller;
  // Counts the change reports the controller sends on toward the wizard.
  int changes = 0;
  controller.SetOptions(&options);
  controller.SetOnChange([&changes](QObject*) { ++changes; });
  controller.Init(&package);

  QComboBox* schemas = page.SchemaBox();
  QComboBox* tables = page.TableBox();
  EXPECT_FALSE(schemas->isHidden());
  EXPECT_FALSE(page.findChild<QLabel*>("lblDestSchema")->isHidden());
  EXPECT_TRUE(Items(schemas).contains("page_a"));
  EXPECT_TRUE(Items(schemas).contains("page_b"));

  // Choosing a schema stores it in the options and lists only that schema's tables, in name order.
  schemas->setCurrentIndex(schemas->findText("page_a"));
  EXPECT_EQ(options.SchemaOptions().Schema, "page_a");
  EXPECT_EQ(Items(tables), (QStringList{"t_one", "t_shared"}));
  tables->setCurrentIndex(tables->findText("t_shared"));
  // The schema choice before this left the count at zero, so this one report comes from the table
  // pick.
  EXPECT_EQ(changes, 1);

  schemas->setCurrentIndex(schemas->findText("page_b"));
  EXPECT_EQ(Items(tables), (QStringList{"t_shared", "t_two"}));
  // page_b also has a t_shared, so the chosen table stays.
  EXPECT_EQ(tables->currentText(), "t_shared");
  // The update keys follow the table of the new schema.
  EXPECT_EQ(Items(page.UpdateKeyBox()), (QStringList{"code", "id"}));
  tables->setCurrentIndex(tables->findText("t_two"));
  EXPECT_EQ(changes, 2);

  schemas->setCurrentIndex(schemas->findText("page_a"));
  // page_a has no t_two, so no table stays chosen.
  EXPECT_EQ(tables->currentIndex(), -1);
  EXPECT_EQ(changes, 2) << "a schema change alone does not reach the wizard";
}

}  // namespace
}  // namespace lumbrix::ui
