#!/usr/bin/env bash
# Imports the same generated records with the program and with three other tools, in one run,
# and prints each tool's best-of-three time and the program's ratio to it (peer time / program
# time: 1.0 or more means the program is faster):
#   - the program: `lumbrix session=...` into a fresh SQLite database (one-per-line JSON);
#   - sqlite3 `.import` of the same rows as CSV into a fresh database;
#   - DuckDB's read_json into its own table of a fresh DuckDB database (through the npm package
#     @duckdb/node-api, installed by this script into build/bench/npm); the whole node process
#     is timed, and the query alone is printed on a line of its own;
#   - `sqlite-utils insert --nl` into a fresh SQLite database.
# Then the program imports a 1 GB one-per-line file once and its peak memory is printed.
# The files (400,000 records of 10 columns with one timestamp column, their CSV twin and the
# 1 GB file) are generated once and kept in build/bench/peers. Not part of the test suite.
# Usage: bench/peers.sh [records] [big file MB]   (defaults 400000 and 1024). LUMBRIX_EXE picks
# the program (default build/ci/src/lumbrix); LUMBRIX_PEERS_RUNS the runs per tool (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
records=${1:-400000}
bigMb=${2:-1024}
runs=${LUMBRIX_PEERS_RUNS:-3}
exe=${LUMBRIX_EXE:-$root/build/ci/src/lumbrix}
data=$root/build/bench/peers
npmDir=$root/build/bench/npm

missing=()
[ -x "$exe" ] || { echo "no program at $exe (build the lumbrix target first)" >&2; exit 2; }
command -v sqlite3 >/dev/null || missing+=("sqlite3 (apt-get install sqlite3)")
command -v sqlite-utils >/dev/null || missing+=("sqlite-utils (apt-get install sqlite-utils)")
command -v node >/dev/null || missing+=("node and npm (apt-get install nodejs npm)")
command -v npm >/dev/null || missing+=("npm (apt-get install npm)")
[ -x /usr/bin/time ] || missing+=("/usr/bin/time (apt-get install time)")
command -v python3 >/dev/null || missing+=("python3 (apt-get install python3)")
if [ ${#missing[@]} -gt 0 ]; then
  printf 'bench/peers.sh needs:\n' >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 2
fi

mkdir -p "$data" "$npmDir"
if [ ! -d "$npmDir/node_modules/@duckdb/node-api" ]; then
  echo "installing @duckdb/node-api into $npmDir" >&2
  (cd "$npmDir" && { [ -f package.json ] || echo '{"private":true}' >package.json; } &&
    npm install --no-audit --no-fund --silent @duckdb/node-api >&2)
fi

# Records of about 210 bytes: ten members, one a timestamp, one a text with escapes.
generate() {  # records (0: up to the size), megabytes, json file, csv file (or empty)
  python3 - "$@" <<'PY'
import csv, sys
records, mb, jsonPath, csvPath = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
limit = mb * 1024 * 1024
cities = ["Amsterdam", "Berlin", "Cork", "Dublin", "Essen", "Faro", "Graz", "Hull"]
states = ["open", "paid", "sent", "closed"]
header = ["id", "customer", "city", "quantity", "price", "ordered", "status", "note", "code",
          "score"]
out = open(jsonPath, "w", encoding="utf-8", newline="\n")
table = None
if csvPath:
    csvFile = open(csvPath, "w", encoding="utf-8", newline="")
    table = csv.writer(csvFile, lineterminator="\n")
    table.writerow(header)
n, written = 0, 0
while (records and n < records) or (not records and written < limit):
    lines, rows = [], []
    for _ in range(min(10000, records - n) if records else 10000):
        n += 1
        row = [n, 'Customer "%d"' % (n % 50000), cities[n % 8], n % 97,
               "%d.%02d" % (n % 100000, n % 100),
               "2024-%02d-%02d %02d:%02d:%02d" % (n % 12 + 1, n % 28 + 1, n % 24, n % 60, n % 59),
               states[n % 4], "line one\nline two \u00e9 %d" % n, "AB-%06d" % (n % 1000000),
               "%d.%03d" % (n % 10, n % 1000)]
        lines.append('{"id":%d,"customer":"Customer \\"%d\\"","city":"%s","quantity":%d,'
                     '"price":%s,"ordered":"%s","status":"%s","note":"line one\\nline two '
                     '\\u00e9 %d","code":"%s","score":%s}\n'
                     % (n, n % 50000, row[2], row[3], row[4], row[5], row[6], n, row[8], row[9]))
        rows.append(row)
    text = "".join(lines)
    out.write(text)
    written += len(text)
    if table:
        table.writerows(rows)
print(n)
PY
}

cd "$data"
if [ ! -s orders.count ] || [ "$(cat orders.count)" != "$records" ]; then
  echo "generating $records records" >&2
  generate "$records" 0 orders.ndjson orders.csv >orders.count.new
  mv orders.count.new orders.count
fi
if [ ! -s big.count ] || [ "$(cat big.mb)" != "$bigMb" ]; then
  echo "generating a $bigMb MB file" >&2
  generate 0 "$bigMb" big.ndjson "" >big.count.new
  echo "$bigMb" >big.mb
  mv big.count.new big.count
fi

createSql='CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER VARCHAR(40), CITY VARCHAR(20),
  QUANTITY INTEGER, PRICE DECIMAL(12,2), ORDERED TIMESTAMP, STATUS VARCHAR(10),
  NOTE VARCHAR(60), CODE VARCHAR(10), SCORE DOUBLE);'
destFields='ID**|CUSTOMER**|CITY**|QUANTITY**|PRICE**|ORDERED**yyyy-mm-dd hh24:mi:ss*|STATUS**|NOTE**|CODE**|SCORE**'

session() {  # session file, source file, database
  cat >"$1" <<JIF
[Load]
ConvertType=JsonToTable
SourceType=Json
DestType=Table
SourceFile=$2
DataItem=[]
Sublevel=1
DestTable=ORDERS
LoadType=1
DestFields=$destFields
ErrorsToAllow=0

[TargetDB]
DBType=Sqlite
Database=$3
JIF
}

cat >"$npmDir/duckdb-import.mjs" <<'JS'
import { DuckDBInstance } from '@duckdb/node-api';
const [database, source] = process.argv.slice(2);
const instance = await DuckDBInstance.create(database);
const connection = await instance.connect();
const start = process.hrtime.bigint();
await connection.run(
  `CREATE TABLE orders AS SELECT * FROM read_json('${source}', format = 'newline_delimited')`);
const reader = await connection.runAndReadAll('SELECT COUNT(*) FROM orders');
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`${reader.getRows()[0][0]} ${seconds}`);
JS

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
rows() { sqlite3 "$1" "SELECT COUNT(*) FROM ORDERS"; }

