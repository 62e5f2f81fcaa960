#pragma once

#include <string>
#include <vector>

// Column names of the metadata kinds; both providers answer with exactly these columns in
// this order. Restrictions use the same names (TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE,
// INDEX_NAME, COLUMN_NAME).
namespace lumbrix::metadata {

inline const std::vector<std::string>& TablesColumns() {
  static const std::vector<std::string> c{"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME",
                                          "TABLE_TYPE"};
  return c;
}
inline const std::vector<std::string>& ColumnsColumns() {
  static const std::vector<std::string> c{
      "TABLE_CATALOG", "TABLE_SCHEMA",   "TABLE_NAME", "COLUMN_NAME", "POSITION",     "DATA_TYPE",
      "DATA_LENGTH",   "DATA_PRECISION", "DATA_SCALE", "NULLABLE",    "DEFAULT_VALUE"};
  return c;
}
inline const std::vector<std::string>& IndexesColumns() {
  static const std::vector<std::string> c{"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME",
                                          "INDEX_CATALOG", "INDEX_SCHEMA", "INDEX_NAME",
                                          "UNIQUE"};
  return c;
}
inline const std::vector<std::string>& IndexColumnsColumns() {
  static const std::vector<std::string> c{"TABLE_CATALOG", "TABLE_SCHEMA",    "TABLE_NAME",
                                          "INDEX_CATALOG", "INDEX_SCHEMA",    "INDEX_NAME",
                                          "COLUMN_NAME",   "COLUMN_POSITION", "SORT_ORDER"};
  return c;
}

}  // namespace lumbrix::metadata
