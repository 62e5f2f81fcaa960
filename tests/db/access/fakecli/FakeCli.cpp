// A stand-in for a CLI library built with 32-bit lengths and indicators, as IBM's libdb2.so
// is on 64-bit Linux: every SQLLEN/SQLULEN here is 32 bits wide. It answers just enough of
// the ODBC API for the provider tests:
//   - connecting with PWD=bad fails with SQLSTATE 08001, native error -30082;
//   - "fake connection" returns the connection string it was given;
//   - "update ..." changes one row;
//   - "insert ..." takes column-wise parameter arrays (32-bit indicators, one after the
//     other) and records each row on its connection; "fake rows" returns that record as one
//     text, values "|"-separated, each row ended by ";";
//   - any other statement returns one row echoing its bound parameters, one column each
//     (BIGINT for 64-bit integers, INTEGER for 32-bit ones, DOUBLE, else WVARCHAR).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using SQLRETURN = short;
using SQLSMALLINT = short;
using SQLUSMALLINT = unsigned short;
using SQLINTEGER = std::int32_t;
using SQLLEN32 = std::int32_t;
using SQLULEN32 = std::uint32_t;
using SQLWCHAR = char16_t;
using SQLHANDLE = void*;

// Return codes, C types and SQL types use ODBC's numbering. kNullData is the indicator value for
// NULL, and it is read from and written to 32-bit slots.
constexpr SQLRETURN kSuccess = 0, kWithInfo = 1, kError = -1, kNoData = 100;
constexpr SQLSMALLINT kCChar = 1, kCWChar = -8, kCSBigInt = -25, kCSLong = -16, kCDouble = 8;
constexpr SQLSMALLINT kSqlBigInt = -5, kSqlInteger = 4, kSqlDouble = 8, kSqlWVarchar = -9;
constexpr SQLLEN32 kNullData = -1;

// A handle's single diagnostic record. Only a failed connect sets one, and SQLGetDiagRecW hands it
// out as record 1.
struct TDiag {
  std::u16string State, Text;
  SQLINTEGER Native = 0;
};

// One result cell: SqlType decides which of Text, Int or Float holds the value. A default cell is
// a null wide text.
struct TValue {
  bool Null = true;
  SQLSMALLINT SqlType = kSqlWVarchar;
  std::u16string Text;
  std::int64_t Int = 0;
  double Float = 0;
};

// A binding as SQLBindParameter received it. Ind points to 32-bit indicators, so in an array the
// indicators of successive rows lie 4 bytes apart.
struct TParam {
  SQLSMALLINT CType = 0;
  void* Ptr = nullptr;
  SQLLEN32* Ind = nullptr;
  SQLLEN32 BufLen = 0;
};

// One type serves environment, connection and statement handles. A statement reaches its
// connection through Parent, so rows recorded by an insert on one statement are read back by "fake
// rows" on another statement of the same connection.
struct TObject {
  TDiag Diag;
  bool HasDiag = false;
  std::u16string ConnectionString;  // connections
  TObject* Parent = nullptr;
  std::u16string Sql;  // statements
  std::vector<TParam> Params;
  std::vector<TValue> Row;
  bool Fetched = false;
  SQLLEN32 RowCount = -1;
  // Lets SQLGetData continue a long text where its previous call stopped, as long as the same
  // column is asked for again.
  std::size_t Offset = 0;  // of the column being read in pieces
  int OffsetColumn = 0;
  std::uintptr_t ParamsetSize = 1;
  SQLUSMALLINT* Status = nullptr;
  SQLULEN32* Processed = nullptr;
  std::u16string ArrayRows;  // connections: what array inserts recorded
};

// Copies each byte into one UTF-16 unit, which is exact for ASCII text such as numbers and the
// version string.
std::u16string Widen(const char* s) {
  std::u16string out;
  while (*s)
    out += static_cast<char16_t>(static_cast<unsigned char>(*s++));
  return out;
}

// A negative length means the text ends at its first zero unit, so the length is counted up to it.
std::u16string FromW(const SQLWCHAR* s, SQLINTEGER length) {
  if (length < 0) {
    length = 0;
    while (s[length])
      ++length;
  }
  return std::u16string(s, static_cast<std::size_t>(length));
}

