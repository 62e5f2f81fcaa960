/*
 * A test setup for conversion sessions whose destination is a table. TSessionTestEnv registers the
 * source classes and TTestTableDestOptions, and maps the "Table" destination's "DestOptions" part
 * to that class, so NewSession builds sessions carrying the test options. Those options hand out a
 * TTestWriter that copies the field names current at creation, so a later SetFields reaches only
 * the next writer. The counters InitCount, SampleRowsSeen and WritersCreated let tests check which
 * steps a session ran.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/RttiUtil.h"
#include "session/ConvertSession.h"
#include "session/DestOptions.h"
#include "session/SessionObjectFactory.h"
#include "source/SourceClasses.h"
#include "support/TestSupport.h"

namespace lumbrix::test {

// A writer that only reports its field names and remembers what it was handed.
class TTestWriter : public TDataWriter {
 public:
  explicit TTestWriter(std::vector<std::string> fieldNames) : FNames(std::move(fieldNames)) {}
  const std::vector<std::string>& GetFieldNames() override { return FNames; }
  std::string GetDescription() override { return "test writer"; }
  bool NeedsSourceSample() override { return true; }
  // Only the number of sample rows is kept, not their contents.
  void ReadSourceSample(const TSampleRows& samples) override { SampleRowsSeen = samples.size(); }
  void InitBySourceTableStruct(TTableStruct& /*source*/) override { ++InitCount; }

  int InitCount = 0;
  std::size_t SampleRowsSeen = 0;

 private:
  std::vector<std::string> FNames;
};

// Stands for the table destination options until the real ones exist: schema, table and the
// field list, with the older key names as fallbacks.
class TTestTableDestOptions : public TDestOptions {
 public:
  TTestTableDestOptions() { CreateDataWriters(); }

  void SaveToIni(TIniFile& ini, const std::string& section) override {
    ini.WriteString(section, "DestSchema", DestSchema);
    ini.WriteString(section, "DestTable", DestTable);
    ini.WriteString(section, "DestFields", JoinIniList(FFieldNames));
  }
  void LoadFromIni(const TIniFile& ini, const std::string& section) override {
    DestSchema = ReadIniStringFallback(ini, section, "DestSchema", "Schema");
    DestTable = ReadIniStringFallback(ini, section, "DestTable", "Table");
    const std::string fields = ReadIniStringFallback(ini, section, "DestFields", "Fields");
    // An absent or empty field list keeps the fields already set, for example by SetFields,
    // instead of clearing them.
    if (fields.empty())
      return;
    ClearFields();
    for (const std::string& name : SplitIniList(fields))
      AddField({name, "", "", false});
  }
  // Options of any other class never match; the base class compares the rest.
  bool SameAs(const TDataConvertModel& other) const override {
    const auto* o = dynamic_cast<const TTestTableDestOptions*>(&other);
    return o && DestSchema == o->DestSchema && DestTable == o->DestTable &&
           TDestOptions::SameAs(other);
  }
  void CreateDataWriter() override {
    ++WritersCreated;
    // FFieldNames is passed as an lvalue to a by-value parameter, so the writer gets its own copy.
    FDataWriter = std::make_unique<TTestWriter>(FFieldNames);
  }
  // Both names are the table alone; the schema is left out.
  void GetDestName(std::string& text) const override { text = DestTable; }
  void GetItemName(std::string& text) const override { text = DestTable; }

  void SetFields(const std::vector<std::string>& names) {
    ClearFields();
    for (const std::string& name : names)
      AddField({name, "", "", false});
  }

  std::string DestSchema;
  std::string DestTable;
  int WritersCreated = 0;
};

// The program's factory with the test destination options for "Table", a private user home
// (settings store, documents) and a scratch folder.
struct TSessionTestEnv {
  TSessionTestEnv() {
    RegisterSourceClasses();
    TRttiUtil::RegisterClass<TTestTableDestOptions>();
    Factory.RegisterDestPart("Table", "DestOptions", "TestTableDestOptions");
  }

  // Writes `rows` lines such as {"id":2,"name":"n2"} with ids from 1 and returns the full path;
  // with rows 0 the file is empty.
  std::string WriteJsonLines(const std::string& name, int rows) const {
    std::string text;
    for (int i = 1; i <= rows; ++i)
      text += "{\"id\":" + std::to_string(i) + ",\"name\":\"n" + std::to_string(i) + "\"}\n";
    const std::string path = Dir.File(name);
    WriteWholeFile(path, text);
    return path;
  }

  std::unique_ptr<TConvertSession> NewSession(const std::string& convertType) {
    return Factory.NewSession(*TConvertTypeOptions::CreateFromConvertType(convertType));
  }

  // The reference dynamic_cast throws std::bad_cast when the session's destination options are
  // some other class.
  static TTestTableDestOptions& Dest(TConvertSession& session) {
    return dynamic_cast<TTestTableDestOptions&>(session.DestSetOptions().GetDestOptions());
  }

  // Members are built in declaration order, so HOME and the XDG folders are redirected before the
  // factory is constructed.
  ScopedUserHome Home;
  TempDir Dir;
  TLumbrinSessionObjectFactory Factory;
};

}  // namespace lumbrix::test
