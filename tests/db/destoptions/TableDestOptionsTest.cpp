// lumbrix-test-labels: sqlite
// The table destination options: their session-file keys, and a run on a real SQLite file
// through the published destination factories.
#include <gtest/gtest.h>

#include <map>

#include "app/Startup.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "db/access/DBQuery.h"
#include "db/destoptions/TableDestOptions.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/logon/DBLogon.h"
#include "db/writer/DBWriter.h"
#include "db/writer/SqlWriter.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

// Each test first runs the unit startup. FHome and FDir are members, so the scoped user home and
// the temporary folder last for the whole test.
class TableDestOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { RunUnitStartup(); }

  // Each call writes the given key lines under a [Load] heading into the same s.jif, replacing
  // what an earlier call wrote, then loads a new options object from that section. Callers must
  // end every key line with "\r\n" themselves.
  std::unique_ptr<TTableDestOptions> LoadSection(const std::string& keys) {
    const std::string file = FDir.File("s.jif");
    test::WriteWholeFile(file, "[Load]\r\n" + keys);
    auto options = std::make_unique<TTableDestOptions>();
    options->LoadFromFile(file, "Load");
    return options;
  }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
};

// DestFields entries are split on "|" and each entry's parts on "*", in the order name, DB type,
// format, extra. In "B*integer**" the last two parts are empty, so its format and extra read back
// as "". Neither entry carries a key-field flag, so IsKeyField(0) is false.
TEST_F(TableDestOptionsTest, DestFieldsEntries) {
  auto options = LoadSection("DestFields=A*varchar(10)*yyyy-mm-dd*NULL|B*integer**\r\n");
  ASSERT_EQ(options->GetFieldCount(), 2);
  EXPECT_EQ(options->GetFieldName(0), "A");
  EXPECT_EQ(options->GetFieldFormat(0), "yyyy-mm-dd");
  EXPECT_EQ(options->GetFieldExtra(0), "NULL");
  EXPECT_EQ(options->GetFieldFormat(1), "");
  EXPECT_EQ(options->GetFieldExtra(1), "");
  EXPECT_FALSE(options->IsKeyField(0));

  // The plain "Fields" key uses "#" between parts. For "A#x#y" the test expects the third part as
  // the extra and an empty format, so its parts do not line up with the four-part DestFields
  // layout.
  options = LoadSection("Fields=A#x#y\r\n");
  ASSERT_EQ(options->GetFieldCount(), 1);
  EXPECT_EQ(options->GetFieldExtra(0), "y");
  EXPECT_EQ(options->GetFieldFormat(0), "");

  try {
    // A DestFields entry with only two parts ("A*x") is too short, so the load throws the message
    // checked below. FAIL is reached only when nothing was thrown.
    LoadSection("DestFields=A*x\r\n");
    FAIL() << "no error";
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(), "TTableDestOptions.LoadFromFile, Parse Fields Error.");
  }
}

// Files written by older versions name the schema and table "Schema" and "Table"; the new
// keys win when both stand in the file.
TEST_F(TableDestOptionsTest, OlderSchemaAndTableKeys) {
  // Only the older key names are present, and they still fill the schema and the table.
  auto older = LoadSection("Schema=APP\r\nTable=ORDERS\r\n");
  EXPECT_EQ(older->SchemaOptions().Schema, "APP");
  EXPECT_EQ(older->TableOptions().Table, "ORDERS");
  // Both spellings are present; the Dest-prefixed values are the ones kept.
  auto both = LoadSection("Schema=OLD\r\nDestSchema=NEW\r\nTable=T1\r\nDestTable=T2\r\n");
  EXPECT_EQ(both->SchemaOptions().Schema, "NEW");
  EXPECT_EQ(both->TableOptions().Table, "T2");
}