// A missing indicator or kNullData gives a null cell. For texts *Ind is the byte length, so wide
// text halves it (10 bytes give 5 units). Fixed types copy their own size and set SqlType, which
// makes the echoed column BIGINT, INTEGER or DOUBLE. An unknown C type reads as "?".
TValue ReadParam(const TParam& p) {
  TValue v;
  if (!p.Ind || *p.Ind == kNullData)
    return v;
  v.Null = false;
  switch (p.CType) {
    case kCChar:
      v.Text = Widen(std::string(static_cast<char*>(p.Ptr), *p.Ind).c_str());
      break;
    case kCWChar:
      v.Text.assign(static_cast<char16_t*>(p.Ptr), static_cast<std::size_t>(*p.Ind) / 2);
      break;
    case kCSBigInt:
      v.SqlType = kSqlBigInt, std::memcpy(&v.Int, p.Ptr, 8);
      break;
    case kCSLong: {
      std::int32_t i;
      std::memcpy(&i, p.Ptr, 4);
      v.SqlType = kSqlInteger, v.Int = i;
      break;
    }
    case kCDouble:
      v.SqlType = kSqlDouble, std::memcpy(&v.Float, p.Ptr, 8);
      break;
    default:
      v.Text = u"?";
  }
  return v;
}

// Row r of a column-wise parameter array: fixed types step by their size, texts by the
// buffer length, indicators by 32 bits.
TParam ArrayParam(const TParam& p, std::uintptr_t r) {
  const std::size_t fixed = p.CType == kCSBigInt || p.CType == kCDouble ? 8
                            : p.CType == kCSLong                        ? 4
                                                                        : 0;
  const std::size_t stride = fixed ? fixed : static_cast<std::size_t>(p.BufLen);
  return {p.CType, static_cast<char*>(p.Ptr) + r * stride, p.Ind + r, p.BufLen};
}

// Produces the cell texts of the "fake rows" record: integers through %lld, doubles through %g
// (2.5 gives "2.5"), texts unchanged and null as "(null)".
std::u16string ValueText(const TValue& v) {
  if (v.Null)
    return u"(null)";
  char number[40] = {};
  if (v.SqlType == kSqlBigInt || v.SqlType == kSqlInteger)
    std::snprintf(number, sizeof number, "%lld", static_cast<long long>(v.Int));
  else if (v.SqlType == kSqlDouble)
    std::snprintf(number, sizeof number, "%g", v.Float);
  else
    return v.Text;
  return Widen(number);
}

}  // namespace

extern "C" {

// The handle type is ignored. Every handle is a TObject whose parent is the handle passed in,
// which is null for an environment.
SQLRETURN SQLAllocHandle(SQLSMALLINT, SQLHANDLE parent, SQLHANDLE* out) {
  auto* o = new TObject;
  o->Parent = static_cast<TObject*>(parent);
  *out = o;
  return kSuccess;
}

// Freeing a connection also discards the insert rows it recorded.
SQLRETURN SQLFreeHandle(SQLSMALLINT, SQLHANDLE h) {
  delete static_cast<TObject*>(h);
  return kSuccess;
}

// Attribute setters, disconnect, transactions and statement resets accept anything and change
// nothing.
SQLRETURN SQLSetEnvAttr(SQLHANDLE, SQLINTEGER, void*, SQLINTEGER) {
  return kSuccess;
}
SQLRETURN SQLSetConnectAttr(SQLHANDLE, SQLINTEGER, void*, SQLINTEGER) {
  return kSuccess;
}
SQLRETURN SQLDisconnect(SQLHANDLE) {
  return kSuccess;
}
SQLRETURN SQLEndTran(SQLSMALLINT, SQLHANDLE, SQLSMALLINT) {
  return kSuccess;
}
SQLRETURN SQLFreeStmt(SQLHANDLE, SQLUSMALLINT) {
  return kSuccess;
}

// The connection string is kept whole so "fake connection" can echo it. A login fails only when
// the string holds "PWD=bad;", and the diagnostic is left on the connection handle.
SQLRETURN SQLDriverConnectW(SQLHANDLE dbc, void*, SQLWCHAR* in, SQLSMALLINT inLength, SQLWCHAR*,
                            SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT) {
  auto* o = static_cast<TObject*>(dbc);
  o->ConnectionString = FromW(in, inLength);
  if (o->ConnectionString.find(u"PWD=bad;") != std::u16string::npos) {
    o->Diag = {u"08001", u"[FakeCLI] SQL30082N  Security processing failed with reason \"24\".",
               -30082};
    o->HasDiag = true;
    return kError;
  }
  return kSuccess;
}

// The state is copied as 6 units, 5 characters and the terminator. The text is cut to max - 1
// units and terminated, but *length reports the full length, so a caller can see that it was cut.
SQLRETURN SQLGetDiagRecW(SQLSMALLINT, SQLHANDLE h, SQLSMALLINT rec, SQLWCHAR* state,
                         SQLINTEGER* native, SQLWCHAR* text, SQLSMALLINT max, SQLSMALLINT* length) {
  auto* o = static_cast<TObject*>(h);
  if (rec != 1 || !o->HasDiag)
    return kNoData;
  std::memcpy(state, o->Diag.State.c_str(), 6 * sizeof(SQLWCHAR));
  *native = o->Diag.Native;
  const std::size_t n =
      std::min<std::size_t>(o->Diag.Text.size(), static_cast<std::size_t>(max - 1));
  std::memcpy(text, o->Diag.Text.data(), n * sizeof(SQLWCHAR));
  text[n] = 0;
  *length = static_cast<SQLSMALLINT>(o->Diag.Text.size());
  return kSuccess;
}

// Info type 18 gives the version text, 14 a backslash, and any other type an empty text. The value
// is cut to fit max bytes with its terminator, while *length gives the full text's byte count.
SQLRETURN SQLGetInfoW(SQLHANDLE, SQLUSMALLINT info, void* value, SQLSMALLINT max,
                      SQLSMALLINT* length) {
  const std::u16string text = info == 18 ? u"11.05.0800" : info == 14 ? u"\\" : u"";
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(max / 2 - 1));
  std::memcpy(value, text.data(), n * 2);
  static_cast<SQLWCHAR*>(value)[n] = 0;
  *length = static_cast<SQLSMALLINT>(text.size() * 2);
  return kSuccess;
}

