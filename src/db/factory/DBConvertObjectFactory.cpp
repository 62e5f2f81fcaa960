#include "db/factory/DBConvertObjectFactory.h"

#include "app/RttiUtil.h"
#include "db/logon/DBKindNames.h"
#include "source/parsers/DateFormatParser.h"

namespace lumbrix {

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::CreateDateFormatParser(
    std::string_view dbType) {
  if (dbType.empty())
    return std::make_unique<TDateFormatParser>();
  return TRttiUtil::CheckedCast<TDateFormatParser>(
      TRttiUtil::CreateObject(GetDBClassName(dbType, "DateFormatParser")));
}

}  // namespace lumbrix
