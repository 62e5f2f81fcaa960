#pragma once

#include <memory>
#include <string>

#include "session/SourceOptions.h"
#include "source/json/JsonReader.h"

namespace lumbrix {

// The source options of JSON files: the file options plus the records path (data item) and
// the flattening depth (sublevel). The JSON reader they create is their data reader.
class TJsonSourceOptions : public TFileSourceOptions {
 public:
  TJsonSourceOptions();

  // Adds "DataItem", "Sublevel", "ColumnScanBytes" (files up to this size name their columns
  // from every record) and "ColumnSampleRecords" (how many records of a larger file do).
  void SaveToIni(TIniFile& ini, const std::string& section) override;
  // A missing or non-numeric "Sublevel" gives 1.
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  std::unique_ptr<TDataReader> CreateDataReader() override;
  // File, data item and sublevel. Raises the reader's errors (missing or empty file).
  void ConfigureDataReader() override;

  // Also proposes a destination name from the path, unless it selects whole records.
  void SetDataItem(const std::string& path);
  const std::string& DataItem() const { return FDataItem; }
  int Sublevel() const { return FSublevel; }
  void SetSublevel(int sublevel) { FSublevel = sublevel; }
  TJsonReader& JsonReader() const { return *FJsonReader; }

  // "{}|orders" gives "orders", "{}|orders^0" gives "order", "{}|Categories^0" gives
  // "category".
  static std::string DeriveDestName(const std::string& path);

 private:
  static bool SelectsRecords(const std::string& path);

  static constexpr int kDefaultColumnSample = 10000;

  std::string FDataItem;
  int FSublevel = 1;
  int FColumnSampleRecords = kDefaultColumnSample;
  std::int64_t FColumnScanBytes = TJsonReader::DefaultColumnScanBytes;
  // The options' data reader, owned through it.
  TJsonReader* FJsonReader = nullptr;
};

}  // namespace lumbrix
