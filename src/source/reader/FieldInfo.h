#pragma once

#include <string>

#include "base/RttiUtil.h"

namespace lumbrix {

// One field of a table to be created. An empty FieldType leaves the choice to the table
// creator's default field type.
class TFieldInfo : public TObject {
 public:
  std::string FieldName;
  std::string FieldType;  // the database's type name
  bool NotNull = false;
  bool PrimaryKey = false;
  bool AutoIncrement = false;
  std::string DefaultValue;
};

}  // namespace lumbrix
