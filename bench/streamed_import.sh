#!/usr/bin/env bash
# Imports the same records three ways into SQLite with the built program: one object per line,
# one single-array document and one {"meta":...,"data":[...]} document, and prints each run's
# rows/s and peak memory (/usr/bin/time -v), with the documents' rate as a share of the
# one-per-line rate. The documents are read as streams; the figures of the parsed tree are
# printed beside them. Not part of the test suite.
# Usage: bench/streamed_import.sh [megabytes]   (default 1024; files go to a fresh folder in
# /tmp, removed at the end). LUMBRIX_EXE picks the program (default build/ci/src/lumbrix).
set -euo pipefail
cd "$(dirname "$0")/.."
mb=${1:-1024}
exe=${LUMBRIX_EXE:-$PWD/build/ci/src/lumbrix}
[ -x "$exe" ] || { echo "no program at $exe (build the lumbrix target first)" >&2; exit 2; }
folder=$(mktemp -d /tmp/lumbrix-streamed-bench.XXXXXX)
trap 'rm -rf "$folder"' EXIT
cd "$folder"

# Records of about 190 bytes with a nested object, a number, a date and text with escapes.
python3 - "$mb" orders.ndjson >orders.count <<'PY'
import sys
mb, path = int(sys.argv[1]), sys.argv[2]
limit = mb * 1024 * 1024
cities = ["Amsterdam", "Berlin", "Cork", "Dublin", "Essen", "Faro", "Graz", "Hull"]
written, n = 0, 0
with open(path, "w", encoding="utf-8", newline="\n") as out:
    while written < limit:
        chunk = []
        for _ in range(10000):
            n += 1
            chunk.append('{"id":%d,"customer":{"name":"Customer \\"%d\\"","city":"%s"},'
                         '"total":%d.%02d,"ordered":"2024-%02d-%02d %02d:%02d:%02d",'
                         '"note":"line one\\nline two \\u00e9 %d"}\n'
                         % (n, n % 50000, cities[n % 8], n % 100000, n % 100, n % 12 + 1,
                            n % 28 + 1, n % 24, n % 60, n % 59, n))
        text = "".join(chunk)
        out.write(text)
        written += len(text)
print(n)
PY
rows=$(cat orders.count)
# The same records as one array, and as the array of a document with a member before it.
{ printf '['; sed '$!s/$/,/' orders.ndjson; printf ']\n'; } >array.json
{ printf '{"meta":{"source":"bench","rows":%s},"data":[\n' "$rows"; sed '$!s/$/,/' orders.ndjson
  printf ']}\n'; } >meta.json

run() {  # name, source file, data item
  local name=$1 source=$2 item=$3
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
  HOME=$folder "$exe" dbtype=Sqlite database="$name.db" createdb=1 dest_sql="$name.sql" \
    logfile="$name.log" >/dev/null
  local start end status=0
  start=$(date +%s.%N)
  HOME=$folder /usr/bin/time -v -o "$name.time" "$exe" session="$name.jif" logfile="$name.log" ||
    status=$?
  end=$(date +%s.%N)
  local inTable peak
  inTable=$(sqlite3 "$name.db" "SELECT COUNT(*) FROM ORDERS")
  peak=$(grep 'Maximum resident set size' "$name.time" | grep -o '[0-9]*$')
  echo "$name $(stat -c %s "$source") $inTable $start $end $peak $status" >>results
  rm -f "$name.db"
}

run lines orders.ndjson '[]'
run array array.json '[]'
run meta meta.json '{}|data'

python3 - "$rows" <<'PY'
import sys
rows = int(sys.argv[1])
results = {}
for line in open("results"):
    name, size, table, start, end, peak, status = line.split()
    secs = float(end) - float(start)
    results[name] = (int(size), int(table), secs, int(table) / secs, int(peak) / 1024, status)
base = results["lines"][3]
# Before whole documents were streamed, the parsed tree of the 1 GB array took this much.
before = {"array": "2125 MB (parsed tree, 1 GB)", "meta": "360 MB for 225 MB (parsed tree)"}
failed = False
for name in ("lines", "array", "meta"):
    size, table, secs, rate, peak, status = results[name]
    share = rate / base
    print("%-5s %7.0f MB  %9d rows  %6.1f s  %8.0f rows/s  %4.2fx lines  peak %6.1f MB  exit %s%s"
          % (name, size / 2**20, table, secs, rate, share, peak, status,
             "" if name == "lines" else "   before: " + before[name]))
    if table != rows or status != "0":
        failed = True
    if name != "lines" and (peak >= 150 or share < 0.9):
        failed = True
sys.exit(1 if failed else 0)
PY
