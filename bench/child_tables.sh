#!/usr/bin/env bash
# Loads 1,000,000 orders with on average three items each into SQLite twice: once with the
# items array kept as JSON text in the order's row, once with the items in a child table
# (one array level). Prints both times and their ratio; the child tables should take at most
# 1.5 times as long.
# Usage: bench/child_tables.sh [folder] [orders]   (defaults: build/release/children, 1000000).
# LUMBRIX_EXE names a program already built (else the release preset is built).
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build/release/children}
orders=${2:-1000000}
if [ -z "${LUMBRIX_EXE:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target lumbrix >/dev/null
  LUMBRIX_EXE=$PWD/build/release/src/lumbrix
fi
exe=$LUMBRIX_EXE
mkdir -p "$folder"
cd "$folder"

if [ ! -s "orders-$orders.json" ]; then
  python3 - "$orders" "orders-$orders.json" <<'PY'
import sys
count, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w", encoding="utf-8", newline="\n") as out:
    for n in range(1, count + 1):
        items = ",".join('{"sku":"S%05d","qty":%d,"price":%d.%02d}' % ((n * 7 + i) % 100000, i + 1, n % 500, i * 7 % 100)
                         for i in range(1 + n % 5))  # 1 to 5 items: 3 on average
        out.write('{"id":%d,"customer":"Customer %d","items":[%s]}\n' % (n, n % 50000, items))
PY
fi

run() {  # name, extra [Load] keys, [ChildTables] keys, CREATE statements
  local name=$1
  rm -f "$name.db" "$name.log"
  sqlite3 "$name.db" "$4"
  cat >"$name.jif" <<JIF
[Load]
ConvertType=JsonToTable
SourceType=Json
DestType=Table
SourceFile=orders-$orders.json
DataItem=[]
Sublevel=1
DestTable=ORDERS
LoadType=0
UpdateKey=ID
ErrorsToAllow=0
$2
[ChildTables]
$3
[TargetDB]
DBType=Sqlite
Database=$name.db
JIF
  local start end
  start=$(date +%s.%N)
  "$exe" session="$name.jif" logfile="$name.log"
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

json=$(run json "Columns=1|2|3
SelectedColumnNames=id|customer|items
DestFields=ID**|CUSTOMER**|ITEMS**" "Levels=0" \
  "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER VARCHAR(20), ITEMS TEXT);")
children=$(run children "Columns=1|2
SelectedColumnNames=id|customer
DestFields=ID**|CUSTOMER**" "Levels=1
CreateTables=1" "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER VARCHAR(20));")
items=$(sqlite3 children.db "SELECT COUNT(*) FROM ORDERS_items")
python3 - "$orders" "$items" "$json" "$children" <<'PY'
import sys
orders, items, json, children = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
print("orders %d, child rows %d" % (orders, items))
print("arrays as JSON text  %7.1f s  %9.0f orders/s" % (json, orders / json))
print("arrays as child rows %7.1f s  %9.0f orders/s" % (children, orders / children))
print("ratio %.2f (target at most 1.50)" % (children / json))
PY
