#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/destoptions/ChildTableOptions.h"
#include "db/destoptions/DBTableStruct.h"
#include "session/DestOptions.h"

namespace lumbrix {

class TDBConnection;
class TDBWriter;
class TSqlWriter;

// The destination schema of a session ("DestSchema").
class TDestSchemaOptions : public TDataConvertModel {
 public:
  void SaveToIni(TIniFile& ini, const std::string& section) override;
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  std::string Schema;
};

// The destination table and how rows are written into it.
class TDestTableOptions : public TDataConvertModel {
 public:
  void SaveToIni(TIniFile& ini, const std::string& section) override;
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  std::string Schema;  // copy of the schema options' schema
  std::string Table;
  std::string LoadType = "Append";  // "Append", "Replace", "Update" or "Upsert"
  std::string UpdateKey;
  std::string SqlFile;  // empty: write into the database
  std::string SqlFileEncoding;
};

// The destination of every import: a table of the destination database. It keeps the
// table settings and the destination fields with their date formats and null markers, fills
// the table structure from the database before a run and hands out the database writer, or
// the SQL file writer when an SQL file is named.
//
// The database objects come from the published destination factories
// (GlobalDestDBObjectFactory, GlobalDestConvertObjectFactory); without them the options
// still load and save, and CreateDataWriter raises for a database run.
class TTableDestOptions : public TDestOptions {
 public:
  TTableDestOptions();
  ~TTableDestOptions() override;

  void SaveToIni(TIniFile& ini, const std::string& section) override;
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  void Refresh() override;
  void GetDescription(std::string& text) const override;
  void CreateDataWriters() override;
  void FreeDataWriter() override;
  void CreateDataWriter() override;
  bool NeedConvert() override { return true; }
  void GetDestName(std::string& text) const override;
  void GetItemName(std::string& text) const override;
  // With child tables, the columns of the arrays they take: written here by position they
  // would land in unrelated fields or write the arrays a second time.
  std::vector<std::string> UnmappedSourceColumns(TSourceOptions& source) override;

  void AddAllFieldsWithAutoDetect();

  TDestSchemaOptions& SchemaOptions() { return FSchemaOptions; }
  TDestTableOptions& TableOptions() { return FTableOptions; }
  TDBTableStruct& TableStruct() { return FTableStruct; }
  TChildTableOptions& ChildTables() { return FChildTables; }

 private:
  // Takes the chosen writer back from FDataWriter into its own slot.
  void ReclaimDataWriter();
  void EnsureDBWriter();

  TDestSchemaOptions FSchemaOptions;
  TDestTableOptions FTableOptions;
  TDBTableStruct FTableStruct;
  TChildTableOptions FChildTables;
  std::unique_ptr<TDBWriter> FDBWriter;
  std::unique_ptr<TSqlWriter> FSqlFileWriter;
  // The connection FDBWriter writes to; the application may replace its factories.
  TDBConnection* FWriterConnection = nullptr;
};

}  // namespace lumbrix
