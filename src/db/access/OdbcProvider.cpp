/*
 * Implements an ODBC database driver. TOdbcProvider::Connect picks a library file, loads its entry
 * points through TOdbcApi::Load and builds a connection string; TOdbcConnection then owns the
 * environment and connection handles. Statements from a connection prepare SQL and bind parameters
 * either one row at a time or as column-wise arrays through TOdbcArrayBinder, and they read rows
 * with SQLGetData through TOdbcReader. Every length or indicator the library writes passes through
 * TOdbcLen in the width the library was loaded with. Live statement handles are kept in
 * TLiveStatements so that Interrupt can cancel them from another thread, and catalog functions
 * serve table, column and index metadata.
 */
#include "db/access/OdbcProvider.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

#include "base/Utf8.h"
#include "db/access/DBParamArray.h"
#include "db/access/MetaDataNames.h"

namespace lumbrix {

using dbaccess::TOdbcApi;
using dbaccess::TOdbcLen;
using dbaccess::TOdbcLenWidth;

namespace {

// DB2 CLI's own SQL type codes, beside the standard ones.
constexpr int kSqlGraphic = -95;
constexpr int kSqlVarGraphic = -96;
constexpr int kSqlLongVarGraphic = -97;
constexpr int kSqlBlob = -98;
constexpr int kSqlClob = -99;
constexpr int kSqlDbClob = -350;
constexpr int kSqlDecFloat = -360;
constexpr int kSqlXml = -370;
// Read as a boolean by FetchAsFor and mapped to ftBoolean by OdbcFieldType, like SQL_BIT.
constexpr int kSqlBoolean = 16;

// Longest texts bound as VARCHAR / VARGRAPHIC; longer ones go as long types.
constexpr std::size_t kMaxVarcharBytes = 32672;
// The same limit as kMaxVarcharBytes, counted in two-byte UTF-16 units: 32672 / 2 = 16336. Both
// limits feed BucketSize and the choice between the plain and the long SQL types.
constexpr std::size_t kMaxVargraphicUnits = 16336;

// SQL_SUCCESS_WITH_INFO counts as success. SQL_NO_DATA does not; THandle::Check and the fetch
// loops accept it on their own.
bool Succeeded(SQLRETURN rc) {
  return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// Views UTF-16 text as SQLWCHAR. This relies on the header's static_assert that SQLWCHAR is two
// bytes.
const SQLWCHAR* W(const std::u16string& s) {
  return reinterpret_cast<const SQLWCHAR*>(s.c_str());
}
// Mutable variant for buffers the library writes into. The string must already have its full size,
// because the library is given only the data pointer and a length.
SQLWCHAR* WMut(std::u16string& s) {
  return reinterpret_cast<SQLWCHAR*>(s.data());
}

// Raises the diagnostic records of a handle as one EDBError: each record's text followed by
// its SQLSTATE and native code.
[[noreturn]] void RaiseOdbc(const TOdbcApi& api, SQLSMALLINT handleType, SQLHANDLE handle,
                            SQLRETURN rc) {
  // The first record's SQLSTATE and native code are kept apart for the EDBError. Later records
  // only add lines to the message.
  std::string message, firstState;
  int firstNative = 0;
  // Reads at most 16 records, and none for a null handle.
  for (SQLSMALLINT rec = 1; handle && rec <= 16; ++rec) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    // Room for 2048 units. Longer texts come back truncated, and `length` then reports the full
    // length, hence the clamp below.
    std::u16string text(2048, u'\0');
    SQLSMALLINT length = 0;
    const SQLRETURN drc = api.GetDiagRecW(handleType, handle, rec, state, &native, WMut(text),
                                          static_cast<SQLSMALLINT>(text.size()), &length);
    // Ends at the first record that is absent (SQL_NO_DATA) or cannot be read.
    if (!Succeeded(drc))
      break;
    // Keeps the view inside the buffer: a truncated record reporting 3000 becomes 2047, and a
    // negative length becomes 0.
    length = std::clamp<SQLSMALLINT>(length, 0, static_cast<SQLSMALLINT>(text.size() - 1));
    // A SQLSTATE is five characters; the sixth element of `state` is only the terminator.
    const std::string stateText =
        Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(state), 5));
    if (rec == 1) {
      firstState = stateText;
      firstNative = native;
    } else {
      message += '\n';
    }
    message += Utf16ToUtf8(std::u16string_view(text.data(), length));
    message += " (SQLSTATE " + stateText + ", native error " + std::to_string(native) + ")";
  }
  // No record could be read: the message names only the return code, the state stays empty and the
  // native code stays 0.
  if (message.empty())
    message = "ODBC call failed with return code " + std::to_string(rc);
  throw EDBError(message, firstState, firstNative);
}

// Owns one ODBC handle.
class THandle {
 public:
  // Allocates the handle under `parent`, a null handle for an environment. FHandle starts out null
  // from its default member initializer, and AllocHandle overwrites it.
  THandle(const TOdbcApi& api, SQLSMALLINT type, SQLHANDLE parent) : FApi(api), FType(type) {
    const SQLRETURN rc = api.AllocHandle(type, parent, &FHandle);
    // On failure the diagnostics are taken from the parent. A statement's parent is a connection;
    // any other child with a parent is taken to sit under an environment. Without a parent there
    // are no diagnostics, so only the return code is reported.
    if (!Succeeded(rc)) {
      FHandle = SQL_NULL_HANDLE;
      if (parent)
        RaiseOdbc(api, type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV, parent, rc);
      throw EDBError("Can not allocate an ODBC handle (return code " + std::to_string(rc) + ")");
    }
  }
  // Frees only a handle that was allocated, with the same type that was given to AllocHandle.
  ~THandle() {
    if (FHandle)
      FApi.FreeHandle(FType, FHandle);
  }
  // Not copyable: two owners would free the same handle twice.
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  SQLHANDLE Get() const { return FHandle; }
  SQLSMALLINT Type() const { return FType; }
  // SQL_NO_DATA passes, so callers can test for it after the check. Every other non-success code
  // raises this handle's diagnostics.
  void Check(SQLRETURN rc) const {
    if (!Succeeded(rc) && rc != SQL_NO_DATA)
      RaiseOdbc(FApi, FType, FHandle, rc);
  }

 private:
  const TOdbcApi& FApi;
  SQLSMALLINT FType;
  SQLHANDLE FHandle = SQL_NULL_HANDLE;
};

// Reads column values of the current row with SQLGetData, reusing its buffers.
class TOdbcReader {
 public:
  // Keeps references only. The statement handle must outlive the reader, and TOdbcStatement
  // declares FStmt before FReader for that reason.
  TOdbcReader(const TOdbcApi& api, const THandle& stmt) : FApi(api), FStmt(stmt) {}

  // Text in UTF-8; nullopt for null.
  bool ReadText(SQLUSMALLINT col, std::string& out) {
    // Reads a text column in UTF-16 chunks. Each SQLGetData call returns up to one unit less than
    // the chunk, plus a terminator, and an indicator giving the bytes still left or SQL_NO_TOTAL.
    // Returns false for SQL NULL and leaves `out` as it was.
    FWide.clear();
    // The chunk grows and never shrinks, so later reads reuse the largest size seen. It starts at
    // 4096 units.
    if (FChunk.size() < 4096)
      FChunk.resize(4096);
    for (;;) {
      // Poisoned before every call, so that a library writing another width than expected gives a
      // value that Indicator rejects.
      FInd.Poison();
      const SQLRETURN rc = FApi.GetData(FStmt.Get(), col, SQL_C_WCHAR, FChunk.data(),
                                        static_cast<SQLLEN>(FChunk.size() * 2), FInd.Ptr());
      // Nothing more is left for this column: the earlier calls returned all of it.
      if (rc == SQL_NO_DATA)
        break;
      FStmt.Check(rc);
      const std::int64_t ind = Indicator();
      if (ind == SQL_NULL_DATA)
        return false;
      // One unit is kept for the terminator the driver writes.
      const std::size_t room = FChunk.size() - 1;
      // SQL_SUCCESS means the rest fitted. A truncation warning whose known length still fits the
      // room is also taken as the end.
      const bool whole = rc == SQL_SUCCESS || (ind != SQL_NO_TOTAL && std::size_t(ind / 2) <= room);
      // Example with the 4096-unit chunk (room 4095) and a 10000-unit value: the indicator is
      // 20000 bytes, 10000 > 4095, so 4095 units are appended and the chunk grows to max(4096,
      // 10000 − 4095 + 1) = 5906. The next call reports 11810 bytes; 5905 ≤ 5905, so 5905 units
      // are appended and the read ends with 10000 units.
      const std::size_t units = (ind == SQL_NO_TOTAL || std::size_t(ind / 2) > room)
                                    ? room
                                    : static_cast<std::size_t>(ind / 2);
      // Collects the raw UTF-16 across chunks.
      FWide.append(FChunk.data(), units);
      if (whole)
        break;
      // The driver told the full length: one more call fetches the rest.
      if (ind != SQL_NO_TOTAL)
        FChunk.resize(std::max(FChunk.size(), std::size_t(ind / 2) - room + 1));
    }
    // Converts once after the last chunk, so a surrogate pair split between two chunks is joined
    // before conversion.
    out.clear();
    AppendUtf16AsUtf8(FWide.data(), FWide.size(), out);
    return true;
  }

  // Reads binary data in 8192-byte pieces into `out`. `out` is cleared first, so it is empty when
  // the value is SQL NULL. Binary data has no terminator, so each piece can use the whole buffer.
  bool ReadBinary(SQLUSMALLINT col, std::string& out) {
    out.clear();
    char chunk[8192];
    for (;;) {
      FInd.Poison();
      const SQLRETURN rc =
          FApi.GetData(FStmt.Get(), col, SQL_C_BINARY, chunk, sizeof chunk, FInd.Ptr());
      if (rc == SQL_NO_DATA)
        break;
      FStmt.Check(rc);
      const std::int64_t ind = Indicator();
      if (ind == SQL_NULL_DATA)
        return false;
      // Known lengths larger than the piece, and unknown lengths, mean that the piece was filled
      // completely.
      const std::size_t bytes = (ind == SQL_NO_TOTAL || ind > std::int64_t(sizeof chunk))
                                    ? sizeof chunk
                                    : std::size_t(ind);
      out.append(chunk, bytes);
      // Only SQL_SUCCESS marks the last piece; SQL_SUCCESS_WITH_INFO means truncation and another
      // call.
      if (rc == SQL_SUCCESS)
        break;
    }
    return true;
  }