TEST_F(TableDestOptionsTest, LoadTypeKeys) {
  // With no LoadType key the load type is "Append". Code 3 with an update key reads as "Upsert",
  // and an unknown code such as 7 falls back to "Append".
  EXPECT_EQ(LoadSection("DestTable=T\r\n")->TableOptions().LoadType, "Append");
  EXPECT_EQ(LoadSection("LoadType=3\r\nUpdateKey=ID\r\n")->TableOptions().LoadType, "Upsert");
  EXPECT_EQ(LoadSection("LoadType=7\r\n")->TableOptions().LoadType, "Append");

  // Options built in code and then saved. The empty load type is written as LoadType=1, which
  // loads back as "Replace" below. The saved text holds no UpdateKey at all, so the original's key
  // is cleared before the SameAs comparison.
  TTableDestOptions options;
  options.SchemaOptions().Schema = "APP";
  options.TableOptions().Table = "ORDERS";
  options.TableOptions().LoadType = "";
  options.TableOptions().UpdateKey = "ID";
  options.TableOptions().SqlFile = FDir.File("out.sql");
  options.TableOptions().SqlFileEncoding = "UTF-8";
  options.AddField({"ID", "", "", false});
  options.AddField({"D", "yyyy-mm-dd", "-", false});
  const std::string file = FDir.File("saved.jif");
  options.SaveToFile(file, "Load");
  const std::string text = test::ReadWholeFile(file);
  EXPECT_NE(text.find("DestSchema=APP"), std::string::npos) << text;
  EXPECT_NE(text.find("LoadType=1"), std::string::npos) << text;
  EXPECT_EQ(text.find("UpdateKey"), std::string::npos) << text;
  // The saved entry order is name, DB type, format, extra. The field aggregate is name, format,
  // extra, key flag, so {"D","yyyy-mm-dd","-"} is written as "D**yyyy-mm-dd*-" with an empty DB
  // type.
  EXPECT_NE(text.find("DestFields=ID***|D**yyyy-mm-dd*-"), std::string::npos) << text;

  TTableDestOptions loaded;
  loaded.LoadFromFile(file, "Load");
  EXPECT_EQ(loaded.TableOptions().LoadType, "Replace");
  EXPECT_EQ(loaded.TableOptions().SqlFile, FDir.File("out.sql"));
  // The schema saved from SchemaOptions also reads back through TableOptions().Schema.
  EXPECT_EQ(loaded.TableOptions().Schema, "APP");
  options.TableOptions().UpdateKey = "";
  EXPECT_TRUE(loaded.SameAs(options));
  // SqlFileEncoding takes part in SameAs, so changing it alone makes the two option sets differ.
  loaded.TableOptions().SqlFileEncoding = "ANSI";
  EXPECT_FALSE(loaded.SameAs(options));
}

// The application's destination factories, published for the life of the object.
struct TPublishedSqlite {
  // Writes a TargetDB section naming the SQLite kind and the database file into "<database>.jif",
  // and logs the factory on through it. It then ties the convert factory to the factory's
  // connection and publishes both as the global destination factories. In each test this object is
  // declared before the options, so it is destroyed after them.
  explicit TPublishedSqlite(const std::string& database) : Factory("Sqlite") {
    TIniFile ini(database + ".jif");
    ini.WriteString("TargetDB", "DBType", "Sqlite");
    ini.WriteString("TargetDB", "Database", database);
    EXPECT_TRUE(Factory.GetLogon().LogonViaIni(database + ".jif", "TargetDB"));
    Convert.SetConnection(&Factory.GetConnection());
    GlobalDestDBObjectFactory = &Factory;
    GlobalDestConvertObjectFactory = &Convert;
  }
  // Clears both global pointers, so nothing is left pointing at the members being destroyed.
  ~TPublishedSqlite() {
    GlobalDestDBObjectFactory = nullptr;
    GlobalDestConvertObjectFactory = nullptr;
  }
  // Runs a query on the published connection and returns the first column of the first row as
  // text, or "(null)" when it is NULL. The tests use it to read one aggregate value.
  std::string Names(const std::string& statement) {
    TDBQuery q(&Factory.GetConnection());
    q.SetSQL(statement);
    q.Open();
    return q.Fields(0).IsNull() ? "(null)" : q.Fields(0).AsString();
  }
  TDBObjectFactory Factory;
  TDBConvertObjectFactory Convert;
};

