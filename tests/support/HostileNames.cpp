/*
 * Drives one hostile name through table creation, the dictionary, the table structure and the
 * database writer, with gtest expectations at each step. CheckHostileName first builds a
 * TTableInfo whose table, key column, value column and index are all derived from the name. It
 * then creates the table and compares the dictionary's tables and fields with what was asked for.
 * Next it fills a TDBTableStruct and writes rows with a sequence of load types, each checked
 * through plain SQL that is quoted here by Quoted. A victim table in the same schema must still
 * have its single row at the end.
 */
#include "support/HostileNames.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/Errors.h"
#include "base/StrUtils.h"
#include "db/destoptions/DBTableStruct.h"
#include "db/dictionary/DBDictionary.h"
#include "db/dictionary/TableInfo.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/tablecreate/TableCreator.h"
#include "db/writer/DBWriter.h"
#include "support/DBTestSupport.h"
#include "support/TableReader.h"

namespace lumbrix::test {

namespace {

// Quoted here independently of the code under test.
std::string Quoted(const std::string& name) {
  // Doubles each embedded double quote and wraps the result, so a"b becomes "a""b".
  return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

std::string Qualified(const std::string& schema, const std::string& table) {
  // An empty schema gives an unqualified name.
  return schema.empty() ? Quoted(table) : Quoted(schema) + "." + Quoted(table);
}

// key:value pairs of the table in key order.
std::string Rows(TDBObjectFactory& factory, const std::string& schema, const std::string& table,
                 const std::string& key, const std::string& value) {
  // Only keys 1 and 2 are looked up; an absent key is skipped. Two rows holding a and x give "2
  // rows 1:a 2:x ", trailing space included.
  std::string text;
  const std::string count =
      Scalar(factory.GetConnection(), "select count(*) from " + Qualified(schema, table));
  for (int id = 1; id <= 2; ++id) {
    const std::string where = " where " + Quoted(key) + " = " + std::to_string(id);
    if (Scalar(factory.GetConnection(),
               "select count(*) from " + Qualified(schema, table) + where) != "1")
      continue;
    text += std::to_string(id) + ":" +
            Scalar(factory.GetConnection(),
                   "select " + Quoted(value) + " from " + Qualified(schema, table) + where) +
            " ";
  }
  return count + " rows " + text;
}

void Write(TDBObjectFactory& factory, TDBTableStruct& table, const std::string& loadType,
           const std::string& key, const std::vector<std::string>& columns,
           std::vector<std::vector<std::string>> rows) {
  // Load type and update key are set on the shared table struct before the writer is made, since
  // the writer reads them from the struct.
  table.SetLoadType(loadType);
  table.SetUpdateKey(key);
  TDBConvertObjectFactory convert;
  convert.SetConnection(&factory.GetConnection());
  std::unique_ptr<TDBWriter> writer = convert.CreateWriter();
  writer->SetTableStruct(&table);
  TTableReader reader(columns, std::move(rows));
  reader.Open();
  writer->BeforeWork();
  // The calls run in this order: BeforeWork once, then BeginRecord, SetValue per column and Write
  // for each row, then AfterWork once. Reader column c goes to field c of the struct, whose field
  // names the caller set in the same order.
  for (; reader.HasNext(); reader.Next()) {
    writer->BeginRecord();
    for (int c = 0; c < reader.ColumnCount(); ++c)
      writer->SetValue(c, reader.ColumnValue(c));
    writer->Write();
  }
  writer->AfterWork();
}

}  // namespace

const std::vector<THostileName>& HostileNames() {
  // The list is built once on first use and shared by every caller.
  static const std::vector<THostileName> names = {
      {"quote and statement", "T\"; delete from victim; --"},
      {"lone quote", "\""},
      {"apostrophe", "O'Neil's"},
      {"semicolon", "a;b"},
      {"comment", "a--b/*c"},
      {"backslash", "back\\slash\\"},
      {"line breaks", "two\r\nlines"},
      {"parameter", "x+1 :p_x_0"},
      {"pattern", "a_b%c"},
      {"non-ASCII", "Größe ñ 表"},
      {"begin end", "begin"},
  };
  return names;
}

void CheckHostileName(TDBObjectFactory& factory, const std::string& kind, const std::string& schema,
                      const std::string& name, bool upsert) {
  // The key column is "k" plus the name, so the key and value columns differ while both still
  // carry the hostile text.
  const std::string key = "k" + name;
  TDBDictionary& dictionary = factory.GetDictionary();
  // The table list is taken before creation so that afterwards exactly one added table, with the
  // exact name, can be checked.
  std::vector<std::string> before = dictionary.GetTables(schema);

  TTableInfo info;
  info.FSchema = schema;
  info.FTableName = name;
  info.FFieldNames = {key, name};
  info.FFieldTypes.Add(key, "integer");
  info.FFieldTypes.Add(name, "varchar(40)");
  info.FPrimaryKey.Add(key, "-1");
  // The index name is "i" plus the name, and it indexes the value column.
  info.FIndexColumns.Add("i" + name, name);
  info.FIndexKinds.Add("i" + name, "NON_UNIQUE");
  auto creator = TDBObjectFactory::CreateTableCreator(kind);
  creator->SetSqlExecutor(&factory.GetSqlExecutor());
  creator->SetTableInfo(&info);
  try {
    // ASSERT_TRUE and FAIL return from this function, so a failed CREATE TABLE skips every later
    // step, the victim check included, and reports the generated SQL.
    ASSERT_TRUE(creator->CreateTable()) << creator->GetAllSql();
  } catch (const ELumbrixError& e) {
    FAIL() << e.what() << "\n" << creator->GetAllSql();
  }

  std::vector<std::string> after = dictionary.GetTables(schema);
  before.push_back(name);
  // Both lists are sorted so the comparison ignores the order the dictionary returns.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  EXPECT_EQ(dictionary.GetFieldNames(schema, name), (std::vector<std::string>{key, name}));

  TDBTableStruct table;
  table.SetObjectFactory(&factory);
  table.SetSchema(schema);
  table.SetTableName(name);
  // FillStruct reads the structure back from the database, so the next check tests the structure
  // query with the hostile names.
  table.FillStruct();
  EXPECT_EQ(table.FieldDBTypes().Names(), (std::vector<std::string>{key, name}));
  table.SetFieldNames({key, name});
  const std::vector<std::string> columns = {key, name};

  try {
    // Each expectation builds on the previous step. Append leaves 2 rows, the second holding the
    // name itself. Replace leaves only row 1:b. Update on the key changes it to c. Upsert then
    // updates 1 and inserts 2.
    Write(factory, table, "Append", "", columns, {{"1", "a"}, {"2", name}});
    EXPECT_EQ(Rows(factory, schema, name, key, name), "2 rows 1:a 2:" + name + " ");
    Write(factory, table, "Replace", "", columns, {{"1", "b"}});
    EXPECT_EQ(Rows(factory, schema, name, key, name), "1 rows 1:b ");
    Write(factory, table, "Update", key, columns, {{"1", "c"}});
    EXPECT_EQ(Rows(factory, schema, name, key, name), "1 rows 1:c ");
    if (upsert) {
      Write(factory, table, "Upsert", key, columns, {{"1", "d"}, {"2", "e"}});
      EXPECT_EQ(Rows(factory, schema, name, key, name), "2 rows 1:d 2:e ");
    }
  } catch (const ELumbrixError& e) {
    // ADD_FAILURE keeps going, so the victim check below still runs after a writer error.
    ADD_FAILURE() << e.what();
  }
  // The victim table must still hold exactly one row.
  EXPECT_EQ(Scalar(factory.GetConnection(), "select count(*) from " + Qualified(schema, "victim")),
            "1");
}

}  // namespace lumbrix::test