  // A fixed-size value (integer, double, date structure) into `target`.
  bool ReadFixed(SQLUSMALLINT col, SQLSMALLINT cType, void* target, SQLLEN size) {
    // One call is enough for fixed-size C types. Returns false when the indicator reports SQL
    // NULL.
    FInd.Poison();
    FStmt.Check(FApi.GetData(FStmt.Get(), col, cType, target, size, FInd.Ptr()));
    return Indicator() != SQL_NULL_DATA;
  }

  // Optional wrappers used by the catalog readers, with nullopt for SQL NULL.
  std::optional<std::string> Text(SQLUSMALLINT col) {
    std::string s;
    if (!ReadText(col, s))
      return std::nullopt;
    return s;
  }
  // Reads as a 64-bit signed value, so any integer catalog column fits.
  std::optional<std::int64_t> Int(SQLUSMALLINT col) {
    std::int64_t v = 0;
    if (!ReadFixed(col, SQL_C_SBIGINT, &v, sizeof v))
      return std::nullopt;
    return v;
  }

 private:
  // Rejects negative values other than the two ODBC markers. On a little-endian machine, a 32-bit
  // library that writes 4 into the low half leaves 0xA5 bytes in the high half, so a 64-bit read
  // is negative and throws here instead of passing.
  std::int64_t Indicator() const {
    const std::int64_t ind = FInd.Get(FApi.LenWidth);
    if (ind < 0 && ind != SQL_NULL_DATA && ind != SQL_NO_TOTAL)
      throw EDBError("The ODBC driver returned the invalid length " + std::to_string(ind));
    return ind;
  }

  const TOdbcApi& FApi;
  const THandle& FStmt;
  // Reused for every read, and poisoned before each one.
  TOdbcLen FInd;
  std::u16string FChunk;
  // FChunk receives each GetData piece; FWide accumulates the whole value before it is converted
  // to UTF-8.
  std::u16string FWide;
};

// 24 characters hold any int64, which needs at most 20 including the sign, so to_chars cannot run
// out of room.
std::string IntText(std::int64_t v) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// How a result column is read. DescribeFields chooses it once per column, and Fetch uses it for
// every row.
enum class TFetchAs : std::uint8_t { Text, Int, Double, Bit, Date, Time, Timestamp, Binary };

// Every type not listed, including decimals, GUIDs and large texts, is read as text.
TFetchAs FetchAsFor(int sqlType) {
  switch (sqlType) {
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_TINYINT:
    case SQL_BIGINT:
      return TFetchAs::Int;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return TFetchAs::Double;
    case SQL_BIT:
    case kSqlBoolean:
      return TFetchAs::Bit;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return TFetchAs::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return TFetchAs::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return TFetchAs::Timestamp;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
    case kSqlBlob:
      return TFetchAs::Binary;
    default:
      return TFetchAs::Text;
  }
}

// Rounds a bound text's column size up, so that rows of similar length keep one binding.
SQLULEN BucketSize(std::size_t length, std::size_t limit) {
  std::size_t size = 32;
  while (size < length)
    size *= 2;
  return static_cast<SQLULEN>(length <= limit ? std::min(size, limit) : length);
}

// Storage for one marker of a one-row execute. The bound data pointer refers into this slot (or
// into the parameter's own text), and the recorded binding lets Bind skip SQLBindParameter when
// nothing changed. FSlots is replaced only in Prepare, so these addresses stay put between
// executes of one prepared statement.
struct TParamSlot {
  // Bound by address; the driver reads it when the statement executes.
  TOdbcLen Ind;
  SQLSMALLINT CType = 0;
  SQLSMALLINT SqlType = 0;
  SQLSMALLINT Digits = 0;
  SQLULEN ColSize = 0;
  SQLPOINTER Ptr = nullptr;
  SQLLEN BufLen = 0;
  bool Bound = false;
  // UTF-16 copy of a text; its buffer is what gets bound, so a new allocation changes the pointer
  // and forces a rebind.
  std::u16string Wide;
  std::int64_t I64 = 0;
  std::int32_t I32 = 0;
  double D = 0;
  unsigned char Bit = 0;
  SQL_TIMESTAMP_STRUCT Ts{};
  SQL_DATE_STRUCT Date{};
  SQL_TIME_STRUCT Time{};
};

// The binding Bind works out before comparing it with the slot's last one.
struct TBinding {
  SQLSMALLINT CType, SqlType;
  SQLULEN ColSize;
  SQLSMALLINT Digits;
  SQLPOINTER Ptr;
  SQLLEN BufLen;
};

// The C and SQL types for a value of `type` (also used for typed nulls).
void TypesFor(TFieldType type, SQLSMALLINT& cType, SQLSMALLINT& sqlType) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
      cType = SQL_C_SLONG, sqlType = SQL_INTEGER;
      return;
    case ftLargeint:
      cType = SQL_C_SBIGINT, sqlType = SQL_BIGINT;
      return;
    case ftBoolean:
      cType = SQL_C_BIT, sqlType = SQL_BIT;
      return;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE;
      return;
    case ftDate:
      cType = SQL_C_TYPE_DATE, sqlType = SQL_TYPE_DATE;
      return;
    case ftTime:
      cType = SQL_C_TYPE_TIME, sqlType = SQL_TYPE_TIME;
      return;
    case ftDateTime:
    case ftTimeStamp:
    case ftTimeStampOffset:
      cType = SQL_C_TYPE_TIMESTAMP, sqlType = SQL_TYPE_TIMESTAMP;
      return;
    case ftBytes:
    case ftVarBytes:
      cType = SQL_C_BINARY, sqlType = SQL_VARBINARY;
      return;
    case ftBlob:
    case ftOraBlob:
      cType = SQL_C_BINARY, sqlType = SQL_LONGVARBINARY;
      return;
    case ftMemo:
    case ftOraClob:
      cType = SQL_C_CHAR, sqlType = SQL_LONGVARCHAR;
      return;
    case ftWideMemo:
      cType = SQL_C_WCHAR, sqlType = SQL_WLONGVARCHAR;
      return;
    case ftWideString:
      cType = SQL_C_WCHAR, sqlType = SQL_WVARCHAR;
      return;
    default:
      cType = SQL_C_CHAR, sqlType = SQL_VARCHAR;
      return;
  }
}

// How one parameter of a run of array rows is bound: the widest form its rows need, chosen as
// the one-row binding would choose for each row (an integer that fits 32 bits and one that
// does not go together as 64-bit; plain ASCII and other texts together as UTF-16).
enum class TArrayClass : std::uint8_t {
  Null,
  Bit,
  Int32,
  Int64,
  Double,
  Date,
  Time,
  Timestamp,
  Binary,
  Char,
  Wide
};

// One parameter of a run. Data holds one ElementSize-byte element per row, and Indicators holds
// one entry per row, 4 or 8 bytes as the library expects.
struct TArrayColumn {
  TArrayClass Class = TArrayClass::Null;
  // Field type of the run's first row, used for the SQL type when every row of the column is null.
  TFieldType NullType = ftUnknown;
  // Set when any row needs the long SQL type.
  bool Long = false;
  // Bytes for binary and 8-bit texts, UTF-16 units for wide ones.
  std::size_t MaxLength = 0;
  std::size_t ElementSize = 0;
  std::vector<unsigned char> Data;
  std::vector<unsigned char> Indicators;
};

// ColSize is 1 unless the type derives a size.
struct TColumnTypes {
  SQLSMALLINT CType = 0;
  SQLSMALLINT SqlType = 0;
  SQLSMALLINT Digits = 0;
  SQLULEN ColSize = 1;
};

// How one marker of a multi-row statement was last bound.
struct TMarkerBinding {
  // The binding last given to one marker, compared so that an unchanged marker is not bound again.
  TColumnTypes Types;
  void* Data = nullptr;
  SQLLEN BufLen = 0;
  void* Indicator = nullptr;
  bool Bound = false;
};

// Sends rows of a TDBParamArray through one prepared statement as column-wise parameter
// arrays. Rows are split into runs only where a parameter changes its C type (a number given
// as text on one row and as a number on the next), so that each row is bound as a one-row
// execute would bind it.
class TOdbcArrayBinder {
 public:
  TOdbcArrayBinder(const TOdbcApi& api, const THandle& stmt) : FApi(api), FStmt(stmt) {}

  // Splits rows [first, first + count) into runs. Each run is planned, filled, bound and executed
  // as one parameter array. A count of 0 executes nothing.
  void Execute(const TDBParamArray& rows, const std::vector<int>& markers, std::size_t first,
               std::size_t count) {
    FColumns.resize(markers.size());
    const std::size_t end = first + count;
    std::size_t at = first;
    while (at < end) {
      // PlanRun returns a point past `at`, because a run's first row always merges into the reset
      // Null classes, so the loop always advances.
      const std::size_t runEnd = PlanRun(rows, markers, at, end);
      FillRun(rows, markers, at, runEnd);
      ExecuteRun(runEnd - at);
      at = runEnd;
    }
  }

