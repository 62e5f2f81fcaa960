#include "source/SourceClasses.h"

#include "app/RttiUtil.h"
#include "source/parsers/DB2DateFormatParser.h"
#include "source/parsers/DateFormatParser.h"

namespace lumbrix {

void RegisterSourceClasses() {
  TRttiUtil::RegisterClass<TDateFormatParser>();
  TRttiUtil::RegisterClass<TDB2DateFormatParser>();
}

}  // namespace lumbrix
