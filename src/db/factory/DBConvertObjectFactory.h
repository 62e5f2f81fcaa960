#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lumbrix {

class TDBConnection;
class TDateFormatParser;
class TDBWriter;

// Makes what a conversion needs on one database connection (not owned).
class TDBConvertObjectFactory {
 public:
  void SetConnection(TDBConnection* connection) { FConnection = connection; }
  TDBConnection* Connection() const { return FConnection; }

  // The writer of the connection's kind ("UDB2Writer.TDB2Writer" for DB2), on the
  // connection. Raises the registry's messages for a kind without a writer.
  std::unique_ptr<TDBWriter> CreateWriter() const;

  // The date parser of a database kind, made by name through the class registry
  // ("UDB2DateFormatParser.TDB2DateFormatParser" for DB2); a plain parser for an empty kind.
  // Raises the registry's "Can not find class type: " for a kind without a parser and its
  // "Cast Error: " when the registered class is not a date format parser.
  static std::unique_ptr<TDateFormatParser> CreateDateFormatParser(std::string_view dbType);

 private:
  TDBConnection* FConnection = nullptr;
};

}  // namespace lumbrix
