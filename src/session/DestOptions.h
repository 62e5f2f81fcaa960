#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/StrUtils.h"
#include "session/DataConvertModel.h"
#include "session/DataWriter.h"
#include "source/parsers/DateFormatMatcher.h"

namespace lumbrix {

class TSourceOptions;

// One destination column as the pages and the loaders hand it over.
struct TDestItemInfo {
  std::string Name;
  std::string Format;
  std::string Extra;
  bool IsKey = false;
};

// The destination side of one item: the destination columns in write order with a value
// format and a second text per column, the key columns, and the writer that the options own.
// For the items of a file set the item map sets the three multi-item flags.
//
// A concrete class creates its date format matcher in its own constructor and ends it by
// calling CreateDataWriters.
class TDestOptions : public TDataConvertModel {
 public:
  TDestOptions();
  ~TDestOptions() override;

  // Field names, formats and extras equal as texts (letter case significant); the key
  // fields are not compared.
  bool SameAs(const TDataConvertModel& other) const override;

  virtual void CreateDataWriters() {}
  virtual void FreeDataWriter();
  // Chooses and configures the writer that GetDataWriter hands out.
  virtual void CreateDataWriter() = 0;
  virtual bool NeedConvert() { return true; }
  virtual void GetDestName(std::string& text) const = 0;
  virtual void GetItemName(std::string& text) const = 0;
  // The source columns that a run without a chosen column selection does not write into
  // this target's fields, by name; none here.
  virtual std::vector<std::string> UnmappedSourceColumns(TSourceOptions& /*source*/) { return {}; }

  // Refresh, then CreateDataWriter.
  void PrepareConvert();
  void ClearFields();
  // The format is kept only when the date format matcher takes the column for a date.
  void AddFieldChecked(const TDestItemInfo& info);
  void AddField(const TDestItemInfo& info);
  const std::string& GetFieldName(int index) const { return FFieldNames.at(index); }
  // Empty when the column has none.
  std::string GetFieldFormat(int index) const;
  std::string GetFieldExtra(int index) const;
  bool IsKeyField(int index) const;
  int GetFieldCount() const { return static_cast<int>(FFieldNames.size()); }
  // Owned by these options; null before CreateDataWriter.
  TDataWriter* GetDataWriter() const { return FDataWriter.get(); }
  // Tells which fields take a date format and guesses it; owned, null only while a concrete
  // class is being constructed.
  TDateFormatMatcher* DateFormatMatcher() const { return FDateFormatMatcher.get(); }

  const std::vector<std::string>& FieldNames() const { return FFieldNames; }
  const TNameValueList& FieldFormats() const { return FFieldFormats; }
  const TNameValueList& FieldExtras() const { return FFieldExtras; }
  const std::vector<std::string>& KeyFields() const { return FKeyFields; }

  bool IsMultiItem = false;
  bool IsFirstItem = false;
  bool IsLastItem = false;

 protected:
  void AddFieldEntry(const TDestItemInfo& info, bool keepFormat);

  std::vector<std::string> FFieldNames;
  TNameValueList FFieldFormats;
  TNameValueList FFieldExtras;
  std::vector<std::string> FKeyFields;
  std::unique_ptr<TDataWriter> FDataWriter;
  std::unique_ptr<TDateFormatMatcher> FDateFormatMatcher;
};

// Entry by entry, letter case significant.
bool SameNameValues(const TNameValueList& a, const TNameValueList& b);

}  // namespace lumbrix