  // One execution of a statement whose markers repeat a row's markers `count` times. Every
  // marker is bound on its own, with the binding a one-row execute would give its cell, into
  // column-wise buffers whose element size only grows in steps, so that from one execution
  // to the next most markers keep their binding and are not bound again.
  void ExecuteGroups(const TDBParamArray& rows, const std::vector<int>& markers, std::size_t first,
                     std::size_t count) {
    // The marker list must be whole rows of markers. Example: 3 rows of a 4-parameter row give 12
    // markers, so width is 4, and marker r * 4 + k takes row r's cell for parameter k.
    if (count == 0 || markers.size() % count != 0 || first + count > rows.RowCount())
      throw EDBError("The statement does not repeat its parameters once per row");
    const std::size_t width = markers.size() / count;
    FColumns.resize(width);
    // Earlier bindings are kept while the marker count is the same. A different count starts every
    // marker unbound.
    if (FGroupBindings.size() != markers.size())
      FGroupBindings.assign(markers.size(), TMarkerBinding{});
    // Indicator entries are packed in the library's length width.
    const std::size_t indWidth = FApi.LenWidth == TOdbcLenWidth::Bits32 ? 4 : 8;
    for (std::size_t k = 0; k < width; ++k)
      SizeGroupColumn(rows, markers, first, count, k, indWidth);
    for (std::size_t r = 0; r < count; ++r) {
      for (std::size_t k = 0; k < width; ++k) {
        const std::size_t marker = r * width + k;
        const TDBParamArray::TCell& c =
            rows.Cell(first + r, static_cast<std::size_t>(markers[marker]));
        TArrayColumn& col = FColumns[k];
        // A column describing this one cell only, so the marker gets exactly the type a one-row
        // execute would give the cell.
        TArrayColumn cell;
        cell.Class = ClassOf(rows, c, cell.Long, cell.MaxLength);
        cell.NullType = c.DataType;
        // Row r's element of column k. SizeGroupColumn has sized the elements for the widest cell
        // of the column.
        unsigned char* data = col.Data.data() + r * col.ElementSize;
        unsigned char* ind = col.Indicators.data() + r * indWidth;
        TOdbcLen value;
        // FillCell writes the indicator into a full 8-byte TOdbcLen; only the library's width of
        // it is copied into the packed array.
        FillCell(rows, c, cell, data, value);
        std::memcpy(ind, value.Ptr(), indWidth);
        // The data and indicator addresses stay the same while the column buffers keep their size
        // and element size, so most markers skip the rebind.
        BindMarker(marker, TypesOf(cell), data, static_cast<SQLLEN>(col.ElementSize), ind);
      }
    }
    FStmt.Check(FApi.Execute(FStmt.Get()));
  }

  // The markers' bindings were replaced or reset by another way of binding.
  void ForgetGroupBindings() { FGroupBindings.clear(); }

 private:
  // Sizes column k's buffers for the widest of its cells, in steps.
  void SizeGroupColumn(const TDBParamArray& rows, const std::vector<int>& markers,
                       std::size_t first, std::size_t count, std::size_t k, std::size_t indWidth) {
    // Every element is at least 8 bytes. Text and binary lengths are bucketed with no cap, so
    // element sizes grow in power-of-two steps. Example: the widest ASCII text has 40 bytes;
    // BucketSize gives 64, ElementSizeOf 65, and the rounding 72. A 40-unit wide text gives (64 +
    // 1) * 2 = 130, rounded to 136.
    const std::size_t width = FColumns.size();
    std::size_t size = 8;
    for (std::size_t r = 0; r < count; ++r) {
      const TDBParamArray::TCell& c =
          rows.Cell(first + r, static_cast<std::size_t>(markers[r * width + k]));
      TArrayColumn cell;
      cell.Class = ClassOf(rows, c, cell.Long, cell.MaxLength);
      if (cell.Class == TArrayClass::Binary || cell.Class == TArrayClass::Char ||
          cell.Class == TArrayClass::Wide)
        cell.MaxLength = BucketSize(cell.MaxLength, SIZE_MAX);
      size = std::max(size, ElementSizeOf(cell));
    }
    // Whole 8-byte steps keep every element of a column aligned for its numbers and structs.
    size = (size + 7) / 8 * 8;
    TArrayColumn& col = FColumns[k];
    col.ElementSize = size;
    // The data buffer only grows. A smaller group reuses the larger buffer, so its address, and
    // with it the bindings, can stay the same.
    if (col.Data.size() < size * count)
      col.Data.resize(size * count);
    // Over a garbage fill, as for the column-wise arrays.
    col.Indicators.assign(indWidth * count, 0xA5);
  }

  // Binds a marker unless its binding matches the recorded one exactly.
  void BindMarker(std::size_t marker, const TColumnTypes& t, unsigned char* data, SQLLEN bufLen,
                  unsigned char* ind) {
    TMarkerBinding& b = FGroupBindings[marker];
    if (b.Bound && b.Types.CType == t.CType && b.Types.SqlType == t.SqlType &&
        b.Types.ColSize == t.ColSize && b.Types.Digits == t.Digits && b.Data == data &&
        b.BufLen == bufLen && b.Indicator == ind)
      return;
    // Cleared before the call, so a failed bind leaves the marker marked unbound and the next
    // execute binds it again.
    b.Bound = false;
    // Parameter numbers are 1-based.
    FStmt.Check(FApi.BindParameter(FStmt.Get(), static_cast<SQLUSMALLINT>(marker + 1),
                                   SQL_PARAM_INPUT, t.CType, t.SqlType, t.ColSize, t.Digits, data,
                                   bufLen, reinterpret_cast<SQLLEN*>(ind)));
    b = {t, data, bufLen, ind, true};
  }

  // Classifies a cell as the one-row Bind would bind it, and reports whether it needs a long type
  // and its length: bytes for binary and ASCII texts, UTF-16 units for wide ones.
  TArrayClass ClassOf(const TDBParamArray& rows, const TDBParamArray::TCell& c, bool& isLong,
                      std::size_t& length) {
    isLong = false;
    length = 0;
    // Null cells report Null, which merges with any class.
    if (c.IsNull)
      return TArrayClass::Null;
    switch (c.Slot) {
      case TDBParam::TSlot::Int:
        if (c.DataType == ftBoolean)
          return TArrayClass::Bit;
        // Same rule as BindInt: only values typed as integer, smallint or word and inside the
        // int32 range go as 32-bit. An ftLargeint, or an integer such as 3000000000, goes as
        // 64-bit.
        if ((c.DataType == ftInteger || c.DataType == ftSmallint || c.DataType == ftWord) &&
            c.Int >= INT32_MIN && c.Int <= INT32_MAX)
          return TArrayClass::Int32;
        return TArrayClass::Int64;
      case TDBParam::TSlot::Float:
        return TArrayClass::Double;
      case TDBParam::TSlot::DateTime:
        return c.DataType == ftDate   ? TArrayClass::Date
               : c.DataType == ftTime ? TArrayClass::Time
                                      : TArrayClass::Timestamp;
      case TDBParam::TSlot::Text:
        break;
    }
    const std::string_view text = rows.Text(c);
    if (IsBinaryType(c.DataType)) {
      SQLSMALLINT cType = 0, sqlType = 0;
      TypesFor(c.DataType, cType, sqlType);
      isLong = sqlType == SQL_LONGVARBINARY;
      length = text.size();
      return TArrayClass::Binary;
    }
    const bool large = IsTextLargeObjectType(c.DataType);
    // Only pure ASCII texts of types that are not wide stay 8-bit. Everything else is converted to
    // count its UTF-16 units.
    if (c.DataType != ftWideString && c.DataType != ftWideMemo && IsAsciiText(text)) {
      isLong = large || text.size() > kMaxVarcharBytes;
      length = text.size();
      return TArrayClass::Char;
    }
    FScratch.clear();
    AppendUtf8AsUtf16(text, FScratch);
    isLong = large || FScratch.size() > kMaxVargraphicUnits;
    length = FScratch.size();
    return TArrayClass::Wide;
  }

  // Merges a row's class into the column's; false when they cannot share one binding.
  static bool Merge(TArrayColumn& col, TArrayClass row) {
    // Merges a row's class into the column. A null row, or a row of the column's own class, always
    // fits.
    if (row == TArrayClass::Null || row == col.Class)
      return true;
    // A column that is still Null takes the row's class.
    if (col.Class == TArrayClass::Null) {
      col.Class = row;
      return true;
    }
    const auto either = [&](TArrayClass a, TArrayClass b) {
      return (col.Class == a && row == b) || (col.Class == b && row == a);
    };
    // Two integer widths share a 64-bit binding, and ASCII and wide texts share UTF-16. Any other
    // pair, for example Int32 and Double, returns false and leaves the column unchanged.
    if (either(TArrayClass::Int32, TArrayClass::Int64)) {
      col.Class = TArrayClass::Int64;
      return true;
    }
    if (either(TArrayClass::Char, TArrayClass::Wide)) {
      col.Class = TArrayClass::Wide;
      return true;
    }
    return false;
  }

  // Plans the columns for rows [first, end) and returns where the run ends.
  std::size_t PlanRun(const TDBParamArray& rows, const std::vector<int>& markers, std::size_t first,
                      std::size_t end) {
    // Resets every column for the new run. The Null type comes from the run's first row.
    for (std::size_t k = 0; k < markers.size(); ++k) {
      TArrayColumn& col = FColumns[k];
      col.Class = TArrayClass::Null;
      col.NullType = rows.Cell(first, static_cast<std::size_t>(markers[k])).DataType;
      col.Long = false;
      col.MaxLength = 0;
    }
    for (std::size_t r = first; r < end; ++r) {
      for (std::size_t k = 0; k < markers.size(); ++k) {
        bool isLong = false;
        std::size_t length = 0;
        const TArrayClass c =
            ClassOf(rows, rows.Cell(r, static_cast<std::size_t>(markers[k])), isLong, length);
        // A copy is probed first, and every marker of a row is checked before any is merged, so a
        // row joins the run whole or not at all. Example: one parameter given as Int32, then
        // Int64, then Double makes a first run of two rows bound as Int64, and the third row
        // starts the next run.
        TArrayColumn probe = {FColumns[k].Class, FColumns[k].NullType, false, 0, 0, {}, {}};
        if (!Merge(probe, c)) {
          // A row that cannot join the run starts the next one (never the run's first row:
          // every class merges into Null).
          return r;
        }
      }
      // Second pass over the same row: merges for real and keeps the largest length and any long
      // flag.
      for (std::size_t k = 0; k < markers.size(); ++k) {
        bool isLong = false;
        std::size_t length = 0;
        TArrayColumn& col = FColumns[k];
        Merge(col,
              ClassOf(rows, rows.Cell(r, static_cast<std::size_t>(markers[k])), isLong, length));
        col.Long = col.Long || isLong;
        col.MaxLength = std::max(col.MaxLength, length);
      }
    }
    return end;
  }

