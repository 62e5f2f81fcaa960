#pragma once

#include <memory>
#include <string>

namespace lumbrix {

class TDBConnection;
class TDateFormatParser;

// Makes what a conversion needs on one database connection (not owned).
class TDBConvertObjectFactory {
 public:
  void SetConnection(TDBConnection* connection) { FConnection = connection; }
  TDBConnection* Connection() const { return FConnection; }

  // The date parser of a database kind; a plain (pass-through) parser for an empty kind.
  // An unknown kind raises "Can not find class type: U<kind>DateFormatParser...".
  static std::unique_ptr<TDateFormatParser> CreateDateFormatParser(const std::string& dbType);

 private:
  TDBConnection* FConnection = nullptr;
};

}  // namespace lumbrix
