/*
 * Tests TConvertSession with a JSON source. The tests cover saving to and loading from INI session
 * files, which includes key order, backups, keeping keys and sections the session does not own,
 * older key names and list forms, and relative paths. They also configure and prepare a one-file
 * item, with row selection and column-count checks, run a folder set whose items share one writer,
 * and check the recent-file list. Sessions come from TSessionTestEnv. JsonOptions reaches the JSON
 * options through the session's source set and throws std::bad_cast for any other source.
 */
#include "session/ConvertSession.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "session/MruList.h"
#include "source/json/JsonSourceOptions.h"
#include "source/parsers/ConvertError.h"
#include "source/text/FolderChoiceOptions.h"
#include "support/SessionTestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::TSessionTestEnv;

TJsonSourceOptions& JsonOptions(TConvertSession& session) {
  return dynamic_cast<TJsonSourceOptions&>(session.SourceSetOptions().GetSourceOptions());
}

// Key names of a section in file order.
std::vector<std::string> KeysOf(const std::string& fileName, const std::string& section) {
  return TIniFile(fileName).ReadSection(section);
}

class ConvertSessionTest : public ::testing::Test {
 protected:
  // A one-file session over a three-row JSON file, with a setting in every option object.
  std::unique_ptr<TConvertSession> MakeOneFileSession() {
    auto session = Env.NewSession("JsonToTable");
    TJsonSourceOptions& source = JsonOptions(*session);
    source.SetSourceFile(Env.WriteJsonLines("orders.json", 3));
    source.SetSublevel(2);
    source.MapColumns = true;
    // Column index 1 is selected (0-based). It is saved as Columns=2, as the later check of the
    // file shows.
    source.AddSelected(1, "name");
    TSessionTestEnv::Dest(*session).DestSchema = "APP";
    TSessionTestEnv::Dest(*session).DestTable = "ORDERS";
    TSessionTestEnv::Dest(*session).SetFields({"NAME"});
    // "part" with SkipRows 1 and LoadRows 2 keeps rows 2 and 3 of the three.
    session->RowsSelectOptions().LoadRowsType = "part";
    session->RowsSelectOptions().LoadRows = 2;
    session->RowsSelectOptions().SkipRows = 1;
    session->MiscOptions().ErrorsToAllow = 7;
    session->MiscOptions().LogFile = Env.Dir.File("run.log");
    return session;
  }

  TSessionTestEnv Env;
};

TEST_F(ConvertSessionTest, SavedSessionLoadsBackEqualAndUnmodified) {
  auto session = MakeOneFileSession();
  // A session that has never been saved counts as modified.
  EXPECT_TRUE(session->IsModified());  // never saved
  const std::string file = Env.Dir.File("orders.jif");
  session->SaveToFile(file);
  EXPECT_FALSE(session->IsModified());

  auto loaded = Env.Factory.LoadSession(file);
  // SameAs compares settings, so the loaded session must equal the saved one option by option.
  EXPECT_TRUE(loaded->SameAs(*session));
  EXPECT_FALSE(loaded->IsModified());
  EXPECT_EQ(loaded->ConvertTypeOptions().ConvertType, "JsonToTable");
  EXPECT_EQ(JsonOptions(*loaded).SelectedColumns(), std::vector<std::string>{"1"});
  EXPECT_EQ(JsonOptions(*loaded).SourceColumns(), (std::vector<std::string>{"id", "name"}));
  EXPECT_EQ(loaded->MiscOptions().ErrorsToAllow, 7);
  EXPECT_EQ(loaded->SectionName(), "Load");

  // Any saved setting that changes makes the session differ from its file.
  session->RowsSelectOptions().SkipRows = 2;
  EXPECT_TRUE(session->IsModified());
  session->RowsSelectOptions().SkipRows = 1;
  // Restoring SkipRows alone is not enough to test DataItem: the next check must come from the
  // DataItem change itself.
  JsonOptions(*session).SetDataItem("[]");
  EXPECT_TRUE(session->IsModified());
}

