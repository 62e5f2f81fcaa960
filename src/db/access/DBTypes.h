#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Errors.h"
#include "base/FieldType.h"

namespace lumbrix {

// A calendar date and time of day without time zone. Microseconds are the finest unit both
// providers keep.
struct TDBDateTime {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Microsecond = 0;

  friend bool operator==(const TDBDateTime&, const TDBDateTime&) = default;
};

// "yyyy-mm-dd", "hh:nn:ss" or "yyyy-mm-dd hh:nn:ss", with ".ffffff" (trailing zeros dropped)
// when the microseconds are not zero.
std::string FormatDBDate(const TDBDateTime& value);
std::string FormatDBTime(const TDBDateTime& value);
std::string FormatDBDateTime(const TDBDateTime& value);
// Reads the three forms above ("T" also separates date and time); false when malformed.
bool TryParseDBDateTime(std::string_view text, TDBDateTime& value);

// Shortest text that reads back as the same double ("0.1", "1e+300").
std::string FormatDBFloat(double value);

// A failure reported by a database driver. The message is the driver's text; the SQLSTATE
// (five characters, empty when the driver has none) and the driver's native code are kept
// for callers that branch on them.
class EDBError : public ELumbrixError {
 public:
  EDBError(const std::string& message, std::string sqlState = {}, int nativeError = 0)
      : ELumbrixError(message), FSqlState(std::move(sqlState)), FNativeError(nativeError) {}
  const std::string& SqlState() const { return FSqlState; }
  int NativeError() const { return FNativeError; }
  // True when the connection itself is gone (the server ended the session, the network
  // failed): nothing more can be done on it, whatever the statement.
  bool IsConnectionLost() const;
  // True when the server rolled the whole transaction back (a deadlock or lock timeout):
  // every record written since the last commit is gone with it.
  bool IsTransactionRolledBack() const;
  // For a failure that ended the transaction whatever its state says: a refused commit.
  void SetTransactionEnded() { FTransactionEnded = true; }
  bool TransactionEnded() const { return FTransactionEnded; }

 private:
  std::string FSqlState;
  int FNativeError;
  bool FTransactionEnded = false;
};

}  // namespace lumbrix