SQLRETURN SQLPrepareW(SQLHANDLE stmt, SQLWCHAR* sql, SQLINTEGER length) {
  static_cast<TObject*>(stmt)->Sql = FromW(sql, length);
  return kSuccess;
}

// Parameter numbers are 1-based. Params grows to the highest number bound, and a later bind of the
// same number replaces the earlier one. An unbound gap has a null Ind and reads as null.
SQLRETURN SQLBindParameter(SQLHANDLE stmt, SQLUSMALLINT number, SQLSMALLINT, SQLSMALLINT cType,
                           SQLSMALLINT, SQLULEN32, SQLSMALLINT, void* ptr, SQLLEN32 bufLen,
                           SQLLEN32* ind) {
  auto* o = static_cast<TObject*>(stmt);
  if (o->Params.size() < number)
    o->Params.resize(number);
  o->Params[number - 1] = {cType, ptr, ind, bufLen};
  return kSuccess;
}

// Integer attributes arrive as the pointer value itself. The status and processed pointers are
// only stored here and filled by an array insert; the processed count is 32 bits wide. Any other
// attribute fails.
SQLRETURN SQLSetStmtAttr(SQLHANDLE stmt, SQLINTEGER attr, void* value, SQLINTEGER) {
  auto* o = static_cast<TObject*>(stmt);
  const auto number = reinterpret_cast<std::uintptr_t>(value);
  switch (attr) {
    case 18:  // SQL_ATTR_PARAM_BIND_TYPE: column-wise only
      return number == 0 ? kSuccess : kError;
    case 20:  // SQL_ATTR_PARAM_STATUS_PTR
      o->Status = static_cast<SQLUSMALLINT*>(value);
      return kSuccess;
    case 21:  // SQL_ATTR_PARAMS_PROCESSED_PTR
      o->Processed = static_cast<SQLULEN32*>(value);
      return kSuccess;
    case 22:  // SQL_ATTR_PARAMSET_SIZE
      o->ParamsetSize = number;
      return kSuccess;
    default:
      return kError;
  }
}

// Each run clears the previous result first. The statement is chosen by its text: two exact texts,
// and the prefixes "update" and "insert". An insert reads ParamsetSize rows column-wise into the
// connection's record and sets RowCount to that size, 3 for a three-row array. Any other text
// echoes the bound parameters in number order.
SQLRETURN SQLExecute(SQLHANDLE stmt) {
  auto* o = static_cast<TObject*>(stmt);
  o->Row.clear();
  o->Fetched = false;
  o->RowCount = -1;
  if (o->Sql == u"fake connection") {
    TValue v;
    v.Null = false;
    v.Text = o->Parent->ConnectionString;
    o->Row.push_back(v);
  } else if (o->Sql.rfind(u"update", 0) == 0) {
    o->RowCount = 1;
  } else if (o->Sql.rfind(u"insert", 0) == 0) {
    for (std::uintptr_t r = 0; r < o->ParamsetSize; ++r) {
      for (std::size_t k = 0; k < o->Params.size(); ++k)
        o->Parent->ArrayRows +=
            (k ? u"|" : u"") + ValueText(ReadParam(ArrayParam(o->Params[k], r)));
      o->Parent->ArrayRows += u";";
      if (o->Status)
        o->Status[r] = 0;  // SQL_PARAM_SUCCESS
    }
    if (o->Processed)
      *o->Processed = static_cast<SQLULEN32>(o->ParamsetSize);
    o->RowCount = static_cast<SQLLEN32>(o->ParamsetSize);
  } else if (o->Sql == u"fake rows") {
    TValue v;
    v.Null = false;
    v.Text = o->Parent->ArrayRows;
    o->Row.push_back(v);
  } else {
    for (const TParam& p : o->Params)
      o->Row.push_back(ReadParam(p));
  }
  return kSuccess;
}

