#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <cstring>
#include <string>

// The ODBC API as loaded at run time from one library: IBM's CLI driver (which is itself an
// ODBC implementation) or the unixODBC driver manager. The headers only give constants and
// prototypes; nothing links against them.
namespace lumbrix::dbaccess {

static_assert(sizeof(SQLWCHAR) == 2, "SQLWCHAR must be UTF-16");

// Width of SQLLEN/SQLULEN as the loaded library was built. IBM's libdb2.so on 64-bit Linux
// uses 32-bit lengths and indicators; libdb2o.so and unixODBC use 64-bit ones.
enum class TOdbcLenWidth : std::uint8_t { Bits32, Bits64 };

// One length or indicator buffer handed to the library by pointer. It is always 8 bytes, so
// either width fits, and is read and written in the width of the library that fills it:
// reading 8 bytes that a 32-bit library half wrote would give garbage such as -4294967295.
class TOdbcLen {
 public:
  // The library writes through this pointer; its type only satisfies the prototypes.
  SQLLEN* Ptr() { return reinterpret_cast<SQLLEN*>(FBytes); }
  SQLULEN* UPtr() { return reinterpret_cast<SQLULEN*>(FBytes); }

  std::int64_t Get(TOdbcLenWidth width) const {
    if (width == TOdbcLenWidth::Bits32) {
      std::int32_t v;
      std::memcpy(&v, FBytes, sizeof v);
      return v;
    }
    std::int64_t v;
    std::memcpy(&v, FBytes, sizeof v);
    return v;
  }
  void Set(std::int64_t value, TOdbcLenWidth width) {
    if (width == TOdbcLenWidth::Bits32) {
      const auto v = static_cast<std::int32_t>(value);
      std::memcpy(FBytes, &v, sizeof v);
    } else {
      std::memcpy(FBytes, &value, sizeof value);
    }
  }
  // Fills all 8 bytes with a pattern before the library writes, so that a read in the wrong
  // width shows as a wild value instead of passing by luck.
  void Poison(unsigned char pattern = 0xA5) { std::memset(FBytes, pattern, sizeof FBytes); }

 private:
  alignas(8) unsigned char FBytes[8] = {};
};

// Entry points of one loaded ODBC library. Loaded once per path and kept for the life of the
// program (drivers may keep threads; unloading them is not safe).
struct TOdbcApi {
  std::string Path;
  TOdbcLenWidth LenWidth = TOdbcLenWidth::Bits64;

  decltype(&::SQLAllocHandle) AllocHandle = nullptr;
  decltype(&::SQLFreeHandle) FreeHandle = nullptr;
  decltype(&::SQLSetEnvAttr) SetEnvAttr = nullptr;
  decltype(&::SQLSetConnectAttr) SetConnectAttr = nullptr;
  // Optional: null when the library does not export it.
  decltype(&::SQLGetConnectAttr) GetConnectAttr = nullptr;
  decltype(&::SQLDriverConnectW) DriverConnectW = nullptr;
  decltype(&::SQLDisconnect) Disconnect = nullptr;
  decltype(&::SQLGetInfoW) GetInfoW = nullptr;
  decltype(&::SQLEndTran) EndTran = nullptr;
  decltype(&::SQLPrepareW) PrepareW = nullptr;
  decltype(&::SQLExecute) Execute = nullptr;
  decltype(&::SQLBindParameter) BindParameter = nullptr;
  // Optional: null when the library does not export it (no parameter arrays then).
  decltype(&::SQLSetStmtAttr) SetStmtAttr = nullptr;
  decltype(&::SQLNumResultCols) NumResultCols = nullptr;
  decltype(&::SQLDescribeColW) DescribeColW = nullptr;
  decltype(&::SQLFetch) Fetch = nullptr;
  decltype(&::SQLGetData) GetData = nullptr;
  decltype(&::SQLRowCount) RowCount = nullptr;
  decltype(&::SQLFreeStmt) FreeStmt = nullptr;
  decltype(&::SQLGetDiagRecW) GetDiagRecW = nullptr;
  decltype(&::SQLTablesW) TablesW = nullptr;
  decltype(&::SQLColumnsW) ColumnsW = nullptr;
  decltype(&::SQLStatisticsW) StatisticsW = nullptr;
  // Optional: null when the library does not export it.
  decltype(&::SQLCancel) Cancel = nullptr;

  // Loads (or returns the already loaded) library. Raises EDBError naming the file and the
  // loader's message when it cannot be loaded or lacks an entry point.
  static const TOdbcApi& Load(const std::string& path, TOdbcLenWidth width);
};

}  // namespace lumbrix::dbaccess
