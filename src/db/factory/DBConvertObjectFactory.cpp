#include "db/factory/DBConvertObjectFactory.h"

#include "app/Errors.h"
#include "app/RttiUtil.h"
#include "db/access/DBConnection.h"
#include "db/logon/DBKindNames.h"
#include "db/writer/DBWriter.h"
#include "source/parsers/DateFormatParser.h"

namespace lumbrix {

std::unique_ptr<TDBWriter> TDBConvertObjectFactory::CreateWriter() const {
  if (!FConnection)
    throw ELumbrixError("TDBConvertObjectFactory.CreateWriter, Connection is not set.");
  auto writer = TRttiUtil::CreateAs<TDBWriter>(
      GetDBClassName(NormalizeDBType(FConnection->ProviderName()), "Writer"));
  writer->SetConnection(FConnection);
  return writer;
}

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::CreateDateFormatParser(
    std::string_view dbType) {
  if (dbType.empty())
    return std::make_unique<TDateFormatParser>();
  return TRttiUtil::CheckedCast<TDateFormatParser>(
      TRttiUtil::CreateObject(GetDBClassName(dbType, "DateFormatParser")));
}

}  // namespace lumbrix
