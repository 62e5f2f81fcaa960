#pragma once

#include <memory>
#include <string_view>

#include "app/RttiUtil.h"
#include "source/parsers/DateFormatParser.h"

namespace lumbrix {

// Creates what a conversion needs for one database kind.
class TDBConvertObjectFactory : public TObject {
 public:
  // The date format parser of the kind, made by name through the class registry
  // ("UDB2DateFormatParser.TDB2DateFormatParser" for DB2). Raises the registry's
  // "Can not find class type: " for a kind without a parser and its "Cast Error: " when the
  // registered class is not a date format parser.
  static std::unique_ptr<TDateFormatParser> CreateDateFormatParser(std::string_view dbType);
};

}  // namespace lumbrix
