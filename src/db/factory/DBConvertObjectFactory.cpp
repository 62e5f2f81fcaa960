#include "db/factory/DBConvertObjectFactory.h"

#include "app/Errors.h"
#include "app/Log.h"
#include "db/logon/DBKindNames.h"
#include "source/parsers/DB2DateFormatParser.h"
#include "source/parsers/DateFormatParser.h"

namespace lumbrix {

// The date parsers are not registry objects, so the kind is matched here by its class name.
std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::CreateDateFormatParser(
    const std::string& dbType) {
  if (dbType.empty())
    return std::make_unique<TDateFormatParser>();
  const std::string className = GetDBClassName(dbType, "DateFormatParser");
  if (className == GetDBClassName("DB2", "DateFormatParser"))
    return std::make_unique<TDB2DateFormatParser>();
  // SQLite stores the ISO texts the writer passes through unchanged.
  if (className == GetDBClassName("Sqlite", "DateFormatParser"))
    return std::make_unique<TDateFormatParser>();
  const std::string message = "Can not find class type: " + className;
  TLog::GetLogger("Global").Error(message);
  throw ELumbrixError(message);
}

}  // namespace lumbrix