// Drives a writer in the order the tests rely on: BeforeWork once, then for each row BeginRecord,
// SetValue for each column by position and Write, and finally AfterWork once. Column i of a row
// goes to field i.
void WriteRows(TDataWriter& writer, const std::vector<std::vector<std::string>>& rows) {
  writer.BeforeWork();
  for (const auto& row : rows) {
    writer.BeginRecord();
    for (std::size_t i = 0; i < row.size(); ++i)
      writer.SetValue(static_cast<int>(i), row[i]);
    writer.Write();
  }
  writer.AfterWork();
}

TEST_F(TableDestOptionsTest, RunIntoTheTableOrIntoAnSqlFile) {
  TPublishedSqlite db(FDir.File("dest.db"));
  // The pre-existing row 9 'old' is there to show that the Replace load empties the table first.
  db.Factory.GetSqlExecutor().Execute(
      "create table orders (id integer primary key, name varchar(20), d date);\n"
      "insert into orders values (9, 'old', null);");
  TTableDestOptions options;
  options.TableOptions().Table = "orders";
  options.TableOptions().LoadType = "Replace";
  // Refresh reads the table's structure from the published database. AddAllFieldsWithAutoDetect
  // then adds one field per column, three here: the integer id gets no format and the date column
  // d gets "auto detect".
  options.Refresh();
  options.AddAllFieldsWithAutoDetect();
  ASSERT_EQ(options.GetFieldCount(), 3);
  EXPECT_EQ(options.GetFieldFormat(0), "");
  EXPECT_EQ(options.GetFieldFormat(2), "auto detect");
  options.ClearFields();
  options.AddField({"id", "", "", false});
  // Only id and name stay chosen. The name field's extra is "none", and the row value "none"
  // reaches the table as NULL, shown as "-" in the check below.
  options.AddField({"name", "", "none", false});

  // Without an SQL file, PrepareConvert gives the SQLite kind's table writer.
  options.PrepareConvert();
  EXPECT_EQ(options.GetDataWriter()->ClassName(), "TSqliteWriter");
  EXPECT_EQ(options.TableStruct().FieldNames(), (std::vector<std::string>{"id", "name"}));
  EXPECT_EQ(options.TableStruct().FieldDBTypes().Value("name"), "varchar(20)");
  std::string text;
  // The description lists the DB type of every table column, d included, although only two fields
  // are chosen.
  options.GetDescription(text);
  EXPECT_NE(text.find("Dest All Field DB Type:\r\nid=integer\r\nname=varchar(20)\r\nd=date"),
            std::string::npos)
      << text;
  options.GetItemName(text);
  EXPECT_EQ(text, "orders");
  options.GetDestName(text);
  // rfind(prefix, 0) == 0 is a starts-with test.
  EXPECT_EQ(text.rfind("DB: ", 0), 0u);
  EXPECT_NE(text.find(", Table: orders"), std::string::npos) << text;
  WriteRows(*options.GetDataWriter(), {{"1", "a"}, {"2", "none"}});
  // Only rows 1 and 2 remain, so Replace removed row 9 before inserting.
  EXPECT_EQ(db.Names("select group_concat(id || ':' || ifnull(name, '-'), ' ') from orders"),
            "1:a 2:-");

  // With an SQL file the table stays as it is; the structure still comes from the database.
  options.TableOptions().SqlFile = FDir.File("out.sql");
  options.TableOptions().SqlFileEncoding = "UTF-8";
  // Once SqlFile is set, PrepareConvert returns a TSqlWriter. It writes the Replace as a delete
  // followed by inserts into the file, while the table keeps its two rows.
  options.PrepareConvert();
  auto* sqlWriter = dynamic_cast<TSqlWriter*>(options.GetDataWriter());
  ASSERT_NE(sqlWriter, nullptr);
  WriteRows(*sqlWriter, {{"3", "c"}});
  EXPECT_EQ(test::ReadWholeFile(FDir.File("out.sql")),
            "delete from \"orders\";\r\ninsert into \"orders\" (\"id\",\"name\") \r\n"
            "  values (3,'c') ;\r\n");
  EXPECT_EQ(db.Names("select count(*) from orders"), "2");

  // Back to the database: the same writer object comes back.
  options.TableOptions().SqlFile = "";
  // Clearing SqlFile and preparing again returns to the SQLite table writer.
  options.PrepareConvert();
  EXPECT_EQ(options.GetDataWriter()->ClassName(), "TSqliteWriter");
}

