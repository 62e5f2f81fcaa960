#include "ui/pages/FieldAutoMap.h"

#include <algorithm>

#include "base/StrUtils.h"

namespace lumbrix::ui {

int TFieldAutoMap::IndexOfField(const std::vector<std::string>& tableFields,
                                std::string_view name) {
  // Databases fold unquoted names to one case while JSON members keep theirs, so "sku" must
  // find the field SKU; a field of the very same spelling still wins.
  auto found = std::find(tableFields.begin(), tableFields.end(), name);
  if (found == tableFields.end())
    found = std::find_if(tableFields.begin(), tableFields.end(),
                         [name](const std::string& field) { return SameText(field, name); });
  return found == tableFields.end() ? -1 : static_cast<int>(found - tableFields.begin());
}

std::string TFieldAutoMap::ReplaceSeparators(std::string_view name) {
  std::string result(name);
  std::replace_if(
      result.begin(), result.end(), [](char c) { return c == '.' || c == ':' || c == '\\'; }, '_');
  return result;
}

int TFieldAutoMap::MapRow(const std::vector<std::string>& tableFields, std::string_view sourceName,
                          int row, int rowCount) {
  const std::string name = Trim(sourceName);
  int index = IndexOfField(tableFields, name);
  if (index < 0)
    index = IndexOfField(tableFields, ReplaceSeparators(name));
  if (index < 0 && static_cast<int>(tableFields.size()) == rowCount && row >= 0 && row < rowCount)
    index = row;
  return index;
}

bool TFieldAutoMap::CanMap(int tableFieldCount, int rowCount, int sourceNameCount) {
  return tableFieldCount > 0 && rowCount > 0 && sourceNameCount >= rowCount;
}

}  // namespace lumbrix::ui