# Each tool function runs one import into a fresh database and appends "tool seconds rows".
tool_lumbrix() {
  rm -f run.db run.db-wal run.db-shm run.log orders_bad.txt
  sqlite3 run.db "$createSql"
  session run.jif orders.ndjson run.db
  local start end
  start=$(now)
  HOME=$data "$exe" session=run.jif logfile="$data/run.log" >/dev/null
  end=$(now)
  echo "lumbrix $(elapsed "$start" "$end") $(rows run.db)" >>results
}
tool_sqlite3() {
  rm -f run.db
  sqlite3 run.db "$createSql"
  local start end
  start=$(now)
  sqlite3 run.db -cmd '.mode csv' ".import --skip 1 orders.csv ORDERS"
  end=$(now)
  echo "sqlite3-import $(elapsed "$start" "$end") $(rows run.db)" >>results
}
tool_duckdb() {
  rm -f run.duckdb run.duckdb.wal
  local start end answer
  start=$(now)
  answer=$(node "$npmDir/duckdb-import.mjs" "$data/run.duckdb" "$data/orders.ndjson")
  end=$(now)
  echo "duckdb-read_json $(elapsed "$start" "$end") ${answer% *}" >>results
  echo "duckdb-query-only ${answer#* } ${answer% *}" >>results
}
tool_sqliteutils() {
  rm -f run.db
  sqlite3 run.db "$createSql"
  local start end
  start=$(now)
  sqlite-utils insert run.db ORDERS orders.ndjson --nl >/dev/null
  end=$(now)
  echo "sqlite-utils-insert $(elapsed "$start" "$end") $(rows run.db)" >>results
}

rm -f results
echo "program: $exe ($(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown))" >&2
for ((run = 1; run <= runs; run++)); do
  echo "run $run of $runs" >&2
  tool_lumbrix
  tool_sqlite3
  tool_duckdb
  tool_sqliteutils
done

echo "importing the $bigMb MB file" >&2
rm -f big.db big.db-wal big.db-shm big.log big_bad.txt
sqlite3 big.db "$createSql"
session big.jif big.ndjson big.db
start=$(now)
HOME=$data /usr/bin/time -v -o big.time "$exe" session=big.jif logfile="$data/big.log" >/dev/null
end=$(now)
bigRows=$(rows big.db)
bigPeak=$(grep 'Maximum resident set size' big.time | grep -o '[0-9]*$')
rm -f big.db big.db-wal big.db-shm run.db run.duckdb run.duckdb.wal

python3 - "$records" "$(cat big.count)" "$bigRows" "$(elapsed "$start" "$end")" "$bigPeak" \
  "$(stat -c %s big.ndjson)" <<'PY'
import sys
records, bigCount, bigRows, bigSecs, bigPeak, bigSize = sys.argv[1:]
best, failed = {}, False
for line in open("results"):
    tool, secs, rows = line.split()
    if int(rows) != int(records):
        print("%s imported %s rows of %s" % (tool, rows, records))
        failed = True
    best[tool] = min(best.get(tool, float("inf")), float(secs))
own = best["lumbrix"]
print("%d records, best of the runs, same files:" % int(records))
print("%-20s %8s %10s %8s" % ("tool", "seconds", "rows/s", "ratio"))
for tool, secs in best.items():
    print("%-20s %8.3f %10.0f %8.2f" % (tool, secs, int(records) / secs, secs / own))
print("lumbrix on %.0f MB: %s of %s rows in %.1f s, peak memory %.1f MB"
      % (int(bigSize) / 2**20, bigRows, bigCount, float(bigSecs), int(bigPeak) / 1024))
if bigRows != bigCount:
    failed = True
sys.exit(1 if failed else 0)
PY
