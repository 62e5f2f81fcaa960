#pragma once

#include <map>
#include <string>

#include "session/DataConvertModel.h"

namespace lumbrix {

// How the arrays of JSON records go into child tables. Kept in a section of its own
// ("ChildTables") so that a program that does not know it keeps it untouched; with no array
// level chosen (the default) a session is exactly what it was without it, and its file gets
// no such section.
//
// Tables: the name of each child table by array path ("items", "items.lots"). A run stores
// the names it chose there, so later runs write into the same tables even when a rule or the
// parent table's name changes; an entry the user changes names the table of that array.
class TChildTableOptions : public TDataConvertModel {
 public:
  static constexpr const char* kSection = "ChildTables";

  // The section argument is ignored: the options live in their own section.
  void SaveToIni(TIniFile& ini, const std::string& section) override;
  void LoadFromIni(const TIniFile& ini, const std::string& section) override;
  bool SameAs(const TDataConvertModel& other) const override;
  void GetDescription(std::string& text) const override;

  bool IsActive() const { return Levels > 0; }

  // How many array levels become tables: 0 none, 1 the record's arrays, 2 also the arrays
  // in their elements, and so on.
  int Levels = 0;
  // Arrays of scalars as a table with a VALUE column (true) or as JSON text in their row.
  bool ScalarTables = true;
  // On Update and Upsert, a record without the array (or with null) keeps its old child rows
  // (false) or clears them (true). `[]` always clears.
  bool ClearAbsent = false;
  // A run creates the child tables it misses instead of failing before it writes.
  bool CreateTables = false;
  std::map<std::string, std::string> Tables;

 private:
  bool FLoadedSection = false;
};

}  // namespace lumbrix
