#pragma once

#include <string>
#include <vector>

namespace lumbrix::test {

// The orders of the child-table examples: each order has a scalar array "tags" and an array
// "items" whose elements may have an array "lots" (two levels).
//
// The first load (Append) writes every order; the second (Upsert on the order id) changes
// order 1's items (a new element at the front, another element's lots changed), shortens
// order 2's items, empties order 3's arrays, leaves the arrays out of order 4 and adds order 5.
extern const char* const kOrdersFirstLoad;
extern const char* const kOrdersSecondLoad;

// Rows as "a|b|c" texts, ordered by every column. Tables: the parent (ID, CUSTOMER), tags
// (root, IDX1, VALUE), items (root, IDX1, SKU, QTY), lots (root, IDX1, IDX2, LOT, N).
struct TOrderTables {
  std::vector<std::string> Orders;
  std::vector<std::string> Tags;
  std::vector<std::string> Items;
  std::vector<std::string> Lots;
};

TOrderTables OrdersAfterFirstLoad();
// With absent arrays kept (the default).
TOrderTables OrdersAfterSecondLoad();

}  // namespace lumbrix::test