  // Bytes per array element. Null gets the timestamp struct's size so that any typed null has
  // room. Char adds one byte and Wide one unit for the terminator. Binary is at least 1 byte, so
  // no element is zero-sized.
  static std::size_t ElementSizeOf(const TArrayColumn& col) {
    switch (col.Class) {
      case TArrayClass::Null:
        return sizeof(SQL_TIMESTAMP_STRUCT);
      case TArrayClass::Bit:
        return 1;
      case TArrayClass::Int32:
        return sizeof(std::int32_t);
      case TArrayClass::Int64:
        return sizeof(std::int64_t);
      case TArrayClass::Double:
        return sizeof(double);
      case TArrayClass::Date:
        return sizeof(SQL_DATE_STRUCT);
      case TArrayClass::Time:
        return sizeof(SQL_TIME_STRUCT);
      case TArrayClass::Timestamp:
        return sizeof(SQL_TIMESTAMP_STRUCT);
      case TArrayClass::Binary:
        return std::max<std::size_t>(col.MaxLength, 1);
      case TArrayClass::Char:
        return col.MaxLength + 1;
      case TArrayClass::Wide:
        return (col.MaxLength + 1) * 2;
    }
    // Reached only for a value outside the enum.
    return 1;
  }

  // Copies bytes, so `at` does not need to be aligned for T.
  template <class T>
  static void Put(unsigned char* at, const T& value) {
    std::memcpy(at, &value, sizeof value);
  }

  // Writes a cell in the column's class, not its own: an Int32 value in an Int64 column is written
  // as 64-bit, and an ASCII text in a Wide column is converted. A null cell sets only the
  // indicator and leaves the data bytes as they were.
  void FillCell(const TDBParamArray& rows, const TDBParamArray::TCell& c, TArrayColumn& col,
                unsigned char* data, TOdbcLen& ind) {
    const TOdbcLenWidth width = FApi.LenWidth;
    if (c.IsNull) {
      ind.Set(SQL_NULL_DATA, width);
      return;
    }
    const TDBDateTime& v = c.DateTime;
    switch (col.Class) {
      case TArrayClass::Null:
        break;
      case TArrayClass::Bit:
        *data = c.Int ? 1 : 0;
        ind.Set(1, width);
        break;
      case TArrayClass::Int32:
        Put(data, static_cast<std::int32_t>(c.Int));
        ind.Set(sizeof(std::int32_t), width);
        break;
      case TArrayClass::Int64:
        Put(data, c.Int);
        ind.Set(sizeof(std::int64_t), width);
        break;
      case TArrayClass::Double:
        Put(data, c.Float);
        ind.Set(sizeof(double), width);
        break;
      case TArrayClass::Date:
        Put(data,
            SQL_DATE_STRUCT{static_cast<SQLSMALLINT>(v.Year), static_cast<SQLUSMALLINT>(v.Month),
                            static_cast<SQLUSMALLINT>(v.Day)});
        ind.Set(sizeof(SQL_DATE_STRUCT), width);
        break;
      case TArrayClass::Time:
        Put(data,
            SQL_TIME_STRUCT{static_cast<SQLUSMALLINT>(v.Hour), static_cast<SQLUSMALLINT>(v.Minute),
                            static_cast<SQLUSMALLINT>(v.Second)});
        ind.Set(sizeof(SQL_TIME_STRUCT), width);
        break;
      case TArrayClass::Timestamp:
        Put(data, SQL_TIMESTAMP_STRUCT{
                      static_cast<SQLSMALLINT>(v.Year), static_cast<SQLUSMALLINT>(v.Month),
                      static_cast<SQLUSMALLINT>(v.Day), static_cast<SQLUSMALLINT>(v.Hour),
                      static_cast<SQLUSMALLINT>(v.Minute), static_cast<SQLUSMALLINT>(v.Second),
                      static_cast<SQLUINTEGER>(v.Microsecond) * 1000u});
        ind.Set(sizeof(SQL_TIMESTAMP_STRUCT), width);
        break;
      case TArrayClass::Binary:
      case TArrayClass::Char: {
        const std::string_view text = rows.Text(c);
        // The element has room because MaxLength covers every row of the run. The Char terminator
        // byte is not counted in the indicator.
        std::memcpy(data, text.data(), text.size());
        if (col.Class == TArrayClass::Char)
          data[text.size()] = 0;
        ind.Set(static_cast<std::int64_t>(text.size()), width);
        break;
      }
      case TArrayClass::Wide: {
        FScratch.clear();
        AppendUtf8AsUtf16(rows.Text(c), FScratch);
        std::memcpy(data, FScratch.data(), FScratch.size() * 2);
        std::memset(data + FScratch.size() * 2, 0, 2);
        // Wide lengths are given in bytes: 5 units give 10.
        ind.Set(static_cast<std::int64_t>(FScratch.size() * 2), width);
        break;
      }
    }
  }

  // SQL types and sizes for a column class. A Null column takes them from its first row's field
  // type. Timestamps get size 26 with 6 fraction digits, dates 10 and times 8, and text sizes are
  // bucketed up to the plain-type limits.
  static TColumnTypes TypesOf(const TArrayColumn& col) {
    SQLSMALLINT cType = 0, sqlType = 0, digits = 0;
    SQLULEN colSize = 1;
    switch (col.Class) {
      case TArrayClass::Null:
        TypesFor(col.NullType, cType, sqlType);
        if (sqlType == SQL_TYPE_TIMESTAMP)
          colSize = 26, digits = 6;
        break;
      case TArrayClass::Bit:
        cType = SQL_C_BIT, sqlType = SQL_BIT;
        break;
      case TArrayClass::Int32:
        cType = SQL_C_SLONG, sqlType = SQL_INTEGER;
        break;
      case TArrayClass::Int64:
        cType = SQL_C_SBIGINT, sqlType = SQL_BIGINT;
        break;
      case TArrayClass::Double:
        cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE;
        break;
      case TArrayClass::Date:
        cType = SQL_C_TYPE_DATE, sqlType = SQL_TYPE_DATE, colSize = 10;
        break;
      case TArrayClass::Time:
        cType = SQL_C_TYPE_TIME, sqlType = SQL_TYPE_TIME, colSize = 8;
        break;
      case TArrayClass::Timestamp:
        cType = SQL_C_TYPE_TIMESTAMP, sqlType = SQL_TYPE_TIMESTAMP, colSize = 26, digits = 6;
        break;
      case TArrayClass::Binary:
        cType = SQL_C_BINARY, sqlType = col.Long ? SQL_LONGVARBINARY : SQL_VARBINARY;
        colSize = BucketSize(col.MaxLength, kMaxVarcharBytes);
        break;
      case TArrayClass::Char:
        cType = SQL_C_CHAR, sqlType = col.Long ? SQL_LONGVARCHAR : SQL_VARCHAR;
        colSize = BucketSize(col.MaxLength, kMaxVarcharBytes);
        break;
      case TArrayClass::Wide:
        cType = SQL_C_WCHAR, sqlType = col.Long ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        colSize = BucketSize(col.MaxLength, kMaxVargraphicUnits);
        break;
    }
    return {cType, sqlType, digits, colSize};
  }

  // Binds the whole column at marker k + 1. With column-wise binding, the buffer length is also
  // each element's stride, and the indicator array is in the library's width; it is cast only to
  // fit the prototype.
  void BindColumn(std::size_t k, TArrayColumn& col) {
    const TColumnTypes t = TypesOf(col);
    FStmt.Check(FApi.BindParameter(FStmt.Get(), static_cast<SQLUSMALLINT>(k + 1), SQL_PARAM_INPUT,
                                   t.CType, t.SqlType, t.ColSize, t.Digits, col.Data.data(),
                                   static_cast<SQLLEN>(col.ElementSize),
                                   reinterpret_cast<SQLLEN*>(col.Indicators.data())));
  }

  // Sizes each column for `count` rows, fills every cell, and binds the column. The bound pointers
  // refer into col.Data, so nothing may resize it before ExecuteRun.
  void FillRun(const TDBParamArray& rows, const std::vector<int>& markers, std::size_t first,
               std::size_t end) {
    const std::size_t count = end - first;
    const std::size_t indWidth = FApi.LenWidth == TOdbcLenWidth::Bits32 ? 4 : 8;
    for (std::size_t k = 0; k < markers.size(); ++k) {
      TArrayColumn& col = FColumns[k];
      col.ElementSize = ElementSizeOf(col);
      col.Data.resize(col.ElementSize * count);
      // Indicators packed in the library's width over a garbage fill, so that a library
      // reading another width than it was loaded with gets wild lengths, not lucky zeros.
      col.Indicators.assign(indWidth * count, 0xA5);
      for (std::size_t r = 0; r < count; ++r) {
        TOdbcLen ind;
        FillCell(rows, rows.Cell(first + r, static_cast<std::size_t>(markers[k])), col,
                 col.Data.data() + r * col.ElementSize, ind);
        std::memcpy(col.Indicators.data() + r * indWidth, ind.Ptr(), indWidth);
      }
      BindColumn(k, col);
    }
  }

  // The value goes in the pointer argument, so the length argument is 0.
  void SetAttr(SQLINTEGER attr, SQLPOINTER value) {
    FStmt.Check(FApi.SetStmtAttr(FStmt.Get(), attr, value, 0));
  }

  // Executes the bound run as one parameter array with `count` rows. Each row's status is
  // prefilled as unused, and the processed count is poisoned before the driver writes it.
  void ExecuteRun(std::size_t count) {
    FStatuses.assign(count, SQL_PARAM_UNUSED);
    TOdbcLen processed;
    processed.Poison();
    // Column-wise: each parameter's array was bound in BindColumn, with its element size as the
    // stride.
    SetAttr(SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN));
    SetAttr(SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(count));
    SetAttr(SQL_ATTR_PARAM_STATUS_PTR, FStatuses.data());
    SetAttr(SQL_ATTR_PARAMS_PROCESSED_PTR, processed.UPtr());
    // Back to one row whatever happens, after the diagnostics are read.
    struct TOneRow {
      TOdbcArrayBinder& B;
      // Runs on return and on throw, after RaiseOdbc has read the diagnostics, because the
      // exception is built before unwinding starts. It drops the status and processed pointers;
      // `processed` is a local that is destroyed right after this object. SQL_RESET_PARAMS unbinds
      // every marker, which is why callers mark their own bindings as lost. Return codes are
      // ignored, so a destructor never throws.
      ~TOneRow() {
        B.FApi.SetStmtAttr(B.FStmt.Get(), SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(1),
                           0);
        B.FApi.SetStmtAttr(B.FStmt.Get(), SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
        B.FApi.SetStmtAttr(B.FStmt.Get(), SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
        B.FApi.FreeStmt(B.FStmt.Get(), SQL_RESET_PARAMS);
      }
    } oneRow{*this};
    const SQLRETURN rc = FApi.Execute(FStmt.Get());
    FStmt.Check(rc);
    // Execute can report success while single rows failed. Any row whose status is SQL_PARAM_ERROR
    // raises one general error.
    for (const SQLUSMALLINT status : FStatuses)
      if (status == SQL_PARAM_ERROR)
        throw EDBError("A row of the parameter array failed");
  }

