/*
 * Creates conversion helpers: a writer bound to the factory's connection, and a date parser for a
 * named kind.
 */
#include "db/factory/DBConvertObjectFactory.h"

#include "base/DBKindNames.h"
#include "base/Errors.h"
#include "base/RttiUtil.h"
#include "db/access/DBConnection.h"
#include "db/writer/DBWriter.h"
#include "source/parsers/DateFormatParser.h"

namespace lumbrix {

std::unique_ptr<TDBWriter> TDBConvertObjectFactory::CreateWriter() const {
  if (!FConnection)
    throw ELumbrixError("TDBConvertObjectFactory.CreateWriter, Connection is not set.");
  // The class name comes from the connection's provider name normalized to a kind, so the writer
  // matches the connected database.
  auto writer = TRttiUtil::CreateAs<TDBWriter>(
      GetDBClassName(NormalizeDBType(FConnection->ProviderName()), "Writer"));
  writer->SetConnection(FConnection);
  return writer;
}

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::CreateDateFormatParser(
    std::string_view dbType) {
  return CreateDateFormatParserOfKind(dbType);
}

}  // namespace lumbrix
