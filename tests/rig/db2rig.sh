#!/usr/bin/env bash
# The DB2 rig: a throw-away PostgreSQL server on 127.0.0.1, an ODBC data source for it and a
# schema with the DB2 catalog views and functions that the DB2 kind reads.
#
#   db2rig.sh start <state-dir>   start (does nothing when already running)
#   db2rig.sh stop  <state-dir>   stop and remove the cluster
#   db2rig.sh env   <state-dir>   print the environment lines for a shell (eval "$(...)")
#
# <state-dir>/rig.env receives KEY=VALUE lines: ODBCSYSINI, ODBCINI (the rig's own odbc.ini
# and odbcinst.ini; /etc is never touched), LUMBRIX_RIG_DSN, LUMBRIX_RIG_USER,
# LUMBRIX_RIG_PASSWORD, LUMBRIX_RIG_HOST, LUMBRIX_RIG_PORT, LUMBRIX_RIG_DATABASE.
# The cluster itself lives in a temporary folder that the server's user can reach.
set -euo pipefail

action=${1:-}
state=${2:-}
if [ -z "$action" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop|env <state-dir>" >&2
  exit 2
fi

pgbin=${LUMBRIX_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)}
driver=${LUMBRIX_PSQLODBC:-/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so}
user=lumbrix
password=lumbrix-rig
database=lumbrix
dsn=lumbrix_rig

# The server refuses to run as root: run it as "postgres" then.
as_server() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

cluster_dir() { [ -f "$state/cluster" ] && cat "$state/cluster" || true; }

is_running() {
  local dir
  dir=$(cluster_dir)
  [ -n "$dir" ] && [ -d "$dir/data" ] && as_server "$pgbin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

compat_schema() {
  cat <<'SQL'
CREATE SCHEMA sysibm;
CREATE SCHEMA syscat;

CREATE VIEW sysibm.sysdummy1 AS SELECT 'Y'::char(1) AS ibmreqd;

CREATE VIEW sysibm.sysschemata AS
  SELECT nspname::varchar(128) AS name, pg_get_userbyid(nspowner)::varchar(128) AS owner
  FROM pg_namespace
  WHERE nspname NOT LIKE 'pg\_%' AND nspname <> 'information_schema';

CREATE VIEW sysibm.sysversions AS
  SELECT 11050800 AS versionnumber, now()::timestamp AS version_timestamp, 'PostgreSQL rig'::varchar(128) AS authid;

-- KEYSEQ is the column's place in the primary key (null outside it); GENERATED is 'A'
-- (always), 'D' (by default) or blank, as DB2 writes them.
CREATE VIEW syscat.columns AS
  SELECT n.nspname::varchar(128) AS tabschema,
         c.relname::varchar(128) AS tabname,
         a.attname::varchar(128) AS colname,
         (a.attnum - 1)::smallint AS colno,
         array_position(pk.conkey, a.attnum)::smallint AS keyseq,
         (CASE a.attidentity WHEN 'a' THEN 'A' WHEN 'd' THEN 'D' ELSE ' ' END)::char(1) AS generated,
         format_type(a.atttypid, a.atttypmod)::varchar(128) AS typename,
         (CASE WHEN a.attnotnull THEN 'N' ELSE 'Y' END)::char(1) AS nulls,
         pg_get_expr(d.adbin, d.adrelid)::varchar(254) AS "default"
  FROM pg_attribute a
  JOIN pg_class c ON c.oid = a.attrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
  LEFT JOIN pg_constraint pk ON pk.conrelid = c.oid AND pk.contype = 'p'
  LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
  WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'p', 'm');

-- DB2's format elements mapped onto PostgreSQL's: NNNNNN and FF are microseconds.
CREATE FUNCTION public.timestamp_format(value text, format text) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT to_timestamp(value,
             regexp_replace(replace(format, 'NNNNNN', 'US'), 'FF(?![1-6])', 'US', 'g'))::timestamp
  $$;

GRANT USAGE ON SCHEMA sysibm, syscat TO PUBLIC;
GRANT SELECT ON ALL TABLES IN SCHEMA sysibm, syscat TO PUBLIC;
SQL
}

start() {
  mkdir -p "$state"
  if is_running; then
    return 0
  fi
  local dir port
  dir=$(mktemp -d /tmp/lumbrix-db2rig.XXXXXX)
  chmod 755 "$dir"
  [ "$(id -u)" = 0 ] && chown postgres: "$dir"
  echo "$dir" >"$state/cluster"
  printf '%s\n' "$password" >"$dir/pwfile"
  [ "$(id -u)" = 0 ] && chown postgres: "$dir/pwfile"
  as_server "$pgbin/initdb" -D "$dir/data" -U "$user" --pwfile="$dir/pwfile" \
    --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  port=$(free_port)
  as_server "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off -c max_connections=40" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  as_server "$pgbin/createdb" -h "$dir" -p "$port" -U "$user" "$database"
  compat_schema | as_server psql -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U "$user" -d "$database" >/dev/null

  cat >"$state/odbcinst.ini" <<INI
[Lumbrix PostgreSQL Unicode]
Description = psqlODBC for the Lumbrix DB2 rig
Driver = $driver
INI
  cat >"$state/odbc.ini" <<INI
[$dsn]
Driver = Lumbrix PostgreSQL Unicode
Servername = 127.0.0.1
Port = $port
Database = $database
UseServerSidePrepare = 1
# Parameter arrays go to the server in batches of up to 1,000 rows (the writer's commit
# interval), as DB2's CLI sends its arrays; 1 would send them row by row.
BatchSize = 1000
ByteaAsLongVarBinary = 1
# Statement-level rollback ("-2"): a failed statement is undone alone and its transaction
# goes on, as on DB2, so one refused row does not abort the rows committed after it.
Protocol = 7.4-2
INI
  cat >"$state/rig.env" <<ENV
ODBCSYSINI=$state
ODBCINI=$state/odbc.ini
LUMBRIX_RIG_DSN=$dsn
LUMBRIX_RIG_USER=$user
LUMBRIX_RIG_PASSWORD=$password
LUMBRIX_RIG_HOST=127.0.0.1
LUMBRIX_RIG_PORT=$port
LUMBRIX_RIG_DATABASE=$database
ENV
}

stop() {
  local dir
  dir=$(cluster_dir)
  if [ -n "$dir" ] && [ -d "$dir/data" ]; then
    if ! as_server "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >"$dir/stop.log" 2>&1; then
      cat "$dir/stop.log" >&2
      # The server is ours: end it by the process id it recorded.
      if [ -f "$dir/data/postmaster.pid" ]; then
        kill -KILL "$(head -1 "$dir/data/postmaster.pid")" 2>/dev/null || true
      fi
    fi
  fi
  if [ -n "$dir" ] && [[ "$dir" == /tmp/lumbrix-db2rig.* ]]; then
    rm -rf "$dir"
  fi
  rm -f "$state/cluster" "$state/rig.env"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  env)
    [ -f "$state/rig.env" ] || { echo "the rig is not running" >&2; exit 1; }
    sed 's/^/export /' "$state/rig.env"
    ;;
  *)
    echo "usage: $0 start|stop|env <state-dir>" >&2
    exit 2
    ;;
esac
