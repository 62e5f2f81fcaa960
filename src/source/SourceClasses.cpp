#include "source/SourceClasses.h"

#include "app/RttiUtil.h"
#include "source/parsers/DB2DateFormatParser.h"
#include "source/parsers/DateFormatParser.h"
#include "source/parsers/SqliteDateFormatParser.h"

namespace lumbrix {

void RegisterSourceClasses() {
  TRttiUtil::RegisterClass<TDateFormatParser>();
  TRttiUtil::RegisterClass<TDB2DateFormatParser>();
  TRttiUtil::RegisterClass<TSqliteDateFormatParser>();
}

}  // namespace lumbrix
