#pragma once

#include <string>

#include "source/reader/TableStruct.h"

namespace lumbrix {

class TDBObjectFactory;

// A table structure that fills itself from the destination database: the columns' database
// types from the catalog and their names and field types from an empty query of the table.
class TDBTableStruct : public TTableStruct {
 public:
  // Not owned; takes the factory's kind, and with it the kind's date parser.
  void SetObjectFactory(TDBObjectFactory* factory);
  TDBObjectFactory* ObjectFactory() const { return FObjectFactory; }

  // Raises the database's error for a missing table.
  void FillStruct();
  void FetchFieldNamesAndTypes(const std::string& statement);

 private:
  TDBObjectFactory* FObjectFactory = nullptr;
};

}  // namespace lumbrix