TEST_F(ConvertSessionTest, NewFileHasTheKeysInModelOrder) {
  auto session = MakeOneFileSession();
  const std::string file = Env.Dir.File("order.jif");
  session->SaveToFile(file);
  const std::vector<std::string> expected = {"ConvertType",     "SourceType", "DestType",
                                             "SourceStoreType", "Columns",    "SelectedColumnNames",
                                             "MapColumns",      "SourceFile", "SourceUrl",
                                             "DataItem",        "Sublevel",   "DestSchema",
                                             "DestTable",       "DestFields", "LoadRowsType",
                                             "LoadRows",        "SkipRows",   "ErrorsToAllow",
                                             "LogFile"};
  EXPECT_EQ(KeysOf(file, "Load"), expected);
  const TIniFile ini(file);
  // Columns is written 1-based: selected index 1 becomes "2". The bool MapColumns is written as
  // "1".
  EXPECT_EQ(ini.ReadString("Load", "Columns", "?"), "2");
  EXPECT_EQ(ini.ReadString("Load", "MapColumns", "?"), "1");
  EXPECT_EQ(ini.ReadString("Load", "Sublevel", "?"), "2");

  // Without a section name from the file setting the keys go to "Convert".
  session->ApplyFileSetting({});
  session->SaveToFile(Env.Dir.File("plain.jif"));
  EXPECT_EQ(KeysOf(Env.Dir.File("plain.jif"), "Convert"), expected);
  EXPECT_EQ(session->SectionName(), "Convert");
}

TEST_F(ConvertSessionTest, SavingKeepsBackupUnknownKeysAndLogonSections) {
  auto session = MakeOneFileSession();
  const std::string file = Env.Dir.File("keep.jif");
  // The existing file has two logon sections, a key the session does not know, and an old value
  // for a key it does own.
  test::WriteWholeFile(file,
                       "[SourceDB]\nServer=src\n[Load]\nOldKey=old value\nDestTable=BEFORE\n"
                       "[TargetDB]\nDBType=Sqlite\nDatabase=target.db\n");
  const std::string before = test::ReadWholeFile(file);
  session->SaveToFile(file);
  // The backup is a byte-for-byte copy of the file as it was before the save.
  EXPECT_EQ(test::ReadWholeFile(file + ".bak"), before);

  const TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("SourceDB", "Server", ""), "src");
  EXPECT_EQ(ini.ReadString("TargetDB", "DBType", ""), "Sqlite");
  EXPECT_EQ(ini.ReadString("Load", "OldKey", ""), "old value");
  // Only keys the session owns are overwritten; everything else in the file survives.
  EXPECT_EQ(ini.ReadString("Load", "DestTable", ""), "ORDERS");

  // A second save replaces the older copy.
  const std::string first = test::ReadWholeFile(file);
  session->MiscOptions().ErrorsToAllow = 9;
  session->SaveToFile(file);
  EXPECT_EQ(test::ReadWholeFile(file + ".bak"), first);

  // A file that cannot be written fails the save.
  EXPECT_THROW(session->SaveToFile(Env.Dir.File("no/such/folder/s.jif")), EInOutError);
}

