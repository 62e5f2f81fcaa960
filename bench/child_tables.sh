#!/usr/bin/env bash
# Loads 1,000,000 orders with on average three items each into SQLite twice: once with the
# items array kept as JSON text in the order's row, once with the items in a child table
# (one array level). Prints both times and their ratio; the child tables should take at most
# 1.5 times as long.
# Usage: bench/child_tables.sh [folder] [orders]   (defaults: build/release/children, 1000000).
# LUMBRIX_EXE names a program already built (else the release preset is built).
# LUMBRIX_RIG_ENV names the rig.env of a running DB2 rig (tests/rig/db2rig.sh start DIR):
# the same two loads then go into the rig's schema bench_children instead of SQLite.
# Each load is then run again by Update over the rows it wrote, for the time of a re-load.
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

rig=${LUMBRIX_RIG_ENV:-}
if [ -n "$rig" ]; then
  set -a
  # shellcheck disable=SC1090
  . "$rig"
  set +a
  export PGPASSWORD=$LUMBRIX_RIG_PASSWORD
fi
rigsql() {
  psql -qtAX -v ON_ERROR_STOP=1 -h "$LUMBRIX_RIG_HOST" -p "$LUMBRIX_RIG_PORT" \
    -U "$LUMBRIX_RIG_USER" -d "$LUMBRIX_RIG_DATABASE" -c "$1"
}

logon=()
if [ -n "$rig" ]; then
  logon=(db2_server="$LUMBRIX_RIG_DSN" db2_port=50000 db2_username="$LUMBRIX_RIG_USER")
  export LUMBRIX_DB2_PASSWORD=$LUMBRIX_RIG_PASSWORD
fi

timed() {  # session file: prints the seconds the run took
  local start end
  start=$(date +%s.%N)
  "$exe" session="$1" logfile="${1%.jif}.log" "${logon[@]}"
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

run() {  # name, extra [Load] keys, [ChildTables] keys, CREATE statements[, more on the rig]
  local name=$1 target schema=""
  rm -f "$name.db" "$name.log"
  if [ -n "$rig" ]; then
    # Quoted: the DB2 kind writes the upper-case names as they stand.
    rigsql "DROP SCHEMA IF EXISTS bench_children CASCADE; CREATE SCHEMA bench_children;
            SET search_path TO bench_children;
            $(echo "$4" | sed -E 's/(ORDERS|ID|CUSTOMER|ITEMS)([ (])/"\1"\2/g') ${5:-}" >/dev/null
    schema="DestSchema=bench_children"
    target="DBType=DB2"
  else
    sqlite3 "$name.db" "$4"
    target="DBType=Sqlite
Database=$name.db"
  fi
  cat >"$name.jif" <<JIF
[Load]
ConvertType=JsonToTable
SourceType=Json
DestType=Table
SourceFile=orders-$orders.json
DataItem=[]
Sublevel=1
$schema
DestTable=ORDERS
LoadType=0
UpdateKey=ID
ErrorsToAllow=0
$2
[ChildTables]
$3
[TargetDB]
$target
JIF
  timed "$name.jif"
}

update() {  # name: the same load again by Update (LoadType=2), over the rows it wrote
  sed 's/^LoadType=0$/LoadType=2/' "$1.jif" >"$1-update.jif"
  timed "$1-update.jif"
}

json=$(run json "Columns=1|2|3
SelectedColumnNames=id|customer|items
DestFields=ID**|CUSTOMER**|ITEMS**" "Levels=0" \
  "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER VARCHAR(20), ITEMS VARCHAR(255));")
json_update=$(update json)
children=$(run children "Columns=1|2
SelectedColumnNames=id|customer
DestFields=ID**|CUSTOMER**" "Levels=1
CreateTables=1" "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER VARCHAR(20));" \
  'CREATE TABLE "ORDERS_ITEMS" ("ROOT_ID" INTEGER, "IDX1" INTEGER, "SKU" VARCHAR(255),
     "QTY" BIGINT, "PRICE" DOUBLE PRECISION, UNIQUE ("ROOT_ID", "IDX1"));')
children_update=$(update children)
if [ -n "$rig" ]; then
  items=$(rigsql 'SELECT COUNT(*) FROM bench_children."ORDERS_ITEMS"')
else
  items=$(sqlite3 children.db "SELECT COUNT(*) FROM ORDERS_items")
fi
python3 - "$orders" "$items" "$json" "$children" "$json_update" "$children_update" <<'PY'
import sys
orders, items = int(sys.argv[1]), int(sys.argv[2])
json, children, json_update, children_update = map(float, sys.argv[3:7])
print("orders %d, child rows %d" % (orders, items))
print("arrays as JSON text  %7.1f s  %9.0f orders/s" % (json, orders / json))
print("arrays as child rows %7.1f s  %9.0f orders/s" % (children, orders / children))
print("ratio %.2f (target at most 1.50)" % (children / json))
print("again by Update: JSON text %.1f s, child rows %.1f s, ratio %.2f"
      % (json_update, children_update, children_update / json_update))
PY
