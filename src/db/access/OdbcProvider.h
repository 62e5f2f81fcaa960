#pragma once

#include <string>

#include "db/access/DBDriver.h"
#include "db/access/OdbcApi.h"

namespace lumbrix {

// The ODBC/CLI provider. "DB2" builds DB2 connection keywords and, when the connection's
// CliDriverFolder option is set, loads IBM's CLI library from that folder; "ODBC" connects
// to a data source of the unixODBC driver manager named by the connection's database.
class TOdbcProvider : public TDBProvider {
 public:
  enum class TKind { DB2, DataSource };
  explicit TOdbcProvider(TKind kind) : FKind(kind) {}
  std::string_view Name() const override { return FKind == TKind::DB2 ? "DB2" : "ODBC"; }
  std::unique_ptr<TDBDriverConnection> Connect(const TDBConnectParams& params) override;

 private:
  TKind FKind;
};

// The connection string for the parameters: ConnectionString option as it stands; else
// "DSN=" + database for protocol "Standard" (or an empty server without a protocol) and
// DATABASE/HOSTNAME/PORT/PROTOCOL=TCPIP otherwise (DB2), then UID and PWD. Values holding
// ";", braces or outer blanks are enclosed in braces.
std::string BuildOdbcConnectionString(const TDBConnectParams& params, bool db2Keywords);

// A name as a catalog search pattern: "_" and "%" are preceded by the driver's escape. The
// escape itself is not escaped in turn, since drivers read a doubled escape differently (one
// takes each lone escape literally); each of its characters becomes the one-character
// wildcard instead, and the caller keeps only the rows that hold the name itself
// (CatalogPatternIsWider). Without an escape the name stays as it is.
std::string CatalogSearchPattern(const std::string& name, const std::string& escape);
// Whether the pattern of the name also matches other names.
bool CatalogPatternIsWider(const std::string& name, const std::string& escape);

// Which library to load and how wide its lengths are: with a CLI driver folder,
// <folder>/lib/libdb2o.so (64-bit lengths) else <folder>/lib/libdb2.so (32-bit lengths);
// without one the unixODBC driver manager. The option OdbcLengthBits ("32"/"64") overrides
// the width. Raises EDBError when the folder holds neither library.
struct TOdbcLibraryChoice {
  std::string Path;
  dbaccess::TOdbcLenWidth Width;
};
TOdbcLibraryChoice ChooseOdbcLibrary(const TDBConnectParams& params);

// The field type for an ODBC SQL data type (DB2's own codes included).
TFieldType OdbcFieldType(int sqlType, std::int64_t columnSize);

}  // namespace lumbrix
