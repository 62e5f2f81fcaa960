/*
 * Asks each core library for the version loaded in this process and formats the list for
 * "--version" and the about box. Each helper returns an empty string when its library gives no
 * answer, and FormatLibraryList then leaves the version out of that line. The ODBC helper instead
 * falls back to the version set at build time and turns the driver manager's dotted answer into a
 * readable release.
 */
#include "app/LibraryVersions.h"

// pcre2.h needs the code unit width defined before it is included; 8 selects the 8-bit library
// whose pcre2_config is called below.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <curl/curl.h>
#include <libssh/libssh.h>
#include <nettle/version.h>
#include <pcre2.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#ifndef LUMBRIX_ODBC_BUILD_VERSION
// Empty unless the build defines it, so without a build value and without a driver manager answer
// the unixODBC line has no version.
#define LUMBRIX_ODBC_BUILD_VERSION ""
#endif

namespace lumbrix {
namespace {

std::string Pcre2Version() {
  // Zero-filled so the text stays terminated; pcre2_config returns a negative code on failure, and
  // that gives an empty version.
  char buffer[64] = {};
  if (pcre2_config(PCRE2_CONFIG_VERSION, buffer) < 0)
    return "";
  return buffer;
}

std::string NettleVersion() {
  return std::to_string(nettle_version_major()) + "." + std::to_string(nettle_version_minor());
}

std::string CurlVersion() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info && info->version ? info->version : "";
}

// ssh_version(0) gives "0.10.6/openssl/zlib": the library's own number comes first.
std::string SshVersion() {
  const char* text = ssh_version(0);
  if (!text)
    return "";
  const std::string full = text;
  // Without a '/' find returns npos and substr keeps the whole text; "0.10.6/openssl/zlib" gives
  // "0.10.6".
  return full.substr(0, full.find('/'));
}

// The driver manager answers SQL_DM_VER on a connection handle that is not connected yet:
// "03.52.0002.0003" is ODBC 3.52 from driver manager 2.3. Without an answer the version the
// program was built against is shown.
std::string DriverManagerRelease(const std::string& dmVer) {
  // Fields: ODBC major, ODBC minor, manager major, manager minor.
  std::vector<int> fields;
  std::size_t start = 0;
  // Trace of "03.52.0002.0003": fields 3, 52, 2, 3, giving "2.3 (ODBC 3.52)". std::min turns npos
  // into the end so the last field is read. An empty or non-numeric field, for example after a
  // trailing dot, or fewer than four fields, returns the text unchanged.
  while (start <= dmVer.size() && fields.size() < 4) {
    const std::size_t dot = std::min(dmVer.find('.', start), dmVer.size());
    try {
      fields.push_back(std::stoi(dmVer.substr(start, dot - start)));
    } catch (const std::exception&) {
      return dmVer;
    }
    start = dot + 1;
  }
  if (fields.size() < 4)
    return dmVer;
  return std::to_string(fields[2]) + "." + std::to_string(fields[3]) + " (ODBC " +
         std::to_string(fields[0]) + "." + std::to_string(fields[1]) + ")";
}

std::string OdbcManagerVersion() {
  std::string version;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    return LUMBRIX_ODBC_BUILD_VERSION;
  // The ODBC version must be set on the environment before a connection handle can be allocated
  // from it.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    SQLCHAR buffer[64] = {};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DM_VER, buffer, sizeof buffer, &length)))
      version = reinterpret_cast<const char*>(buffer);
    // The connection handle is freed before the environment it was allocated from.
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return version.empty() ? LUMBRIX_ODBC_BUILD_VERSION : DriverManagerRelease(version);
}

}  // namespace

std::vector<TLibraryInfo> CoreLibraries() {
  return {
      {"SQLite", "public domain", sqlite3_libversion()},
      {"unixODBC", "LGPL-2.1", OdbcManagerVersion()},
      {"libcurl", "curl licence", CurlVersion()},
      {"libssh", "LGPL-2.1", SshVersion()},
      {"PCRE2", "BSD", Pcre2Version()},
      {"Nettle", "LGPL-3.0 or GPL-2.0", NettleVersion()},
  };
}

std::string FormatLibraryList(const std::vector<TLibraryInfo>& libraries) {
  std::string text;
  for (const TLibraryInfo& library : libraries) {
    text += library.Name;
    if (!library.Version.empty())
      text += " " + library.Version;
    text += " (" + library.Licence + ")\n";
  }
  return text;
}

}  // namespace lumbrix
