#pragma once

#include <memory>
#include <string>

#include "session/DataConvertModel.h"

namespace lumbrix {

// What kind of import a session is: source type + "To" + destination type. The kind follows
// from the halves alone, by the text "Set" in them (letter case significant).
class TConvertTypeOptions : public TDataConvertModel {
 public:
  // "JsonSetToTable" gives the source type "JsonSet" and the destination type "Table"; both
  // stay empty when there is no "To".
  static std::unique_ptr<TConvertTypeOptions> CreateFromConvertType(const std::string& convertType);
  // Null when the file has no known section, or its SourceType or DestType is empty.
  static std::unique_ptr<TConvertTypeOptions> CreateFromFile(const std::string& fileName);

  // Copies the four fields; empty halves are filled from the convert type.
  void Clone(const TConvertTypeOptions& other);
  std::unique_ptr<TConvertTypeOptions> Clone() const;

  void SaveToIni(TIniFile& ini, const std::string& section) override;
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;

  bool Is1To1() const;
  bool IsNTo1() const;
  bool IsNToN() const;
  // "ConvertType: ..., SourceType: ..., DestType: ..., SourceStoreType: ...".
  std::string GetTypeText() const;

  // The text before the first "Set" ("JsonSet" gives "Json"); the text itself without one.
  static std::string BaseTypeOf(const std::string& setType);

  std::string ConvertType;
  std::string SourceType;
  std::string DestType;
  std::string SourceStoreType;

 private:
  void SplitConvertType();
};

}  // namespace lumbrix
