/*
 * Tests how a convert type splits into a source half and a destination half, how the section of a
 * session file is found, and the factory's registries: extensions, file settings, part classes by
 * type and role, and the executor and outputer hooks. TLumbrinSessionObjectFactory holds the
 * registrations. The test environment's factory builds the option objects, whose class names are
 * checked for each kind of session. Error cases compare whole message texts, so any change to
 * their wording, or to the order of the names in them, fails these tests.
 */
#include "session/SessionObjectFactory.h"

#include <gtest/gtest.h>

#include "session/ConvertSession.h"
#include "session/Outputer.h"
#include "support/SessionTestSupport.h"

namespace lumbrix {
namespace {

using test::ErrorOf;
using test::TSessionTestEnv;

TEST(ConvertTypeOptions, KindsFollowTheHalves) {
  const struct {
    const char* convertType;
    const char* source;
    const char* dest;
    bool is1To1, isNTo1, isNToN;
  } cases[] = {
      {"JsonToTable", "Json", "Table", true, false, false},
      {"JsonSetToTable", "JsonSet", "Table", false, true, false},
      {"JsonSetToTableSet", "JsonSet", "TableSet", false, false, true},
      {"JsonToTableSet", "Json", "TableSet", false, false, false},
      {"Jsontotable", "", "", true, false, false},
  };
  // The split is case-sensitive: "JsonSetToTable" gives JsonSet and Table, an N-to-1 kind, while
  // "Jsontotable" gives empty halves yet still counts as 1-to-1. "JsonToTableSet" is none of the
  // three kinds.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.convertType);
    auto options = TConvertTypeOptions::CreateFromConvertType(c.convertType);
    EXPECT_EQ(options->SourceType, c.source);
    EXPECT_EQ(options->DestType, c.dest);
    EXPECT_EQ(options->Is1To1(), c.is1To1);
    EXPECT_EQ(options->IsNTo1(), c.isNTo1);
    EXPECT_EQ(options->IsNToN(), c.isNToN);
  }
  // Strips the "Set" from a set type to give its base type.
  EXPECT_EQ(TConvertTypeOptions::BaseTypeOf("JsonSet"), "Json");
}

// Names are matched without regard to case and found anywhere in a line, as in "x=[import]", and
// are returned in their proper case. When several appear, one is chosen (Unload over Convert, Load
// over export); an unknown name or a missing file gives "".
TEST(ConvertTypeOptions, SessionSectionByPriority) {
  test::TempDir dir;
  const struct {
    const char* text;
    const char* section;
  } cases[] = {
      {"[Convert]\n[UNLOAD]\n", "Unload"},
      {"[export]\n[Load]\n", "Load"},
      {"x=[import]\n", "Import"},
      {"[Other]\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    test::WriteWholeFile(dir.File("s.jif"), c.text);
    EXPECT_EQ(TDataConvertModel::GetSessionSection(dir.File("s.jif")), c.section);
  }
  EXPECT_EQ(TDataConvertModel::GetSessionSection(dir.File("none.jif")), "");
}

TEST(SessionObjectFactory, RegistriesOfTheProgram) {
  TLumbrinSessionObjectFactory factory;
  EXPECT_TRUE(factory.IsSessionFile("/x/Orders.jif"));
  EXPECT_TRUE(factory.IsSessionFile("Orders.jin"));
  // Extension matching is case-sensitive, so ".JIF" is not taken as a session file.
  EXPECT_FALSE(factory.IsSessionFile("Orders.JIF"));
  EXPECT_FALSE(factory.IsSessionFile("Orders.txt"));
  EXPECT_EQ(factory.GetConvertTypeOfExtension(".jin"), "JsonSetToTable");
  // An unknown extension gives an empty convert type, not an error.
  EXPECT_EQ(factory.GetConvertTypeOfExtension(".xyz"), "");

  const TSessionFileSetting one = factory.GetSessionFileSetting("JsonToTable");
  EXPECT_EQ(one.ListName, "1To1SessionList");
  EXPECT_EQ(one.Filter, "1 To 1 Json Import Session (*.jif)|*.jif");
  EXPECT_EQ(one.DefaultExt, "jif");
  EXPECT_EQ(one.SectionName, "Load");
  EXPECT_EQ(factory.GetSessionFileSetting("JsonSetToTable").ListName, "NTo1SessionList");
  // An unregistered convert type gives a setting with an empty list name rather than an error.
  EXPECT_EQ(factory.GetSessionFileSetting("CsvToTable").ListName, "");

  EXPECT_EQ(factory.GetSourceTypeClass("Json", "SourceSetChoiceOptions"), "FolderChoiceOptions");
  EXPECT_EQ(factory.GetDestTypeClass("Table", "DestController"), "TableDestController");
  // Qualifying adds "U" before the name for the unit and "T" for the class, so "JsonSourceOptions"
  // becomes "UJsonSourceOptions.TJsonSourceOptions".
  EXPECT_EQ(TConvertSessionObjectFactory::QualifiedClassName("JsonSourceOptions"),
            "UJsonSourceOptions.TJsonSourceOptions");
  EXPECT_TRUE(TConvertSessionObjectFactory::IsFileType("Rdf"));
  EXPECT_FALSE(TConvertSessionObjectFactory::IsFileType("Table"));
  // The word follows the set type: tables, collections or files.
  EXPECT_EQ(TConvertSessionObjectFactory::GetItemTypeWord("TableSet"), "tables");
  EXPECT_EQ(TConvertSessionObjectFactory::GetItemTypeWord("MongoCollectionSet"), "collections");
  EXPECT_EQ(TConvertSessionObjectFactory::GetItemTypeWord("JsonSet"), "files");
  EXPECT_TRUE(factory.ShowAllFieldMapColumns());
}

TEST(SessionObjectFactory, PartLookupsAndTheirErrors) {
  TLumbrinSessionObjectFactory factory;
  factory.RegisterSourcePart("Txt", "SourceOptions", "TxtSourceOptions");
  // A part registered under "Txt" also answers for "Csv" and "Tsv".
  EXPECT_EQ(factory.GetSourceTypeClass("Csv", "SourceOptions"), "TxtSourceOptions");
  EXPECT_EQ(factory.GetSourceTypeClass("Tsv", "SourceOptions"), "TxtSourceOptions");
  // Registering the same type and role again replaces the class.
  factory.RegisterSourcePart("Txt", "SourceOptions", "OtherOptions");
  EXPECT_EQ(factory.GetSourceTypeClass("Txt", "SourceOptions"), "OtherOptions");

  // An unknown role for a known type gives the "TryGetValue False" message; a known role with no
  // entry for the type gives "Result Empty".
  EXPECT_EQ(ErrorOf([&] { factory.GetSourceTypeClass("Json", "FileExportOptions"); }),
            "TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error "
            "SourceType/ClassType: Json/FileExportOptions");
  EXPECT_EQ(ErrorOf([&] { factory.GetSourceTypeClass("Xml", "SourceOptions"); }),
            "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error "
            "SourceType/ClassType: Xml/SourceOptions");
  EXPECT_EQ(ErrorOf([&] { factory.GetDestTypeClass("Mongo", "DestOptions"); }),
            "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error "
            "DestType/ClassType: Mongo/DestOptions");
  // Registered for the role, missing from the class registry.
  factory.RegisterDestPart("Table", "DestOptions", "NoSuchDestOptions");
  EXPECT_EQ(ErrorOf([&] { factory.NewDestOptions("Table"); }),
            "Can not find class type: UNoSuchDestOptions.TNoSuchDestOptions");
}

TEST(SessionObjectFactory, PartsByKindOfSession) {
  TSessionTestEnv env;
  auto one = TConvertTypeOptions::CreateFromConvertType("JsonToTable");
  auto set = TConvertTypeOptions::CreateFromConvertType("JsonSetToTable");
  auto invalid = TConvertTypeOptions::CreateFromConvertType("JsonToTableSet");
  // The 1-to-1 and N-to-1 kinds get different item map and source set classes. The N-to-1 source
  // set holds options of type SetTypeNTo1, while lone source options get SetType1To1, and an
  // N-to-1 session still gets a single-item destination set.
  EXPECT_EQ(env.Factory.NewItemMapOptions(*one)->ClassName(), "T1To1ItemMapOptions");
  EXPECT_EQ(env.Factory.NewItemMapOptions(*set)->ClassName(), "TNTo1ItemMapOptions");
  EXPECT_EQ(env.Factory.NewSourceSetOptions(*one)->ClassName(), "T1ItemSourceSetOptions");
  auto sourceSet = env.Factory.NewSourceSetOptions(*set);
  EXPECT_EQ(sourceSet->ClassName(), "TNItemSourceSetOptions");
  EXPECT_EQ(sourceSet->SourceType(), "Json");
  EXPECT_EQ(sourceSet->GetSourceOptions().SetType, "SetTypeNTo1");
  EXPECT_EQ(env.Factory.NewSourceOptions("Json")->SetType, "SetType1To1");
  EXPECT_EQ(env.Factory.NewDestSetOptions(*set)->ClassName(), "T1ItemDestSetOptions");
  // An invalid kind is reported with every field of its convert type options, including an empty
  // SourceStoreType.
  EXPECT_EQ(ErrorOf([&] { env.Factory.NewSourceSetOptions(*invalid); }),
            "TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: "
            "ConvertType: JsonToTableSet, SourceType: Json, DestType: TableSet, "
            "SourceStoreType: ");

  // A set destination has no container class in this program.
  EXPECT_EQ(ErrorOf([&] { env.NewSession("JsonSetToTableSet"); }),
            "TConvertSessionObjectFactory.GetDestTypeClass TryGetValue False Error "
            "DestType/ClassType: TableSet/DestSetContainOptions");
}

TEST(SessionObjectFactory, LoadSessionTakesTheKindFromFileOrExtension) {
  TSessionTestEnv env;
  test::WriteWholeFile(env.Dir.File("d.json"), "{\"a\":1}\n");
  // The section names the kind, whatever the extension.
  test::WriteWholeFile(env.Dir.File("one.jin"),
                       "[Load]\nSourceType=Json\nDestType=Table\nSourceFile=d.json\n");
  // The [Load] section, with SourceType and DestType, makes this a 1-to-1 session even though
  // ".jin" is an N-to-1 extension.
  auto one = env.Factory.LoadSession(env.Dir.File("one.jin"));
  EXPECT_EQ(one->SourceSetOptions().ClassName(), "T1ItemSourceSetOptions");
  // A file without "ConvertType" still reads its keys from the section of its kind.
  EXPECT_EQ(one->ConvertTypeOptions().ConvertType, "JsonToTable");
  EXPECT_EQ(one->SectionName(), "Load");
  // No SourceType: the extension decides.
  test::WriteWholeFile(env.Dir.File("set.jin"), "[Load]\nDestType=Table\nDataFolder=.\n");
  auto set = env.Factory.LoadSession(env.Dir.File("set.jin"));
  EXPECT_EQ(set->SourceSetOptions().ClassName(), "TNItemSourceSetOptions");
  EXPECT_EQ(set->Filter(), "N To 1 Json Import Session (*.jin)|*.jin");
  EXPECT_EQ(set->ConvertTypeOptions().ConvertType, "JsonSetToTable");
  // "*.*" from the missing "Filter" and "Ext": d.json and the two session files.
  EXPECT_EQ(set->GetItemCount(), 3);
}

TEST(SessionObjectFactory, ExecutorHookAndOutputer) {
  TLumbrinSessionObjectFactory factory;
  // With no creator set, NewExecutor throws rather than returning null.
  EXPECT_EQ(ErrorOf([&] { factory.NewExecutor("a.jif"); }),
            "TConvertSessionObjectFactory.NewExecutor Error: no executor registered");
  std::string asked;
  // The creator is static and shared, so it is cleared at the end; the lambda returns null to show
  // the factory passes the creator's result and the file name through unchanged.
  TConvertSessionObjectFactory::SetExecutorCreator([&](const std::string& fileName) {
    asked = fileName;
    return std::unique_ptr<TSessionExecutor>();
  });
  EXPECT_EQ(factory.NewExecutor("a.jif"), nullptr);
  EXPECT_EQ(asked, "a.jif");
  TConvertSessionObjectFactory::SetExecutorCreator(nullptr);

  // The outputer is a log outputer that already carries the given log file.
  auto outputer = factory.NewOutputer("a.jif", "/tmp/run.log");
  EXPECT_NE(dynamic_cast<TLogConvertOutputer*>(outputer.get()), nullptr);
  EXPECT_EQ(outputer->LogFile(), "/tmp/run.log");
}

}  // namespace
}  // namespace lumbrix
