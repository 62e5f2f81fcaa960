/*
 * Passes each of five source classes to TRttiUtil::RegisterClass, in a fixed order: the three date
 * format parsers first, then the JSON source options and the folder choice options.
 */
#include "source/SourceClasses.h"

#include "base/RttiUtil.h"
#include "source/json/JsonSourceOptions.h"
#include "source/parsers/DB2DateFormatParser.h"
#include "source/parsers/DateFormatParser.h"
#include "source/parsers/SqliteDateFormatParser.h"
#include "source/text/FolderChoiceOptions.h"

namespace lumbrix {

void RegisterSourceClasses() {
  TRttiUtil::RegisterClass<TDateFormatParser>();
  TRttiUtil::RegisterClass<TDB2DateFormatParser>();
  TRttiUtil::RegisterClass<TSqliteDateFormatParser>();
  TRttiUtil::RegisterClass<TJsonSourceOptions>();
  TRttiUtil::RegisterClass<TFolderChoiceOptions>();
}

}  // namespace lumbrix