TEST_F(ConvertSessionTest, OlderFilesAndListEncodings) {
  const std::string json = Env.WriteJsonLines("old.json", 2);
  // Builds "column0000" to "column9999". For i=7, to_string(10007).substr(1) gives "0007". Each
  // name is 10 characters, so with the separators the line is 10000*11-1 = 109999 characters long.
  const std::string longNames = [] {
    std::string names;
    for (int i = 0; i < 10000; ++i)
      names += (i ? "|" : "") + std::string("column") + std::to_string(10000 + i).substr(1);
    return names;
  }();
  ASSERT_GE(longNames.size(), 100000u);
  const std::string file = Env.Dir.File("old.jif");
  test::WriteWholeFile(file, "[Load]\nDataFile=" + json + "\nColumns=2|5\nSelectedColumnNames=" +
                                 longNames + "\nDestTable=T\n");
  auto session = Env.Factory.LoadSession(file);
  TJsonSourceOptions& source = JsonOptions(*session);
  EXPECT_EQ(source.SourceFile, json);
  // An older file's "DataFile" key loads as SourceFile. Its 1-based "2|5" loads as indexes "1" and
  // "4".
  EXPECT_EQ(source.SelectedColumns(), (std::vector<std::string>{"1", "4"}));
  ASSERT_EQ(source.SelectedColumnNames().size(), 10000u);
  EXPECT_EQ(source.SelectedColumnNames().back(), "column9999");
  EXPECT_EQ(source.Sublevel(), 1);
  // A loaded file without ErrorsToAllow gets 50, while a new session starts at 0.
  EXPECT_EQ(session->MiscOptions().ErrorsToAllow, 50);
  EXPECT_EQ(Env.NewSession("JsonToTable")->MiscOptions().ErrorsToAllow, 0);
  // No "ConvertType" in the file: the extension tells it.
  EXPECT_EQ(session->ConvertTypeOptions().ConvertType, "JsonToTable");

  const struct {
    const char* value;
    std::vector<std::string> names;
  } cases[] = {
      {"  a|b  ", {"a", "b"}},
      {"a | b", {"a ", " b"}},
      {"a|b|", {"a", "b", ""}},
      {"\"a|b\"", {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    test::WriteWholeFile(file, std::string("[Load]\nSelectedColumnNames=") + c.value + "\n");
    TJsonSourceOptions options;
    options.LoadFromFile(file, "Load");
    EXPECT_EQ(options.SelectedColumnNames(), c.names);
  }

  // An empty list key keeps the lists of the object.
  TJsonSourceOptions options;
  options.AddSelected(0, "id");
  test::WriteWholeFile(file, "[Load]\nColumns=\nSelectedColumnNames=\n");
  options.LoadFromFile(file, "Load");
  EXPECT_EQ(options.SelectedColumnNames(), std::vector<std::string>{"id"});

  test::WriteWholeFile(file, "[Load]\nColumns=1|x\n");
  // A non-numeric entry in Columns fails the load with EConvertError.
  EXPECT_THROW(options.LoadFromFile(file, "Load"), EConvertError);
}

TEST_F(ConvertSessionTest, MissingSourceFailsTheLoad) {
  const std::string file = Env.Dir.File("missing.jif");
  test::WriteWholeFile(file, "[Load]\nSourceFile=" + Env.Dir.File("gone.json") + "\n");
  try {
    Env.Factory.LoadSession(file);
    FAIL() << "loaded";
  } catch (const ELumbrixError& e) {
    EXPECT_EQ(std::string(e.what()), "Can not find file: " + Env.Dir.File("gone.json"));
  }
}

TEST_F(ConvertSessionTest, RelativePathsFollowTheSessionFile) {
  fs::create_directories(Env.Dir.Path() / "a" / "data");
  test::WriteWholeFile(Env.Dir.File("a/data/x.json"), "{\"id\":1}\n");
  test::WriteWholeFile(Env.Dir.File("a/s.jif"),
                       "[Load]\nSourceFile=data/x.json\nLogFile=logs/run.log\n"
                       "[TargetDB]\nDBType=Sqlite\nDatabase=db/target.sqlite\n");
  // Renaming the folder after writing the file shows that relative paths resolve against where the
  // session file now is, at load time.
  fs::rename(Env.Dir.Path() / "a", Env.Dir.Path() / "b");
  auto session = Env.Factory.LoadSession(Env.Dir.File("b/s.jif"));
  EXPECT_EQ(JsonOptions(*session).SourceFile, Env.Dir.File("b/data/x.json"));
  EXPECT_EQ(session->MiscOptions().LogFile, Env.Dir.File("b/logs/run.log"));
  // Resolving paths on load does not count as a change.
  EXPECT_FALSE(session->IsModified());

  // Saved again in place, the paths stay relative; saved elsewhere they are written whole,
  // and a path changed in memory is written as it now is.
  session->SaveToFile(Env.Dir.File("b/s.jif"));
  session->MiscOptions().LogFile = Env.Dir.File("b/other.log");
  session->SaveToFile(Env.Dir.File("b/s.jif"));
  const TIniFile inPlace(Env.Dir.File("b/s.jif"));
  EXPECT_EQ(inPlace.ReadString("Load", "SourceFile", ""), "data/x.json");
  EXPECT_EQ(inPlace.ReadString("Load", "LogFile", ""), Env.Dir.File("b/other.log"));
  fs::create_directories(Env.Dir.Path() / "c");
  session->SaveToFile(Env.Dir.File("c/s.jif"));
  EXPECT_EQ(TIniFile(Env.Dir.File("c/s.jif")).ReadString("Load", "SourceFile", ""),
            Env.Dir.File("b/data/x.json"));
  TSqliteDBLogonOption logon;
  logon.LoadFromIniFile(Env.Dir.File("b/s.jif"), "TargetDB");
  // Logon sections resolve a relative Database against the session file's folder as well.
  EXPECT_EQ(logon.FDatabase, Env.Dir.File("b/db/target.sqlite"));
  // Absolute paths stay as they are.
  test::WriteWholeFile(Env.Dir.File("b/s.jif"), "[TargetDB]\nDatabase=/srv/t.sqlite\n");
  logon.LoadFromIniFile(Env.Dir.File("b/s.jif"), "TargetDB");
  EXPECT_EQ(logon.FDatabase, "/srv/t.sqlite");
}

TEST_F(ConvertSessionTest, OneFileItemAndItsMessages) {
  auto session = MakeOneFileSession();
  EXPECT_EQ(session->GetItemCount(), 1);
  std::string text;
  session->GetDescription(text);
  // The description joins the source file and the destination table with CR LF.
  EXPECT_EQ(text, "From : " + Env.Dir.File("orders.json") + "\r\nTo : ORDERS");
  EXPECT_FALSE(session->IsBlank());

  // ConfigOne refuses a log file that is the source file itself.
  session->MiscOptions().LogFile = JsonOptions(*session).SourceFile;
  try {
    session->ConfigOne(0);
    FAIL() << "configured";
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(), "Log File can not set to Source Data File.");
  }
  session->MiscOptions().LogFile.clear();
  session->ConfigOne(0);
  TConvertItem& item = session->GetConvertItem();
  EXPECT_FALSE(item.IsMultiItem());
  session->GetItemSourceName(text);
  EXPECT_EQ(text, "orders.json");

  // "part": rows 2..3 of the three through the window over the column subset.
  item.Prepare();
  // For "part", Prepare puts a window over the source reader, so the item's reader is a different
  // object and counts only 2 rows.
  EXPECT_NE(item.GetDataReader(), JsonOptions(*session).DataReader());
  EXPECT_EQ(item.GetDataReader()->RowCount(), 2);
  item.GetDataReader()->Open();
  item.DoAfterDataReaderOpen();  // one column read, one field written
  auto* writer = dynamic_cast<test::TTestWriter*>(item.GetDataWriter());
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(writer->InitCount, 1);
  // A writer that asks for the sample gets it for one file as for a set.
  EXPECT_EQ(writer->SampleRowsSeen, 3u);

  // More columns read than written.
  JsonOptions(*session).ClearSelection();
  session->ConfigOne(0);
  item.Prepare();
  item.GetDataReader()->Open();
  try {
    item.DoAfterDataReaderOpen();
    FAIL() << "column counts accepted";
  } catch (const ELumbrixError& e) {
    EXPECT_STREQ(e.what(),
                 "ReadColumnCount: 2 > WriteColumnCount: 1, SourceOptions.SelectedColumnCount: "
                 "2, SourceOptions.OriginColumnCount: 2. ");
  }
}

TEST_F(ConvertSessionTest, RowsSelection) {
  auto session = MakeOneFileSession();
  JsonOptions(*session).ClearSelection();
  TSessionTestEnv::Dest(*session).SetFields({"ID", "NAME"});
  TConvertItem& item = session->GetConvertItem();
  const struct {
    const char* type;
    int skip;
    bool wrapped;
  } cases[] = {{"PART", 1, true}, {"", 5, false}, {"all", 5, false}, {"parts", 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    session->RowsSelectOptions().LoadRowsType = c.type;
    session->RowsSelectOptions().SkipRows = c.skip;
    session->ConfigOne(0);
    item.Prepare();
    EXPECT_EQ(item.GetDataReader() != JsonOptions(*session).DataReader(), c.wrapped);
  }
  session->RowsSelectOptions().LoadRowsType = "part";
  session->RowsSelectOptions().SkipRows = 3;
  session->ConfigOne(0);
  try {
    item.Prepare();
    FAIL() << "prepared";
  } catch (const ELumbrixError& e) {
    // With "part", skipping all 3 rows fails in Prepare.
    EXPECT_STREQ(e.what(), "Error: Skip rows (3) >= Total rows (3)");
  }
}

TEST_F(ConvertSessionTest, FileSetItemsShareOneWriter) {
  fs::create_directories(Env.Dir.Path() / "in");
  for (const char* name : {"in/a.json", "in/b.json", "in/c.json"})
    test::WriteWholeFile(Env.Dir.File(name), "{\"id\":1,\"name\":\"x\"}\n");
  auto session = Env.NewSession("JsonSetToTable");
  auto& choice = dynamic_cast<TFolderChoiceOptions&>(
      dynamic_cast<TNItemSourceSetOptions&>(session->SourceSetOptions()).GetChoice());
  choice.FDataFolder = Env.Dir.File("in");
  choice.FFilter = "*.json";
  choice.Refresh();
  TSessionTestEnv::Dest(*session).DestTable = "ALL";
  TSessionTestEnv::Dest(*session).SetFields({"ID", "NAME"});
  ASSERT_EQ(session->GetItemCount(), 3);
  std::string text;
  session->GetDescription(text);
  EXPECT_EQ(text, "From : " + Env.Dir.File("in") + "\r\nTo : ALL");

  auto& dest = TSessionTestEnv::Dest(*session);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // ConfigOne sets the item's place in the set on the destination options: first only for index
    // 0, last only for index 2.
    session->ConfigOne(i);
    EXPECT_TRUE(dest.IsMultiItem);
    EXPECT_EQ(dest.IsFirstItem, i == 0);
    EXPECT_EQ(dest.IsLastItem, i == 2);
    session->GetItemSourceName(text);
    EXPECT_EQ(text, std::string(1, static_cast<char>('a' + i)) + ".json");
    session->GetConvertItem().Prepare();
    EXPECT_TRUE(session->GetConvertItem().IsMultiItem());
  }
  // The three items reuse the writer made for the first.
  EXPECT_EQ(dest.WritersCreated, 1);
  EXPECT_EQ(
      dynamic_cast<test::TTestWriter*>(session->GetConvertItem().GetDataWriter())->SampleRowsSeen,
      1u);

  const std::string file = Env.Dir.File("set.jin");
  session->SaveToFile(file);
  auto loaded = Env.Factory.LoadSession(file);
  EXPECT_TRUE(loaded->SameAs(*session));
  EXPECT_FALSE(session->IsModified());
  EXPECT_EQ(loaded->GetItemCount(), 3);
  // In a set file the folder key takes the place of the one-file keys and comes fifth.
  EXPECT_EQ(KeysOf(file, "Load")[4], "DataFolder");

  // Without "MapColumns=" the source options of an older set file keep their defaults.
  test::WriteWholeFile(file, "[Load]\nDataFolder=in\nFilter=*.json\nColumns=2\n");
  loaded = Env.Factory.LoadSession(file);
  EXPECT_EQ(loaded->ConvertTypeOptions().ConvertType, "JsonSetToTable");
  EXPECT_EQ(JsonOptions(*loaded).GetSelectedColumnCount(), 0);
  // With no SourceFile in the file, the source file becomes the first file the folder filter
  // finds.
  EXPECT_EQ(JsonOptions(*loaded).SourceFile, Env.Dir.File("in/a.json"));
}

TEST_F(ConvertSessionTest, RecentListsKeepTheTenNewest) {
  auto session = MakeOneFileSession();
  for (int i = 0; i < 12; ++i)
    session->SaveToFile(Env.Dir.File("s" + std::to_string(i) + ".jif"));
  // Every save adds its file to the recent list, newest first, and the list keeps ten entries. Of
  // the twelve saves, s0 and s1 drop out.
  std::vector<std::string> items =
      TMruList("Software\\Corvane\\Lumbrix\\1To1SessionList").GetItems();
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items.front(), Env.Dir.File("s11.jif"));
  EXPECT_EQ(items.back(), Env.Dir.File("s2.jif"));

  // Loading a session moves its file to the front without adding an entry, so the list stays at
  // ten.
  Env.Factory.LoadSession(Env.Dir.File("s5.jif"));
  items = session->MruList().GetItems();
  EXPECT_EQ(items.front(), Env.Dir.File("s5.jif"));
  EXPECT_EQ(items.size(), 10u);
  EXPECT_EQ(items[1], Env.Dir.File("s11.jif"));
}

}  // namespace
}  // namespace lumbrix