TEST_F(TableDestOptionsTest, MissingTableFailsTheRefresh) {
  TPublishedSqlite db(FDir.File("dest.db"));
  TTableDestOptions options;
  options.TableOptions().Table = "nowhere";
  // Refresh throws for a table the database does not have.
  EXPECT_THROW(options.Refresh(), ELumbrixError);
  // A table name made only of blanks counts as no table, so Refresh does not throw.
  options.TableOptions().Table = " ";
  EXPECT_NO_THROW(options.Refresh());
}

TEST_F(TableDestOptionsTest, ChildTableSectionOfItsOwn) {
  // A session that never chose child tables saves none.
  auto options = LoadSection("DestTable=ORDERS\r\n");
  // Options loaded from a section without child-table keys; saving them must not create a
  // [ChildTables] section.
  const std::string plain = FDir.File("plain.jif");
  options->SaveToFile(plain, "Load");
  EXPECT_FALSE(TIniFile(plain).SectionExists("ChildTables"));

  const std::string file = FDir.File("children.jif");
  // ScalarArrays=Json loads as ScalarTables false, and AbsentArray=Clear loads as ClearAbsent
  // true. Each PathN/TableN pair becomes one entry in the Tables map, from path to table name.
  test::WriteWholeFile(file,
                       "[Load]\r\nDestTable=ORDERS\r\n[ChildTables]\r\nLevels=2\r\n"
                       "ScalarArrays=Json\r\nAbsentArray=Clear\r\nCreateTables=1\r\n"
                       "Path1=items\r\nTable1=MY_ITEMS\r\nPath2=items[].lots\r\nTable2=LOTS\r\n"
                       "NewerKey=kept\r\n");
  TTableDestOptions loaded;
  loaded.LoadFromFile(file, "Load");
  const TChildTableOptions& children = loaded.ChildTables();
  EXPECT_EQ(children.Levels, 2);
  EXPECT_FALSE(children.ScalarTables);
  EXPECT_TRUE(children.ClearAbsent);
  EXPECT_TRUE(children.CreateTables);
  EXPECT_EQ(children.Tables,
            (std::map<std::string, std::string>{{"items", "MY_ITEMS"}, {"items[].lots", "LOTS"}}));

  // Saved back: equal, the names a run chose are added, a newer version's key stays, and a
  // name that went away leaves no stale entry.
  loaded.ChildTables().Tables.erase("items[].lots");
  // After erasing one path and adding "tags", the map still has two entries, so the reloaded count
  // of 2 shows the erased path was not read back from the file.
  loaded.ChildTables().Tables["tags"] = "ORDERS_tags";
  loaded.SaveToFile(file, "Load");
  TTableDestOptions again;
  again.LoadFromFile(file, "Load");
  EXPECT_TRUE(again.SameAs(loaded));
  EXPECT_EQ(again.ChildTables().Tables.size(), 2u);
  // A key this code does not know survives the save of the section.
  EXPECT_EQ(TIniFile(file).ReadString("ChildTables", "NewerKey", ""), "kept");
  EXPECT_FALSE(TIniFile(file).ValueExists("ChildTables", "Path3"));
}

}  // namespace
}  // namespace lumbrix