  const TOdbcApi& FApi;
  const THandle& FStmt;
  std::vector<TArrayColumn> FColumns;
  std::vector<SQLUSMALLINT> FStatuses;
  std::vector<TMarkerBinding> FGroupBindings;
  std::u16string FScratch;
};

// The statement handles of one connection, so that another thread can cancel the one that
// runs. A handle is in the set from its allocation until just before it is freed.
class TLiveStatements {
 public:
  // Called right after the handle is allocated.
  void Add(SQLHSTMT stmt) {
    std::lock_guard lock(FMutex);
    FHandles.insert(stmt);
  }
  // Called before the handle is freed, under the same lock as CancelAll.
  void Remove(SQLHSTMT stmt) {
    std::lock_guard lock(FMutex);
    FHandles.erase(stmt);
  }
  // SQLCancel on a handle that runs nothing has no effect for an ODBC 3 application.
  void CancelAll(const TOdbcApi& api) {
    // A library without SQLCancel makes Interrupt do nothing.
    if (!api.Cancel)
      return;
    // The lock is held across every cancel, so no statement can leave the set and be freed in the
    // middle of CancelAll.
    std::lock_guard lock(FMutex);
    for (SQLHSTMT stmt : FHandles)
      api.Cancel(stmt);
  }

 private:
  std::mutex FMutex;
  std::set<SQLHSTMT> FHandles;
};

class TOdbcStatement : public TDBDriverStatement {
 public:
  // Allocates the statement under the connection and registers it. The connection and its live set
  // must outlive the statement.
  TOdbcStatement(const TOdbcApi& api, SQLHDBC dbc, TLiveStatements& live)
      : FApi(api), FStmt(api, SQL_HANDLE_STMT, dbc), FReader(api, FStmt), FLive(live) {
    FLive.Add(FStmt.Get());
  }
  // The destructor body runs before members are destroyed, so the handle leaves the live set
  // before THandle frees it.
  ~TOdbcStatement() override { FLive.Remove(FStmt.Get()); }

  // Prepares the UTF-16 text of the SQL. MarkerParams maps each `?` marker to an index in the
  // parameter list, and a parameter can appear more than once. The fresh slots start unbound.
  void Prepare(const TParsedSql& sql) override {
    const std::u16string text = Utf8ToUtf16(sql.Sql);
    // The prototype takes a non-const pointer.
    FStmt.Check(FApi.PrepareW(FStmt.Get(), const_cast<SQLWCHAR*>(W(text)), SQL_NTS));
    FMarkerParams = sql.MarkerParams;
    FSlots = std::vector<TParamSlot>(FMarkerParams.size());
  }

  // Binds each marker from the parameter it maps to, executes, and returns whether a result set
  // exists. The group bindings are forgotten because Bind now replaces those markers' bindings.
  bool Execute(const std::vector<TDBParam>& params) override {
    if (FArrays)
      FArrays->ForgetGroupBindings();
    for (std::size_t k = 0; k < FSlots.size(); ++k)
      Bind(k, params[static_cast<std::size_t>(FMarkerParams[k])]);
    const SQLRETURN rc = FApi.Execute(FStmt.Get());
    FStmt.Check(rc);
    SQLSMALLINT columns = 0;
    FStmt.Check(FApi.NumResultCols(FStmt.Get(), &columns));
    return columns > 0;
  }

  void ExecuteArray(const TDBParamArray& rows, std::size_t first, std::size_t count) override {
    if (!FApi.SetStmtAttr)
      TDBDriverStatement::ExecuteArray(rows, first, count);
    // The one-row bindings are reset by the array's; they are made again at the next
    // Execute.
    for (TParamSlot& slot : FSlots)
      slot.Bound = false;
    // Created on first use and kept, so its column buffers are reused by later arrays.
    if (!FArrays)
      FArrays = std::make_unique<TOdbcArrayBinder>(FApi, FStmt);
    // The array's bindings are reset after it runs.
    FArrays->ForgetGroupBindings();
    FArrays->Execute(rows, FMarkerParams, first, count);
  }

  // Executes statements whose markers repeat one row per group. The one-row slots are marked
  // unbound, since BindMarker rebinds the same marker numbers. Group bindings are kept, so
  // consecutive groups skip unchanged markers.
  void ExecuteRowGroups(const TDBParamArray& rows, std::size_t first, std::size_t count) override {
    for (TParamSlot& slot : FSlots)
      slot.Bound = false;
    if (!FArrays)
      FArrays = std::make_unique<TOdbcArrayBinder>(FApi, FStmt);
    FArrays->ExecuteGroups(rows, FMarkerParams, first, count);
  }

  // Read in the library's width.
  std::int64_t RowsAffected() override {
    TOdbcLen count;
    count.Poison();
    FStmt.Check(FApi.RowCount(FStmt.Get(), count.Ptr()));
    return count.Get(FApi.LenWidth);
  }

  // Describes each result column and records how Fetch reads it, in column order. The name buffer
  // holds 256 units and its length is clamped as in RaiseOdbc. Decimal types pass 0 for the length
  // and then the column size and digits, so DECIMAL(10,2) gives ftBCD, 0, 10, 2. Other types pass
  // the size first.
  std::vector<TDBField> DescribeFields() override {
    SQLSMALLINT columns = 0;
    FStmt.Check(FApi.NumResultCols(FStmt.Get(), &columns));
    std::vector<TDBField> fields;
    FFetchAs.clear();
    for (SQLUSMALLINT col = 1; col <= columns; ++col) {
      std::u16string name(256, u'\0');
      SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
      TOdbcLen size;
      size.Poison();
      FStmt.Check(FApi.DescribeColW(FStmt.Get(), col, WMut(name),
                                    static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType,
                                    size.UPtr(), &digits, &nullable));
      nameLength =
          std::clamp<SQLSMALLINT>(nameLength, 0, static_cast<SQLSMALLINT>(name.size() - 1));
      // The size comes through the unsigned pointer, but is read in the library's width.
      const std::int64_t columnSize = size.Get(FApi.LenWidth);
      const TFieldType type = OdbcFieldType(sqlType, columnSize);
      const bool numeric = type == ftBCD || type == ftFMTBcd;
      // Clipped into [0, 2^30] so that very large object sizes fit in an int.
      const int clipped = static_cast<int>(std::clamp<std::int64_t>(columnSize, 0, 1 << 30));
      fields.emplace_back(Utf16ToUtf8(std::u16string_view(name.data(), nameLength)), type,
                          numeric ? 0 : clipped, numeric ? clipped : 0, numeric ? digits : 0);
      FFetchAs.push_back(FetchAsFor(sqlType));
    }
    return fields;
  }

  // After each fetch, every described column is read in ascending order. Columns beyond either
  // list are left unread.
  bool Fetch(std::vector<TDBField>& fields) override {
    const SQLRETURN rc = FApi.Fetch(FStmt.Get());
    if (rc == SQL_NO_DATA)
      return false;
    FStmt.Check(rc);
    for (std::size_t i = 0; i < fields.size() && i < FFetchAs.size(); ++i)
      ReadValue(static_cast<SQLUSMALLINT>(i + 1), FFetchAs[i], fields[i]);
    return true;
  }

  // Closes the open result set but keeps the prepared statement. The return code is ignored.
  void CloseCursor() override { FApi.FreeStmt(FStmt.Get(), SQL_CLOSE); }

 private:
  // Stores one column of the current row in `field`. Numbers, bits and dates are formatted as
  // text. Dates and times are all fetched as timestamp structs, and fractions go from nanoseconds
  // to microseconds: 123456789 gives 123456. Text and binary are read straight into the field's
  // buffer.
  void ReadValue(SQLUSMALLINT col, TFetchAs how, TDBField& field) {
    bool present = true;
    switch (how) {
      case TFetchAs::Int: {
        std::int64_t v = 0;
        // Assignment inside the condition: `present` records a null for the check after the
        // switch.
        if ((present = FReader.ReadFixed(col, SQL_C_SBIGINT, &v, sizeof v)))
          field.SetValue(IntText(v));
        break;
      }
      case TFetchAs::Double: {
        double v = 0;
        if ((present = FReader.ReadFixed(col, SQL_C_DOUBLE, &v, sizeof v)))
          field.SetValue(FormatDBFloat(v));
        break;
      }
      case TFetchAs::Bit: {
        unsigned char v = 0;
        if ((present = FReader.ReadFixed(col, SQL_C_BIT, &v, sizeof v)))
          field.SetValue(v ? "1" : "0");
        break;
      }
      case TFetchAs::Date:
      case TFetchAs::Time:
      case TFetchAs::Timestamp: {
        SQL_TIMESTAMP_STRUCT ts{};
        if ((present = FReader.ReadFixed(col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts))) {
          const TDBDateTime v{ts.year,
                              ts.month,
                              ts.day,
                              ts.hour,
                              ts.minute,
                              ts.second,
                              static_cast<int>(ts.fraction / 1000)};
          field.SetValue(how == TFetchAs::Date   ? FormatDBDate(v)
                         : how == TFetchAs::Time ? FormatDBTime(v)
                                                 : FormatDBDateTime(v));
        }
        break;
      }
      case TFetchAs::Binary: {
        std::string& buffer = field.ValueBuffer();
        present = FReader.ReadBinary(col, buffer);
        break;
      }
      case TFetchAs::Text: {
        std::string& buffer = field.ValueBuffer();
        present = FReader.ReadText(col, buffer);
        break;
      }
    }
    if (!present)
      field.SetNull();
  }

