#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/DataWriter.h"
#include "session/FileWriter.h"

namespace lumbrix {

class TSqlCreator;
class TTableStruct;

// Writes the records as SQL statements into a text file instead of the database: the
// statement of the load type once, and per record a copy with every parameter replaced by
// the value as a literal, followed by ";" and a line break. Every statement reaches the file
// in one write, so a crash never leaves half a statement in it.
class TSqlWriter : public TDataWriter {
 public:
  TSqlWriter();
  ~TSqlWriter() override;

  void SetFileName(const std::string& name) { FFile.SetFileName(name); }
  const std::string& FileName() const { return FFile.FileName(); }
  void SetEncoding(const std::string& encoding) { FFile.SetEncoding(encoding); }
  // Not owned.
  void SetTableStruct(TTableStruct* table);
  TSqlCreator& SqlCreator() { return *FSqlCreator; }

  const std::vector<std::string>& GetFieldNames() override;
  // Refuses an update key that is not written before the file is touched; an existing file
  // is kept as ".bak". "Replace" starts the file with a DELETE of the table.
  void BeforeWork() override;
  void AfterWork() override;
  void BeginRecord() override;
  void SetValue(int index, std::string_view value) override;
  void Write() override;
  std::string GetDescription() override { return FFile.GetDescription(); }
  void InitBySourceTableStruct(TTableStruct& sourceTableStruct) override;
  bool NeedsSourceSample() override { return true; }
  // The sample replaces the fields' date formats by detected ones: for a single file the
  // session's own formats stand.
  bool NeedsSourceSampleForOneFile() override { return false; }
  void ReadSourceSample(const TSampleRows& samples) override;

 private:
  TFileWriter FFile;
  std::unique_ptr<TSqlCreator> FSqlCreator;
  TTableStruct* FTableStruct = nullptr;
  std::vector<std::string> FFieldNames;
  std::string FTemplate;
  std::string FCurrentStatement;
};

}  // namespace lumbrix
