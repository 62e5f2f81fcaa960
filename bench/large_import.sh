#!/usr/bin/env bash
# Imports a large one-object-per-line file and a large single-array document into SQLite
# with the release program, and prints each run's rows/s and peak memory (/usr/bin/time -v).
# Usage: bench/large_import.sh [folder] [ndjson MB] [array MB]   (defaults: build/release/large,
# 2048 and 1024). The generated files are kept in the folder between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build/release/large}
ndjson_mb=${2:-2048}
array_mb=${3:-1024}
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target lumbrix >/dev/null
exe=$PWD/build/release/src/lumbrix
mkdir -p "$folder"
cd "$folder"

# Records of about 190 bytes with a nested object, a number, a date and text with escapes.
generate() {  # kind (lines|array), megabytes, file
  python3 - "$1" "$2" "$3" <<'PY'
import sys
kind, mb, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
limit = mb * 1024 * 1024
cities = ["Amsterdam", "Berlin", "Cork", "Dublin", "Essen", "Faro", "Graz", "Hull"]
written, n = 0, 0
sep = "\n" if kind == "lines" else ",\n"
with open(path, "w", encoding="utf-8", newline="\n") as out:
    if kind == "array":
        out.write('{"source":"bench","orders":[\n')
    while written < limit:
        chunk = []
        for _ in range(10000):
            n += 1
            chunk.append('{"id":%d,"customer":{"name":"Customer \\"%d\\"","city":"%s"},'
                         '"total":%d.%02d,"ordered":"2024-%02d-%02d %02d:%02d:%02d",'
                         '"note":"line one\\nline two \\u00e9 %d"}'
                         % (n, n % 50000, cities[n % 8], n % 100000, n % 100, n % 12 + 1,
                            n % 28 + 1, n % 24, n % 60, n % 59, n))
        text = sep.join(chunk)
        if kind == "array" and n > 10000:
            text = ",\n" + text
        elif kind == "lines":
            text += "\n"
        out.write(text)
        written += len(text)
    if kind == "array":
        out.write("\n]}\n")
print(n)
PY
}

run() {  # name, source file, data item, expected rows
  local name=$1 source=$2 item=$3 rows=$4
  rm -f "$name.db" "$name.log" "${source%.*}_bad.txt"
  cat >"$name.jif" <<JIF
[Load]
ConvertType=JsonToTable
SourceType=Json
DestType=Table
SourceFile=$source
DataItem=$item
Sublevel=2
DestTable=ORDERS
LoadType=1
DestFields=ID**|CUSTOMER_NAME**|CUSTOMER_CITY**|TOTAL**|ORDERED**yyyy-mm-dd hh24:mi:ss*|NOTE**
ErrorsToAllow=0

[TargetDB]
DBType=Sqlite
Database=$name.db
JIF
  printf 'CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER_NAME VARCHAR(40), CUSTOMER_CITY VARCHAR(20), TOTAL DECIMAL(12,2), ORDERED TIMESTAMP, NOTE VARCHAR(60));\n' >"$name.sql"
  "$exe" dbtype=Sqlite database="$name.db" createdb=1 dest_sql="$name.sql" logfile="$name.log" >/dev/null
  local start end status=0
  start=$(date +%s.%N)
  /usr/bin/time -v -o "$name.time" "$exe" session="$name.jif" logfile="$name.log" || status=$?
  end=$(date +%s.%N)
  local inTable
  inTable=$(sqlite3 "$name.db" "SELECT COUNT(*) FROM ORDERS")
  local peak
  peak=$(grep 'Maximum resident set size' "$name.time" | grep -o '[0-9]*$')
  python3 - "$name" "$(stat -c %s "$source")" "$rows" "$inTable" "$start" "$end" "$peak" "$status" <<'PY'
import sys
name, size, rows, table, start, end, peak, status = sys.argv[1:]
secs = float(end) - float(start)
print("%-7s %7.0f MB  %9s records  %9s in table  %6.1f s  %8.0f rows/s  %6.1f MB/s  peak %6.1f MB  exit %s"
      % (name, int(size) / 2**20, rows, table, secs, int(table) / secs, int(size) / 2**20 / secs,
         int(peak) / 1024, status))
if rows != table or status != "0":
    sys.exit(1)
PY
}

[ -s orders.ndjson ] || echo "$(generate lines "$ndjson_mb" orders.ndjson)" >orders.ndjson.count
[ -s orders.json ] || echo "$(generate array "$array_mb" orders.json)" >orders.json.count
run ndjson orders.ndjson '[]' "$(cat orders.ndjson.count)"
run array orders.json orders "$(cat orders.json.count)"