  // Works out the binding for marker k and sets the slot's indicator every time, because the
  // driver reads it at execute. A null gets its type's size and digits, points at I64, and uses
  // SQL_NULL_DATA. The indicator address never changes, so it is not compared.
  void Bind(std::size_t k, const TDBParam& p) {
    TParamSlot& s = FSlots[k];
    const TOdbcLenWidth width = FApi.LenWidth;
    TBinding b{};
    TypesFor(p.DataType(), b.CType, b.SqlType);
    b.ColSize = 1;
    if (p.IsNull()) {
      if (b.SqlType == SQL_TYPE_TIMESTAMP)
        b.ColSize = 26, b.Digits = 6;
      b.Ptr = &s.I64;
      s.Ind.Set(SQL_NULL_DATA, width);
    } else {
      switch (p.Slot()) {
        case TDBParam::TSlot::Int:
          BindInt(s, p, b);
          break;
        case TDBParam::TSlot::Float:
          s.D = p.FloatValue();
          b.CType = SQL_C_DOUBLE, b.SqlType = SQL_DOUBLE, b.Ptr = &s.D;
          s.Ind.Set(sizeof s.D, width);
          break;
        case TDBParam::TSlot::DateTime:
          BindDateTime(s, p, b);
          break;
        case TDBParam::TSlot::Text:
          BindText(s, p, b);
          break;
      }
    }
    // Unchanged binding: the driver already reads the slot's current values through the same
    // pointers.
    if (s.Bound && s.CType == b.CType && s.SqlType == b.SqlType && s.ColSize == b.ColSize &&
        s.Digits == b.Digits && s.Ptr == b.Ptr && s.BufLen == b.BufLen)
      return;
    FStmt.Check(FApi.BindParameter(FStmt.Get(), static_cast<SQLUSMALLINT>(k + 1), SQL_PARAM_INPUT,
                                   b.CType, b.SqlType, b.ColSize, b.Digits, b.Ptr, b.BufLen,
                                   s.Ind.Ptr()));
    s.Bound = true;
    s.CType = b.CType, s.SqlType = b.SqlType, s.ColSize = b.ColSize, s.Digits = b.Digits;
    s.Ptr = b.Ptr, s.BufLen = b.BufLen;
  }

  // Booleans go as one bit. Values typed as integer, smallint or word within the int32 range go as
  // 32-bit, and all others as 64-bit.
  void BindInt(TParamSlot& s, const TDBParam& p, TBinding& b) {
    const TOdbcLenWidth width = FApi.LenWidth;
    const TFieldType type = p.DataType();
    if (type == ftBoolean) {
      s.Bit = p.IntValue() ? 1 : 0;
      b.CType = SQL_C_BIT, b.SqlType = SQL_BIT, b.Ptr = &s.Bit;
      s.Ind.Set(sizeof s.Bit, width);
    } else if ((type == ftInteger || type == ftSmallint || type == ftWord) &&
               p.IntValue() >= INT32_MIN && p.IntValue() <= INT32_MAX) {
      s.I32 = static_cast<std::int32_t>(p.IntValue());
      b.CType = SQL_C_SLONG, b.SqlType = SQL_INTEGER, b.Ptr = &s.I32;
      s.Ind.Set(sizeof s.I32, width);
    } else {
      s.I64 = p.IntValue();
      b.CType = SQL_C_SBIGINT, b.SqlType = SQL_BIGINT, b.Ptr = &s.I64;
      s.Ind.Set(sizeof s.I64, width);
    }
  }

  // Any type other than date or time is bound as a timestamp.
  void BindDateTime(TParamSlot& s, const TDBParam& p, TBinding& b) {
    const TOdbcLenWidth width = FApi.LenWidth;
    const TDBDateTime& v = p.DateTimeValue();
    if (p.DataType() == ftDate) {
      s.Date = {static_cast<SQLSMALLINT>(v.Year), static_cast<SQLUSMALLINT>(v.Month),
                static_cast<SQLUSMALLINT>(v.Day)};
      b.CType = SQL_C_TYPE_DATE, b.SqlType = SQL_TYPE_DATE, b.ColSize = 10, b.Ptr = &s.Date;
      s.Ind.Set(sizeof s.Date, width);
    } else if (p.DataType() == ftTime) {
      s.Time = {static_cast<SQLUSMALLINT>(v.Hour), static_cast<SQLUSMALLINT>(v.Minute),
                static_cast<SQLUSMALLINT>(v.Second)};
      b.CType = SQL_C_TYPE_TIME, b.SqlType = SQL_TYPE_TIME, b.ColSize = 8, b.Ptr = &s.Time;
      s.Ind.Set(sizeof s.Time, width);
    } else {
      s.Ts = {static_cast<SQLSMALLINT>(v.Year),
              static_cast<SQLUSMALLINT>(v.Month),
              static_cast<SQLUSMALLINT>(v.Day),
              static_cast<SQLUSMALLINT>(v.Hour),
              static_cast<SQLUSMALLINT>(v.Minute),
              static_cast<SQLUSMALLINT>(v.Second),
              static_cast<SQLUINTEGER>(v.Microsecond) * 1000u};
      b.CType = SQL_C_TYPE_TIMESTAMP, b.SqlType = SQL_TYPE_TIMESTAMP, b.ColSize = 26;
      b.Digits = 6, b.Ptr = &s.Ts;
      s.Ind.Set(sizeof s.Ts, width);
    }
  }

  // Binds texts and binary values. Binary values and ASCII texts bind the parameter's own string
  // buffer, so that string must stay unchanged until the execute that follows. A reallocated
  // string changes the pointer and forces a rebind.
  void BindText(TParamSlot& s, const TDBParam& p, TBinding& b) {
    const TOdbcLenWidth width = FApi.LenWidth;
    const std::string& text = p.TextValue();
    const TFieldType type = p.DataType();
    if (IsBinaryType(type)) {
      b.Ptr = const_cast<char*>(text.data());
      b.ColSize = BucketSize(text.size(), kMaxVarcharBytes);
      // The buffer length is the string's capacity, its allocated room.
      b.BufLen = static_cast<SQLLEN>(text.capacity());
      s.Ind.Set(static_cast<std::int64_t>(text.size()), width);
      return;
    }
    // Decimal texts of at most kMaxDecimalText characters are bound by their digits. Longer ones
    // fall through to ordinary text.
    if ((type == ftBCD || type == ftFMTBcd) && text.size() <= kMaxDecimalText) {
      BindDecimalText(s, text, b);
      return;
    }
    const bool large = IsTextLargeObjectType(type);
    // 8-bit texts go as they are only when plain ASCII: every driver reads those the same,
    // whatever its idea of the client's code page.
    if (type != ftWideString && type != ftWideMemo && IsAsciiText(text)) {
      b.CType = SQL_C_CHAR;
      // The long type is used for large-object field types and for texts over 32672 bytes.
      b.SqlType = (large || text.size() > kMaxVarcharBytes) ? SQL_LONGVARCHAR : SQL_VARCHAR;
      b.Ptr = const_cast<char*>(text.data());
      b.ColSize = BucketSize(text.size(), kMaxVarcharBytes);
      b.BufLen = static_cast<SQLLEN>(text.capacity() + 1);
      s.Ind.Set(static_cast<std::int64_t>(text.size()), width);
      return;
    }
    s.Wide.clear();
    AppendUtf8AsUtf16(text, s.Wide);
    b.CType = SQL_C_WCHAR;
    // The long type is used for large-object field types and for texts over 16336 units.
    b.SqlType = (large || s.Wide.size() > kMaxVargraphicUnits) ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    b.Ptr = s.Wide.data();
    b.ColSize = BucketSize(s.Wide.size(), kMaxVargraphicUnits);
    // Room for the terminator, in bytes.
    b.BufLen = static_cast<SQLLEN>((s.Wide.capacity() + 1) * 2);
    s.Ind.Set(static_cast<std::int64_t>(s.Wide.size() * 2), width);
  }

  // A plain decimal text ("-1234.56") as SQL_DECIMAL of its own precision and scale, so that
  // the driver converts no digit away; a number wider than DB2's 31 digits goes as text for
  // the server to read (a DECFLOAT column takes 34).
  void BindDecimalText(TParamSlot& s, const std::string& text, TBinding& b) {
    // Counts every digit, and the digits after the point as the scale. "-1234.56" gives
    // DECIMAL(6,2), and "0.5" gives DECIMAL(2,1). A text without digits gets size 1. At 32 or more
    // digits the text is bound as VARCHAR of its own length with no scale.
    std::size_t digits = 0, scale = 0;
    const std::size_t point = text.find('.');
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] >= '0' && text[i] <= '9') {
        ++digits;
        if (point != std::string::npos && i > point)
          ++scale;
      }
    }
    b.CType = SQL_C_CHAR;
    b.SqlType = digits <= 31 ? SQL_DECIMAL : SQL_VARCHAR;
    b.ColSize = static_cast<SQLULEN>(digits <= 31 ? std::max<std::size_t>(digits, 1) : text.size());
    b.Digits = static_cast<SQLSMALLINT>(digits <= 31 ? scale : 0);
    b.Ptr = const_cast<char*>(text.data());
    b.BufLen = static_cast<SQLLEN>(text.capacity() + 1);
    s.Ind.Set(static_cast<std::int64_t>(text.size()), FApi.LenWidth);
  }

  static constexpr std::size_t kMaxDecimalText = 200;

  // Declaration order matters: FStmt is built before FReader, and destroyed after it and after
  // FArrays, both of which refer to it.
  const TOdbcApi& FApi;
  THandle FStmt;
  TOdbcReader FReader;
  std::vector<int> FMarkerParams;
  std::vector<TParamSlot> FSlots;
  std::vector<TFetchAs> FFetchAs;
  std::unique_ptr<TOdbcArrayBinder> FArrays;
  TLiveStatements& FLive;
};

