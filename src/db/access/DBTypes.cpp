#include "db/access/DBTypes.h"

#include <charconv>
#include <cstdio>

namespace lumbrix {

namespace {

void AppendFraction(std::string& out, int microsecond) {
  if (microsecond <= 0)
    return;
  char buf[8];
  std::snprintf(buf, sizeof buf, ".%06d", microsecond % 1000000);
  std::string_view f(buf);
  while (f.back() == '0')
    f.remove_suffix(1);
  out += f;
}

bool ReadDigits(std::string_view& text, std::size_t count, int& value) {
  if (text.size() < count)
    return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
    value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(count);
  return true;
}

bool Expect(std::string_view& text, char c) {
  if (text.empty() || text.front() != c)
    return false;
  text.remove_prefix(1);
  return true;
}

bool ReadTime(std::string_view& text, TDBDateTime& v) {
  if (!ReadDigits(text, 2, v.Hour) || !Expect(text, ':') || !ReadDigits(text, 2, v.Minute))
    return false;
  v.Second = 0;
  v.Microsecond = 0;
  if (!Expect(text, ':'))
    return true;
  if (!ReadDigits(text, 2, v.Second))
    return false;
  if (!Expect(text, '.'))
    return true;
  int scale = 100000;
  std::size_t digits = 0;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    v.Microsecond += (text.front() - '0') * scale;
    scale /= 10;
    text.remove_prefix(1);
    ++digits;
  }
  return digits > 0;
}

}  // namespace

std::string FormatDBDate(const TDBDateTime& v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", v.Year % 10000, v.Month % 100, v.Day % 100);
  return buf;
}

std::string FormatDBTime(const TDBDateTime& v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", v.Hour % 100, v.Minute % 100, v.Second % 100);
  std::string out(buf);
  AppendFraction(out, v.Microsecond);
  return out;
}

std::string FormatDBDateTime(const TDBDateTime& v) {
  return FormatDBDate(v) + ' ' + FormatDBTime(v);
}

bool TryParseDBDateTime(std::string_view text, TDBDateTime& value) {
  TDBDateTime v;
  std::string_view rest = text;
  if (rest.size() >= 3 && rest[2] == ':') {
    if (!ReadTime(rest, v))
      return false;
  } else {
    if (!ReadDigits(rest, 4, v.Year) || !Expect(rest, '-') || !ReadDigits(rest, 2, v.Month) ||
        !Expect(rest, '-') || !ReadDigits(rest, 2, v.Day))
      return false;
    if (!rest.empty()) {
      if (rest.front() != ' ' && rest.front() != 'T')
        return false;
      rest.remove_prefix(1);
      if (!ReadTime(rest, v))
        return false;
    }
  }
  if (!rest.empty())
    return false;
  value = v;
  return true;
}

std::string FormatDBFloat(double value) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

bool EDBError::IsConnectionLost() const {
  // SQLSTATE class 08 is ODBC's "connection exception" (psqlODBC's 08S01 "communication link
  // failure", DB2 CLI's 08003 "connection is closed"); 40003 "statement completion unknown"
  // is DB2 CLI's answer to a statement the connection died under; HYT01 is a connection
  // timeout. 57P01..57P03 are PostgreSQL's own states for a session the server ended.
  const std::string& s = FSqlState;
  if (s.starts_with("08") || s == "40003" || s == "HYT01" || s == "57P01" || s == "57P02" ||
      s == "57P03")
    return true;
  // DB2's SQL30081N (communication error) and SQL1224N (the agent was ended, for example by
  // FORCE APPLICATION), where the state alone does not say it.
  return FNativeError == -30081 || FNativeError == -1224;
}

bool EDBError::IsTransactionRolledBack() const {
  // Class 40 is "transaction rollback"; 40003 is a lost connection (above). DB2's SQL0911N
  // (deadlock or timeout, state 40001) names the rollback in its code as well.
  return FTransactionEnded || (FSqlState.starts_with("40") && FSqlState != "40003") ||
         FNativeError == -911;
}

}  // namespace lumbrix
