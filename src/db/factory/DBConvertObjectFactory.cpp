#include "db/factory/DBConvertObjectFactory.h"

#include "db/logon/DBKindNames.h"

namespace lumbrix {

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::CreateDateFormatParser(
    std::string_view dbType) {
  return TRttiUtil::CheckedCast<TDateFormatParser>(
      TRttiUtil::CreateObject(GetDBClassName(dbType, "DateFormatParser")));
}

}  // namespace lumbrix