class TOdbcConnection : public TDBDriverConnection {
 public:
  // Allocates the environment, declares ODBC 3 behaviour before allocating the connection, and
  // connects with no window and no prompting; the completed connection string is not used. The
  // escape read here is used for every catalog pattern.
  TOdbcConnection(const TOdbcApi& api, const std::string& connectionString)
      : FApi(api), FEnv(api, SQL_HANDLE_ENV, SQL_NULL_HANDLE) {
    FEnv.Check(api.SetEnvAttr(FEnv.Get(), SQL_ATTR_ODBC_VERSION,
                              reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    FDbc = std::make_unique<THandle>(api, SQL_HANDLE_DBC, FEnv.Get());
    std::u16string in = Utf8ToUtf16(connectionString);
    std::u16string out(1024, u'\0');
    SQLSMALLINT outLength = 0;
    FDbc->Check(api.DriverConnectW(FDbc->Get(), nullptr, WMut(in), SQL_NTS, WMut(out),
                                   static_cast<SQLSMALLINT>(out.size()), &outLength,
                                   SQL_DRIVER_NOPROMPT));
    // Set only once the connect has succeeded, so the destructor disconnects only a connected
    // handle.
    FConnected = true;
    FEscape = InfoText(SQL_SEARCH_PATTERN_ESCAPE);
    FRunsArraysRowByRow = ReadRunsArraysRowByRow();
  }

  // Disconnects before the members go. FDbc is declared after FEnv, so the connection is freed
  // before its environment.
  ~TOdbcConnection() override {
    if (FConnected)
      FApi.Disconnect(FDbc->Get());
  }

  TParamMarkerStyle MarkerStyle() const override { return TParamMarkerStyle::Question; }
  std::string ServerVersion() override { return InfoText(SQL_DBMS_VER); }

  // Transactions are explicit spans: autocommit is off from StartTransaction until EndTransaction
  // turns it back on.
  void StartTransaction() override { SetAutoCommit(false); }
  void Commit() override { EndTransaction(SQL_COMMIT); }
  void Rollback() override { EndTransaction(SQL_ROLLBACK); }

  // Returns false when the library cannot be asked or the query fails.
  bool IsConnectionDead() override {
    if (!FApi.GetConnectAttr)
      return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN rc =
        FApi.GetConnectAttr(FDbc->Get(), SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr);
    return Succeeded(rc) && dead == SQL_CD_TRUE;
  }

  // Statements get the raw connection handle and the live set, so they must not outlive this
  // connection.
  std::unique_ptr<TDBDriverStatement> CreateStatement() override {
    return std::make_unique<TOdbcStatement>(FApi, FDbc->Get(), FLive);
  }

  void Interrupt() override { FLive.CancelAll(FApi); }

  // Parameter arrays need SQLSetStmtAttr.
  bool SupportsParamArrays() const override { return FApi.SetStmtAttr != nullptr; }
  bool RunsArraysRowByRow() const override { return FRunsArraysRowByRow; }

  TDBMetaRows GetMetaData(std::string_view kind, const TNameValueList& r) override;

 private:
  // Reads a text info item. The returned length is in bytes: 20 gives 10 units, and the unit count
  // is capped at 511, inside the 512-unit buffer.
  std::string InfoText(SQLUSMALLINT info) {
    std::u16string buffer(512, u'\0');
    SQLSMALLINT length = 0;
    FDbc->Check(FApi.GetInfoW(FDbc->Get(), info, buffer.data(),
                              static_cast<SQLSMALLINT>(buffer.size() * 2), &length));
    const std::size_t units =
        std::min<std::size_t>(std::max<SQLSMALLINT>(length, 0) / 2, buffer.size() - 1);
    return Utf16ToUtf8(std::u16string_view(buffer.data(), units));
  }

  // psqlODBC turns an array into one statement per row, each parsed and planned by the
  // server. A driver that does not tell its name is taken to send arrays whole.
  bool ReadRunsArraysRowByRow() {
    try {
      return StartsText("psqlodbc", InfoText(SQL_DRIVER_NAME));
    } catch (const EDBError&) {
      return false;
    }
  }

  // ODBC passes integer attribute values in the pointer argument.
  void SetAutoCommit(bool on) {
    FDbc->Check(FApi.SetConnectAttr(FDbc->Get(), SQL_ATTR_AUTOCOMMIT,
                                    reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(
                                        on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                                    SQL_IS_UINTEGER));
  }

  // Ends the transaction and goes back to autocommit, even for a rollback.
  void EndTransaction(SQLSMALLINT completion) {
    FDbc->Check(FApi.EndTran(SQL_HANDLE_DBC, FDbc->Get(), completion));
    SetAutoCommit(true);
  }

  // A pattern argument that matches the name exactly: "_" and "%" escaped.
  std::u16string Pattern(const std::string& name) const {
    // An empty escape leaves the name as a raw pattern.
    return Utf8ToUtf16(CatalogSearchPattern(name, FEscape));
  }
  // Whether a catalog row's name is one the restriction `name` asked for.
  bool IsAskedName(const std::string& name, const std::optional<std::string>& found) const {
    // Empty restrictions accept every row. A name containing the escape string gives a wider
    // pattern, so those rows must match the name exactly.
    return name.empty() || !CatalogPatternIsWider(name, FEscape) || found == name;
  }

  void ReadTables(const TNameValueList& r, TDBMetaRows& out);
  void ReadColumns(const TNameValueList& r, TDBMetaRows& out);
  void ReadStatistics(const std::string& schema, const std::string& table, const std::string& index,
                      bool columns, TDBMetaRows& out);

  const TOdbcApi& FApi;
  // Before the handles, so it outlives them.
  TLiveStatements FLive;
  THandle FEnv;
  std::unique_ptr<THandle> FDbc;
  bool FConnected = false;
  bool FRunsArraysRowByRow = false;
  std::string FEscape;
};

// Pointer and length for an optional catalog argument: null when empty.
struct TCatalogArg {
  // Empty values are passed as a null pointer with length 0, which a catalog function takes as no
  // restriction.
  explicit TCatalogArg(std::u16string value) : Value(std::move(value)) {}
  SQLWCHAR* Ptr() { return Value.empty() ? nullptr : WMut(Value); }
  SQLSMALLINT Length() const { return Value.empty() ? 0 : SQL_NTS; }
  std::u16string Value;
};

// Lists tables through SQLTables, with "TABLE,VIEW" when no type is asked for and the type list
// upper-cased. It keeps the first four result columns: catalog, schema, name and type.
void TOdbcConnection::ReadTables(const TNameValueList& r, TDBMetaRows& out) {
  THandle stmt(FApi, SQL_HANDLE_STMT, FDbc->Get());
  TCatalogArg schema(Pattern(r.Value("TABLE_SCHEMA")));
  TCatalogArg table(Pattern(r.Value("TABLE_NAME")));
  std::string typeText = r.Value("TABLE_TYPE");
  if (typeText.empty())
    typeText = "TABLE,VIEW";
  TCatalogArg type(Utf8ToUtf16(UpperCase(typeText)));
  stmt.Check(FApi.TablesW(stmt.Get(), nullptr, 0, schema.Ptr(), schema.Length(), table.Ptr(),
                          table.Length(), type.Ptr(), type.Length()));
  TOdbcReader reader(FApi, stmt);
  while (true) {
    const SQLRETURN rc = FApi.Fetch(stmt.Get());
    if (rc == SQL_NO_DATA)
      break;
    stmt.Check(rc);
    auto catalog = reader.Text(1);
    auto schemaName = reader.Text(2);
    auto tableName = reader.Text(3);
    auto tableType = reader.Text(4);
    // Drops rows that the wider pattern matched but the exact name does not.
    if (!IsAskedName(r.Value("TABLE_SCHEMA"), schemaName) ||
        !IsAskedName(r.Value("TABLE_NAME"), tableName))
      continue;
    out.Rows.push_back({catalog, schemaName, tableName, tableType});
  }
}

// Lists columns through SQLColumns, reading the standard result positions: data type 5, type name
// 6, size 7, digits 9, nullability 11, default 13 and ordinal position 17. Decimal types report
// size and digits as precision and scale; other types report the size as length. Unknown
// nullability counts as nullable.
void TOdbcConnection::ReadColumns(const TNameValueList& r, TDBMetaRows& out) {
  THandle stmt(FApi, SQL_HANDLE_STMT, FDbc->Get());
  TCatalogArg schema(Pattern(r.Value("TABLE_SCHEMA")));
  TCatalogArg table(Pattern(r.Value("TABLE_NAME")));
  TCatalogArg column(Pattern(r.Value("COLUMN_NAME")));
  stmt.Check(FApi.ColumnsW(stmt.Get(), nullptr, 0, schema.Ptr(), schema.Length(), table.Ptr(),
                           table.Length(), column.Ptr(), column.Length()));
  TOdbcReader reader(FApi, stmt);
  auto text = [](const std::optional<std::int64_t>& v) -> std::optional<std::string> {
    if (!v)
      return std::nullopt;
    return IntText(*v);
  };
  while (true) {
    const SQLRETURN rc = FApi.Fetch(stmt.Get());
    if (rc == SQL_NO_DATA)
      break;
    stmt.Check(rc);
    // Columns are read in ascending order, as some drivers require for SQLGetData.
    auto catalog = reader.Text(1);
    auto schemaName = reader.Text(2);
    auto tableName = reader.Text(3);
    auto columnName = reader.Text(4);
    const auto dataType = reader.Int(5);
    auto typeName = reader.Text(6);
    const auto columnSize = reader.Int(7);
    const auto digits = reader.Int(9);
    const auto nullable = reader.Int(11);
    auto defaultValue = reader.Text(13);
    const auto position = reader.Int(17);
    if (!IsAskedName(r.Value("TABLE_SCHEMA"), schemaName) ||
        !IsAskedName(r.Value("TABLE_NAME"), tableName) ||
        !IsAskedName(r.Value("COLUMN_NAME"), columnName))
      continue;
    // A missing data type reads as 0, which is not numeric.
    const int sqlType = static_cast<int>(dataType.value_or(0));
    const bool numeric =
        sqlType == SQL_DECIMAL || sqlType == SQL_NUMERIC || sqlType == kSqlDecFloat;
    out.Rows.push_back({catalog, schemaName, tableName, columnName, text(position), typeName,
                        numeric ? std::nullopt : text(columnSize),
                        numeric ? text(columnSize) : std::nullopt,
                        numeric ? text(digits.value_or(0)) : std::nullopt,
                        nullable.value_or(SQL_NULLABLE) == SQL_NO_NULLS ? "0" : "1", defaultValue});
  }
}

// Lists the indexes, or the index columns, of one table through SQLStatistics with all indexes and
// quick statistics.
void TOdbcConnection::ReadStatistics(const std::string& schemaName, const std::string& tableName,
                                     const std::string& index, bool columns, TDBMetaRows& out) {
  THandle stmt(FApi, SQL_HANDLE_STMT, FDbc->Get());
  // SQLStatistics takes plain names, not patterns.
  TCatalogArg schema(Utf8ToUtf16(schemaName));
  TCatalogArg table(Utf8ToUtf16(tableName));
  stmt.Check(FApi.StatisticsW(stmt.Get(), nullptr, 0, schema.Ptr(), schema.Length(), table.Ptr(),
                              table.Length(), SQL_INDEX_ALL, SQL_QUICK));
  TOdbcReader reader(FApi, stmt);
  // Index names already reported when `columns` is false, so each index gives one row.
  std::vector<std::string> seen;
  while (true) {
    const SQLRETURN rc = FApi.Fetch(stmt.Get());
    if (rc == SQL_NO_DATA)
      break;
    stmt.Check(rc);
    auto catalog = reader.Text(1);
    auto schemaText = reader.Text(2);
    auto tableText = reader.Text(3);
    const auto nonUnique = reader.Int(4);
    auto qualifier = reader.Text(5);
    auto indexName = reader.Text(6);
    const auto type = reader.Int(7);
    // Table-statistics rows and rows without an index name describe no index.
    if (type.value_or(SQL_TABLE_STAT) == SQL_TABLE_STAT || !indexName)
      continue;
    if (!index.empty() && *indexName != index)
      continue;
    if (!columns) {
      if (std::find(seen.begin(), seen.end(), *indexName) != seen.end())
        continue;
      seen.push_back(*indexName);
      // NON_UNIQUE 0 reports the index as unique ("1"); a missing value counts as not unique.
      out.Rows.push_back({catalog, schemaText, tableText, catalog, qualifier, indexName,
                          nonUnique.value_or(1) == 0 ? "1" : "0"});
      continue;
    }
    // Read only for index-column rows, still after the lower-numbered columns.
    const auto position = reader.Int(8);
    auto columnName = reader.Text(9);
    auto order = reader.Text(10);
    out.Rows.push_back({catalog, schemaText, tableText, catalog, qualifier, indexName, columnName,
                        position ? std::optional<std::string>(IntText(*position)) : std::nullopt,
                        order});
  }
}

// Answers "Tables" and "Columns" from their catalog functions. Any other kind is an index query,
// and "IndexColumns" gives one row per index column instead of one per index. Kind names are
// compared with SameText.
TDBMetaRows TOdbcConnection::GetMetaData(std::string_view kind, const TNameValueList& r) {
  TDBMetaRows out;
  if (SameText(kind, "Tables")) {
    out.Columns = metadata::TablesColumns();
    ReadTables(r, out);
  } else if (SameText(kind, "Columns")) {
    out.Columns = metadata::ColumnsColumns();
    ReadColumns(r, out);
  } else {
    const bool columns = SameText(kind, "IndexColumns");
    out.Columns = columns ? metadata::IndexColumnsColumns() : metadata::IndexesColumns();
    const std::string index = r.Value("INDEX_NAME");
    if (!r.Value("TABLE_NAME").empty()) {
      ReadStatistics(r.Value("TABLE_SCHEMA"), r.Value("TABLE_NAME"), index, columns, out);
    } else {
      // SQLStatistics needs a table: ask it for every table that the restrictions allow.
      TDBMetaRows tables;
      TNameValueList tableRestrictions;
      tableRestrictions.SetValue("TABLE_SCHEMA", r.Value("TABLE_SCHEMA"));
      tableRestrictions.SetValue("TABLE_TYPE", "TABLE");
      ReadTables(tableRestrictions, tables);
      for (const auto& row : tables.Rows)
        ReadStatistics(row[1].value_or(""), row[2].value_or(""), index, columns, out);
    }
  }
  return out;
}

// Wraps a value in braces when it contains ';', '{' or '}', or starts or ends with a space, and
// doubles each '}' inside. "a;b}" becomes "{a;b}}}". Empty values stay empty.
std::string QuoteConnectionValue(const std::string& value) {
  const bool plain = value.find_first_of(";{}") == std::string::npos &&
                     (value.empty() || (value.front() != ' ' && value.back() != ' '));
  if (plain)
    return value;
  return "{" + ReplaceAll(value, "}", "}}") + "}";
}

}  // namespace

// Escapes '_' and '%' in a name so that it matches literally. An occurrence of the escape string
// itself becomes one '_' per character, which matches any character there. With escape "\", "A_B"
// gives "A\_B" and "A\B" gives "A_B". An empty escape returns the name as it is.
std::string CatalogSearchPattern(const std::string& name, const std::string& escape) {
  if (escape.empty())
    return name;
  std::string pattern;
  pattern.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    if (name.compare(i, escape.size(), escape) == 0) {
      pattern.append(escape.size(), '_');
      i += escape.size();
      continue;
    }
    if (name[i] == '_' || name[i] == '%')
      pattern += escape;
    pattern += name[i++];
  }
  return pattern;
}

// True when CatalogSearchPattern has put wildcards in place of escape strings, so that its matches
// need an exact check.
bool CatalogPatternIsWider(const std::string& name, const std::string& escape) {
  return !escape.empty() && name.find(escape) != std::string::npos;
}

// A given ConnectionString is used unchanged. Otherwise, without DB2 keywords or with protocol
// Standard (the default when no server is given), only DSN and the credentials are set. With them,
// DRIVER, DATABASE, HOSTNAME, SERVER when a driver is named, PORT when positive, and
// PROTOCOL=TCPIP are written. Example: database "db", server "h", port 50000 and user "u" give
// "DATABASE=db;HOSTNAME=h;PORT=50000;PROTOCOL=TCPIP;UID=u;".
std::string BuildOdbcConnectionString(const TDBConnectParams& p, bool db2Keywords) {
  const std::string given = p.SpecificOptions.Value("ConnectionString");
  if (!given.empty())
    return given;
  std::string protocol = Trim(p.SpecificOptions.Value("Protocol"));
  if (protocol.empty())
    protocol = p.Server.empty() ? "Standard" : "TCPIP";
  std::string s;
  const std::string driver = p.SpecificOptions.Value("Driver");
  if (!db2Keywords || SameText(protocol, "Standard")) {
    s = "DSN=" + QuoteConnectionValue(p.Database) + ";";
  } else {
    if (!driver.empty())
      s += "DRIVER={" + ReplaceAll(driver, "}", "}}") + "};";
    s += "DATABASE=" + QuoteConnectionValue(p.Database) + ";";
    s += "HOSTNAME=" + QuoteConnectionValue(p.Server) + ";";
    // A driver named through the driver manager (not IBM's CLI) reads the host under the
    // common ODBC keyword; IBM's driver ignores it.
    if (!driver.empty())
      s += "SERVER=" + QuoteConnectionValue(p.Server) + ";";
    if (p.Port > 0)
      s += "PORT=" + std::to_string(p.Port) + ";";
    s += "PROTOCOL=TCPIP;";
  }
  if (!p.Username.empty())
    s += "UID=" + QuoteConnectionValue(p.Username) + ";";
  if (!p.Password.empty())
    s += "PWD=" + QuoteConnectionValue(p.Password) + ";";
  return s;
}

// Defaults to libodbc.so.2 with 64-bit lengths. A CLI driver folder picks lib/libdb2o.so (64-bit)
// first, then lib/libdb2.so (32-bit), and throws when neither exists. The error code makes a
// filesystem error count as a missing file. OdbcLengthBits "32" or "64" then overrides the width;
// any other value is ignored.
TOdbcLibraryChoice ChooseOdbcLibrary(const TDBConnectParams& params) {
  namespace fs = std::filesystem;
  TOdbcLibraryChoice choice{"libodbc.so.2", TOdbcLenWidth::Bits64};
  const std::string folder = Trim(params.SpecificOptions.Value("CliDriverFolder"));
  if (!folder.empty()) {
    const fs::path lib = fs::path(folder) / "lib";
    std::error_code ec;
    if (fs::exists(lib / "libdb2o.so", ec)) {
      choice = {(lib / "libdb2o.so").string(), TOdbcLenWidth::Bits64};
    } else if (fs::exists(lib / "libdb2.so", ec)) {
      choice = {(lib / "libdb2.so").string(), TOdbcLenWidth::Bits32};
    } else {
      throw EDBError("The CLI driver folder \"" + folder +
                     "\" holds neither lib/libdb2o.so nor lib/libdb2.so");
    }
  }
  const std::string bits = Trim(params.SpecificOptions.Value("OdbcLengthBits"));
  if (bits == "32")
    choice.Width = TOdbcLenWidth::Bits32;
  if (bits == "64")
    choice.Width = TOdbcLenWidth::Bits64;
  return choice;
}

// DECIMAL and NUMERIC up to 18 digits map to ftBCD. Wider ones, and those of unknown size 0, map
// to ftFMTBcd: DECIMAL(18,2) gives ftBCD and DECIMAL(19) gives ftFMTBcd. Unknown types map to
// ftString.
TFieldType OdbcFieldType(int sqlType, std::int64_t columnSize) {
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
      return ftString;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case kSqlGraphic:
    case kSqlVarGraphic:
      return ftWideString;
    case SQL_LONGVARCHAR:
    case kSqlClob:
    case kSqlXml:
      return ftMemo;
    case SQL_WLONGVARCHAR:
    case kSqlLongVarGraphic:
    case kSqlDbClob:
      return ftWideMemo;
    case SQL_TINYINT:
    case SQL_SMALLINT:
      return ftSmallint;
    case SQL_INTEGER:
      return ftInteger;
    case SQL_BIGINT:
      return ftLargeint;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return ftFloat;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return columnSize > 0 && columnSize <= 18 ? ftBCD : ftFMTBcd;
    case kSqlDecFloat:
      return ftFMTBcd;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return ftDate;
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return ftTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return ftDateTime;
    case SQL_BIT:
    case kSqlBoolean:
      return ftBoolean;
    case SQL_BINARY:
      return ftBytes;
    case SQL_VARBINARY:
      return ftVarBytes;
    case SQL_LONGVARBINARY:
    case kSqlBlob:
      return ftBlob;
    case SQL_GUID:
      return ftGuid;
    default:
      return ftString;
  }
}

// Loads the chosen library once per path and width; connections to the same library share it. The
// DB2 kind gets the DB2 connection keywords.
std::unique_ptr<TDBDriverConnection> TOdbcProvider::Connect(const TDBConnectParams& params) {
  const TOdbcLibraryChoice library = ChooseOdbcLibrary(params);
  const TOdbcApi& api = TOdbcApi::Load(library.Path, library.Width);
  return std::make_unique<TOdbcConnection>(api,
                                           BuildOdbcConnectionString(params, FKind == TKind::DB2));
}

}  // namespace lumbrix
