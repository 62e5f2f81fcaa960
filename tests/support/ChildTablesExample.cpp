/*
 * Holds the JSON-lines input of the child-table examples and the rows each load is expected to
 * leave behind. The expected rows are split into four tables: the parents, the tags, the items and
 * the items' lots. Each row is a text of '|'-joined columns. The index columns count from 0, so
 * the second tag of order 1 is "1|1|vip".
 */
#include "support/ChildTablesExample.h"

namespace lumbrix::test {

const char* const kOrdersFirstLoad =
    R"({"id":1,"customer":"ann","tags":["new","vip"],"items":[{"sku":"A","qty":2,"lots":[{"lot":"L1","n":1},{"lot":"L2","n":1}]},{"sku":"B","qty":1,"lots":[]}]}
{"id":2,"customer":"bob","tags":["web"],"items":[{"sku":"C","qty":5,"lots":[{"lot":"L3","n":5}]},{"sku":"D","qty":1},{"sku":"E","qty":3}]}
{"id":3,"customer":"cy","tags":[],"items":[{"sku":"F","qty":4}]}
{"id":4,"customer":"dee","tags":["x"],"items":[{"sku":"G","qty":9,"lots":[{"lot":"L9","n":9}]}]}
)";

const char* const kOrdersSecondLoad =
    R"({"id":1,"customer":"ann","tags":["vip","new"],"items":[{"sku":"Z","qty":1},{"sku":"A","qty":3,"lots":[{"lot":"L1","n":3}]},{"sku":"B","qty":1}]}
{"id":2,"customer":"bob","tags":["web"],"items":[{"sku":"C","qty":5}]}
{"id":3,"customer":"cy2","tags":[],"items":[]}
{"id":4,"customer":"dee"}
{"id":5,"customer":"eve","items":[{"sku":"N","qty":1}]}
)";

TOrderTables OrdersAfterFirstLoad() {
  return {{"1|ann", "2|bob", "3|cy", "4|dee"},
          {"1|0|new", "1|1|vip", "2|0|web", "4|0|x"},
          {"1|0|A|2", "1|1|B|1", "2|0|C|5", "2|1|D|1", "2|2|E|3", "3|0|F|4", "4|0|G|9"},
          {"1|0|0|L1|1", "1|0|1|L2|1", "2|0|0|L3|5", "4|0|0|L9|9"}};
}

// Items are renumbered from the new arrays, so A moves to index 1 and its lot becomes
// "1|1|0|L1|3". Orders 2 and 3 lose the rows their new arrays lack. Order 4, whose arrays are
// absent, keeps all its rows. Order 5 has no tags array and so gets no tag rows.
TOrderTables OrdersAfterSecondLoad() {
  return {{"1|ann", "2|bob", "3|cy2", "4|dee", "5|eve"},
          {"1|0|vip", "1|1|new", "2|0|web", "4|0|x"},
          {"1|0|Z|1", "1|1|A|3", "1|2|B|1", "2|0|C|5", "4|0|G|9", "5|0|N|1"},
          {"1|1|0|L1|3", "4|0|0|L9|9"}};
}

}  // namespace lumbrix::test