// The result has as many columns as the single row has cells, so there are none after an update or
// an insert.
SQLRETURN SQLNumResultCols(SQLHANDLE stmt, SQLSMALLINT* count) {
  *count = static_cast<SQLSMALLINT>(static_cast<TObject*>(stmt)->Row.size());
  return kSuccess;
}

// Names are "C" plus the digit '0' + col ("C1", "C2"), every size is 100 and every column is
// nullable.
SQLRETURN SQLDescribeColW(SQLHANDLE stmt, SQLUSMALLINT col, SQLWCHAR* name, SQLSMALLINT,
                          SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN32* size,
                          SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  auto* o = static_cast<TObject*>(stmt);
  name[0] = u'C';
  name[1] = static_cast<char16_t>(u'0' + col);
  name[2] = 0;
  *nameLength = 2;
  *type = o->Row[col - 1].SqlType;
  *size = 100;
  *digits = 0;
  *nullable = 1;
  return kSuccess;
}

// There is at most one row. The first fetch succeeds and resets the piecewise read, and any later
// fetch reports no data.
SQLRETURN SQLFetch(SQLHANDLE stmt) {
  auto* o = static_cast<TObject*>(stmt);
  if (o->Fetched || o->Row.empty())
    return kNoData;
  o->Fetched = true;
  o->Offset = 0;
  o->OffsetColumn = 0;
  return kSuccess;
}

// BIGINT and DOUBLE requests copy 8 bytes. Other requests copy up to size / 2 - 1 units and a
// terminator, set the indicator to the remaining bytes, and return kWithInfo while more remains. A
// 6000-unit text read with 4096 bytes comes in 2047, 2047 and 1906 units, the last ending
// kSuccess; a further call gives kNoData. An empty text returns kSuccess with indicator 0.
SQLRETURN SQLGetData(SQLHANDLE stmt, SQLUSMALLINT col, SQLSMALLINT cType, void* target,
                     SQLLEN32 size, SQLLEN32* ind) {
  auto* o = static_cast<TObject*>(stmt);
  const TValue& v = o->Row[col - 1];
  if (v.Null) {
    *ind = kNullData;
    return kSuccess;
  }
  if (cType == kCSBigInt) {
    std::memcpy(target, &v.Int, 8);
    *ind = 8;
    return kSuccess;
  }
  if (cType == kCDouble) {
    std::memcpy(target, &v.Float, 8);
    *ind = 8;
    return kSuccess;
  }
  if (o->OffsetColumn != col)
    o->OffsetColumn = col, o->Offset = 0;
  const std::size_t remaining = v.Text.size() - o->Offset;
  if (remaining == 0 && o->Offset > 0)
    return kNoData;
  const std::size_t room = static_cast<std::size_t>(size) / 2 - 1;
  const std::size_t n = std::min(remaining, room);
  std::memcpy(target, v.Text.data() + o->Offset, n * 2);
  static_cast<char16_t*>(target)[n] = 0;
  *ind = static_cast<SQLLEN32>(remaining * 2);
  o->Offset += n;
  return n < remaining ? kWithInfo : kSuccess;
}

// The count is written through a 32-bit pointer; it is -1 after any statement that set none.
SQLRETURN SQLRowCount(SQLHANDLE stmt, SQLLEN32* count) {
  *count = static_cast<TObject*>(stmt)->RowCount;
  return kSuccess;
}

// The catalog functions always fail.
SQLRETURN SQLTablesW(SQLHANDLE, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                     SQLSMALLINT, SQLWCHAR*, SQLSMALLINT) {
  return kError;
}
SQLRETURN SQLColumnsW(SQLHANDLE, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                      SQLSMALLINT, SQLWCHAR*, SQLSMALLINT) {
  return kError;
}
SQLRETURN SQLStatisticsW(SQLHANDLE, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                         SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT) {
  return kError;
}

}  // extern "C"
