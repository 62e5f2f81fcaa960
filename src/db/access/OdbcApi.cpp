/*
 * Loads an ODBC shared library at run time with dlopen and fills a TOdbcApi table of function
 * pointers from the symbols it exports. Load keeps one table per pair of path and length width in
 * a static map guarded by a mutex, so repeated calls hand back the same object, and this code
 * never closes the library. A missing required entry point throws EDBError. Optional ones stay
 * null, and callers must test them before calling.
 */
#include "db/access/OdbcApi.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "db/access/DBTypes.h"

namespace lumbrix::dbaccess {

namespace {

// Looks up a required symbol. The library path from `api` goes into the error, so the message
// names the file that lacks the entry point.
template <class F>
void Resolve(void* lib, const TOdbcApi& api, const char* name, F& target) {
  void* symbol = dlsym(lib, name);
  if (!symbol)
    throw EDBError("The ODBC library \"" + api.Path + "\" has no entry point " + name);
  target = reinterpret_cast<F>(symbol);
}

// For entry points that callers check for null: a null dlsym result is stored as it is, with no
// error.
template <class F>
void ResolveOptional(void* lib, const char* name, F& target) {
  target = reinterpret_cast<F>(dlsym(lib, name));
}

}  // namespace

const TOdbcApi& TOdbcApi::Load(const std::string& path, TOdbcLenWidth width) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, TOdbcLenWidth>, std::unique_ptr<TOdbcApi>> loaded;
  std::lock_guard<std::mutex> lock(mutex);
  // operator[] inserts an empty slot the first time a key is seen. If loading then throws, the
  // slot stays empty, and the next call for the same path and width tries again.
  auto& slot = loaded[{path, width}];
  if (slot)
    return *slot;

  // RTLD_NOW resolves the library's own undefined symbols now, so a broken library fails here and
  // not at some later call. RTLD_LOCAL keeps its symbols out of the global namespace.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* error = dlerror();
    throw EDBError("Can not load the ODBC library \"" + path + "\": " + (error ? error : ""));
  }
  auto api = std::make_unique<TOdbcApi>();
  api->Path = path;
  api->LenWidth = width;
  Resolve(lib, *api, "SQLAllocHandle", api->AllocHandle);
  Resolve(lib, *api, "SQLFreeHandle", api->FreeHandle);
  Resolve(lib, *api, "SQLSetEnvAttr", api->SetEnvAttr);
  Resolve(lib, *api, "SQLSetConnectAttr", api->SetConnectAttr);
  ResolveOptional(lib, "SQLGetConnectAttr", api->GetConnectAttr);
  Resolve(lib, *api, "SQLDriverConnectW", api->DriverConnectW);
  Resolve(lib, *api, "SQLDisconnect", api->Disconnect);
  Resolve(lib, *api, "SQLGetInfoW", api->GetInfoW);
  Resolve(lib, *api, "SQLEndTran", api->EndTran);
  Resolve(lib, *api, "SQLPrepareW", api->PrepareW);
  Resolve(lib, *api, "SQLExecute", api->Execute);
  Resolve(lib, *api, "SQLBindParameter", api->BindParameter);
  ResolveOptional(lib, "SQLSetStmtAttr", api->SetStmtAttr);
  Resolve(lib, *api, "SQLNumResultCols", api->NumResultCols);
  Resolve(lib, *api, "SQLDescribeColW", api->DescribeColW);
  Resolve(lib, *api, "SQLFetch", api->Fetch);
  Resolve(lib, *api, "SQLGetData", api->GetData);
  Resolve(lib, *api, "SQLRowCount", api->RowCount);
  Resolve(lib, *api, "SQLFreeStmt", api->FreeStmt);
  Resolve(lib, *api, "SQLGetDiagRecW", api->GetDiagRecW);
  Resolve(lib, *api, "SQLTablesW", api->TablesW);
  Resolve(lib, *api, "SQLColumnsW", api->ColumnsW);
  Resolve(lib, *api, "SQLStatisticsW", api->StatisticsW);
  ResolveOptional(lib, "SQLCancel", api->Cancel);
  // The slot is filled only after every required symbol has resolved, so a half-filled table is
  // never returned.
  slot = std::move(api);
  return *slot;
}

}  // namespace lumbrix::dbaccess
