// Insert throughput of the data-access layer: rows of 10 columns through one prepared query
// with ":name" parameters, committed every 1,000 rows, next to the same rows inserted
// directly with the SQLite C API (the reference the layer must stay within 15% of) and,
// on the DB2 rig, with PostgreSQL's COPY; there the layer also sends the rows in arrays, as
// parameter arrays and as multi-row statements.
//
//   bench_db_insert [rows] [rig.env]
// rows defaults to 1,000,000; rig.env (or LUMBRIX_DB2RIG_ENV) is the file written by
// tests/rig/db2rig.sh start; without it the rig runs are skipped. Each run checks the row
// count and a checksum of what was stored.
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/StrUtils.h"
#include "db/access/DBConnection.h"
#include "db/access/DBParamArray.h"
#include "db/access/DBQuery.h"

#ifdef LUMBRIX_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

using namespace lumbrix;

namespace {

// Also sets the batch size for the array runs and the number of VALUES groups in the multi-row
// statement.
constexpr int kCommitEvery = 1000;
// The text columns are c3 to c9; c0 to c2 are the numeric ones.
constexpr int kTextColumns = 7;

// The values of row i: c0 = i, c1 = i % 100000, c2 = i / 4.0, c3..c9 short texts.
struct TRowValues {
  std::int64_t Id;
  std::int32_t Small;
  double Ratio;
  char Text[kTextColumns][24];
  int TextLength[kTextColumns];

  void Fill(std::int64_t i) {
    Id = i;
    Small = static_cast<std::int32_t>(i % 100000);
    Ratio = static_cast<double>(i) / 4.0;
    for (int k = 0; k < kTextColumns; ++k) {
      char* p = Text[k];
      // Each text is "text-" followed by i * (k + 1) in decimal; for i = 12 and k = 2 that is
      // "text-36", length 7. The 19 bytes after the prefix hold any non-negative 64-bit value.
      std::memcpy(p, "text-", 5);
      auto res = std::to_chars(p + 5, p + sizeof Text[k], i * (k + 1));
      TextLength[k] = static_cast<int>(res.ptr - p);
    }
  }
};

const char* kCreate =
    "create table bench_insert (c0 bigint, c1 integer, c2 double precision, c3 varchar(24), "
    "c4 varchar(24), c5 varchar(24), c6 varchar(24), c7 varchar(24), c8 varchar(24), "
    "c9 varchar(24))";
// Checks the row count, the sum of c1 and the total length of c9; the three figures are compared
// as one string.
const char* kCheck = "select count(*), sum(c1), sum(length(c9)) from bench_insert";

// Computes the check figures in the process from the same row values. For 2 rows, c1 is 0 and 1
// and c9 is "text-0" and "text-7", giving "2/1/12".
std::string Expected(std::int64_t rows) {
  std::int64_t sum = 0, lengths = 0;
  TRowValues v;
  for (std::int64_t i = 0; i < rows; ++i) {
    v.Fill(i);
    sum += v.Small;
    lengths += v.TextLength[kTextColumns - 1];
  }
  return std::to_string(rows) + "/" + std::to_string(sum) + "/" + std::to_string(lengths);
}

// Returns the wall-clock seconds of one call of work.
double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Prints the reason and exits immediately with code 1; every check in this file goes through it.
void Must(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::exit(1);
  }
}

// ---- SQLite ----

void SqliteExec(sqlite3* db, const char* sql) {
  // Reports SQLite's own error text when there is one, otherwise the statement that failed.
  char* error = nullptr;
  Must(sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK, error ? error : sql);
}

// Returns the check figures in the same "count/sum/lengths" form that Expected produces, so the
// two compare as strings.
std::string SqliteCheck(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, kCheck, -1, &s, nullptr);
  Must(sqlite3_step(s) == SQLITE_ROW, "check query");
  std::string r = std::to_string(sqlite3_column_int64(s, 0)) + "/" +
                  std::to_string(sqlite3_column_int64(s, 1)) + "/" +
                  std::to_string(sqlite3_column_int64(s, 2));
  sqlite3_finalize(s);
  return r;
}

// Both SQLite runs use the same file settings: no sync, so the figures compare the binding
// and execution work rather than the disk.
sqlite3* OpenSqlite(const std::string& file) {
  // Deleting the old file first lets the create statement succeed and leaves each run an empty
  // table.
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  Must(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "open " + file);
  SqliteExec(db, "pragma synchronous = off");
  SqliteExec(db, kCreate);
  return db;
}

// Inserts the rows with one prepared statement, committing every kCommitEvery rows, and returns
// the check figures. seconds covers only the insert loop and its commits, not opening or
// preparing.
std::string DirectSqlite(const std::string& file, std::int64_t rows, double& seconds) {
  sqlite3* db = OpenSqlite(file);
  sqlite3_stmt* s = nullptr;
  Must(sqlite3_prepare_v2(db, "insert into bench_insert values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)",
                          -1, &s, nullptr) == SQLITE_OK,
       "prepare");
  TRowValues v;
  seconds = Seconds([&] {
    SqliteExec(db, "begin");
    for (std::int64_t i = 0; i < rows; ++i) {
      v.Fill(i);
      // Values are bound again for every row. SQLITE_STATIC is enough because v's buffers stay
      // unchanged until step has run.
      sqlite3_bind_int64(s, 1, v.Id);
      sqlite3_bind_int(s, 2, v.Small);
      sqlite3_bind_double(s, 3, v.Ratio);
      for (int k = 0; k < kTextColumns; ++k)
        sqlite3_bind_text(s, 4 + k, v.Text[k], v.TextLength[k], SQLITE_STATIC);
      Must(sqlite3_step(s) == SQLITE_DONE, sqlite3_errmsg(db));
      // The reset makes the statement reusable for the next row, whose bindings then overwrite
      // these.
      sqlite3_reset(s);
      // (i + 1) counts rows done, so with 1000 the first commit follows the thousandth row.
      if ((i + 1) % kCommitEvery == 0) {
        SqliteExec(db, "commit");
        SqliteExec(db, "begin");
      }
    }
    // Closes the last transaction, which is empty when rows is a multiple of kCommitEvery.
    SqliteExec(db, "commit");
  });
  sqlite3_finalize(s);
  const std::string check = SqliteCheck(db);
  sqlite3_close(db);
  return check;
}

// ---- the layer ----

const char* kRowValues = "(:c0, :c1, :c2, :c3, :c4, :c5, :c6, :c7, :c8, :c9)";

// The layer's counterpart of DirectSqlite's loop: the same statement shape with named parameters
// and the same commit points, so only the binding and execution path differs.
void LayerInsert(TDBConnection& c, std::int64_t rows) {
  TDBQuery q(&c);
  q.SetSQL(std::string("insert into bench_insert values ") + kRowValues);
  q.Prepare();
  TDBParam* p[10];
  // Parameters are looked up by name once per call, not once per row.
  for (int k = 0; k < 10; ++k)
    p[k] = &q.ParamByName("c" + std::to_string(k));
  TRowValues v;
  c.StartTransaction();
  for (std::int64_t i = 0; i < rows; ++i) {
    v.Fill(i);
    p[0]->SetAsLargeInt(v.Id);
    p[1]->SetAsInteger(v.Small);
    p[2]->SetAsFloat(v.Ratio);
    // A string_view built from TextLength is used because the buffers carry no terminator.
    for (int k = 0; k < kTextColumns; ++k)
      p[3 + k]->SetAsString(std::string_view(v.Text[k], static_cast<std::size_t>(v.TextLength[k])));
    q.Execute();
    if ((i + 1) % kCommitEvery == 0) {
      c.Commit();
      c.StartTransaction();
    }
  }
  c.Commit();
  q.Unprepare();
}

// The same rows sent as parameter arrays of one batch each, as the DB2 kind's writer sends
// them (the parameters filled per row, the row copied into the array); with `multiRow`, each
// batch goes as one statement with a VALUES row per row of the batch, as the writer sends
// them where the driver runs arrays row by row.
void LayerInsertArrays(TDBConnection& c, std::int64_t rows, bool multiRow) {
  TDBQuery q(&c);
  q.SetSQL(std::string("insert into bench_insert values ") + kRowValues);
  q.Prepare();
  TDBQuery multi(&c);
  std::string multiSql = "insert into bench_insert values ";
  for (int r = 0; r < kCommitEvery; ++r)
    multiSql += (r ? "," : "") + std::string(kRowValues);
  multi.SetSQL(multiSql);
  multi.Prepare();
  TDBParam* p[10];
  for (int k = 0; k < 10; ++k)
    p[k] = &q.ParamByName("c" + std::to_string(k));
  TDBParamArray batch;
  TRowValues v;
  c.StartTransaction();
  for (std::int64_t i = 0; i < rows; ++i) {
    v.Fill(i);
    p[0]->SetAsLargeInt(v.Id);
    p[1]->SetAsInteger(v.Small);
    p[2]->SetAsFloat(v.Ratio);
    for (int k = 0; k < kTextColumns; ++k)
      p[3 + k]->SetAsString(std::string_view(v.Text[k], static_cast<std::size_t>(v.TextLength[k])));
    batch.AppendRow(q.ParamList());
    // A batch is sent and committed every kCommitEvery rows and once more after the last row, so
    // no partial batch is left unsent.
    if ((i + 1) % kCommitEvery == 0 || i + 1 == rows) {
      if (multiRow && batch.RowCount() == static_cast<std::size_t>(kCommitEvery))
        multi.ExecuteRowGroups(batch, 0, batch.RowCount());
      else
        q.ExecuteArray(batch, 0, batch.RowCount());
      // Clearing the batch makes the next one start at row 0.
      batch.Clear();
      c.Commit();
      c.StartTransaction();
    }
  }
  c.Commit();
  q.Unprepare();
}

// Runs the same check query through the layer and joins the results into the Expected form.
std::string LayerCheck(TDBConnection& c) {
  TDBQuery q(&c);
  q.SetSQL(kCheck);
  q.Open();
  return q.Fields(0).AsString() + "/" + q.Fields(1).AsString() + "/" + q.Fields(2).AsString();
}

std::string LayerSqlite(const std::string& file, std::int64_t rows, double& seconds) {
  // The C API deletes the file and creates the table, then releases the file before the layer
  // opens it.
  sqlite3_close(OpenSqlite(file));
  TDBConnection c;
  c.SetProviderName("SQLite");
  c.SetDatabase(file);
  c.Connect();
  {
    // synchronous is a per-connection setting in SQLite, so it is set again on the layer's own
    // connection to match the direct run.
    TDBQuery pragma(&c);
    pragma.SetSQL("pragma synchronous = off");
    pragma.Execute();
  }
  // As in DirectSqlite, the timed span covers only the inserts.
  seconds = Seconds([&] { LayerInsert(c, rows); });
  return LayerCheck(c);
}

// ---- the rig ----

struct TRigEnv {
  TNameValueList Values;
  // Returns false when the file cannot be opened, which main treats as no rig. Otherwise it skips
  // blank lines and exports the ODBC paths before any rig connection is made.
  bool Load(const std::string& file) {
    std::ifstream in(file);
    if (!in)
      return false;
    for (std::string line; std::getline(in, line);)
      if (!Trim(line).empty())
        Values.AddLine(line);
    setenv("ODBCSYSINI", Values.Value("ODBCSYSINI").c_str(), 1);
    setenv("ODBCINI", Values.Value("ODBCINI").c_str(), 1);
    return true;
  }
};

// Drops and recreates the table, so every rig run starts empty and the check covers only its rows.
void RigReset(TDBConnection& c) {
  TDBQuery q(&c);
  q.SetSQL("drop table if exists bench_insert");
  q.Execute();
  q.SetSQL(kCreate);
  q.Execute();
}

enum class TRigWay { OneByOne, Arrays, MultiRow };

// Each run opens its own DB2-kind connection with the rig's DSN and account; the reset happens
// outside the timed span.
std::string LayerRig(const TRigEnv& env, std::int64_t rows, double& seconds, TRigWay way) {
  TDBConnection c;
  c.SetProviderName("DB2");
  c.SetDatabase(env.Values.Value("LUMBRIX_RIG_DSN"));
  c.SetUsername(env.Values.Value("LUMBRIX_RIG_USER"));
  c.SetPassword(env.Values.Value("LUMBRIX_RIG_PASSWORD"));
  c.Connect();
  RigReset(c);
  seconds = Seconds([&] {
    if (way == TRigWay::OneByOne)
      LayerInsert(c, rows);
    else
      LayerInsertArrays(c, rows, way == TRigWay::MultiRow);
  });
  return LayerCheck(c);
}

#ifdef LUMBRIX_HAVE_LIBPQ
// Loads the same rows with COPY over a direct libpq session and returns the check figures as the
// server reports them.
std::string CopyRig(const TRigEnv& env, std::int64_t rows, double& seconds) {
  const std::string conninfo = "host=" + env.Values.Value("LUMBRIX_RIG_HOST") +
                               " port=" + env.Values.Value("LUMBRIX_RIG_PORT") +
                               " dbname=" + env.Values.Value("LUMBRIX_RIG_DATABASE") +
                               " user=" + env.Values.Value("LUMBRIX_RIG_USER") +
                               " password=" + env.Values.Value("LUMBRIX_RIG_PASSWORD");
  PGconn* pg = PQconnectdb(conninfo.c_str());
  Must(PQstatus(pg) == CONNECTION_OK, PQerrorMessage(pg));
  // Runs one statement and ends the program unless the status matches. Returns the first row's
  // three columns joined with "/", or an empty string when no row comes back; only the check query
  // yields a row.
  auto exec = [&](const std::string& sql, ExecStatusType expected) {
    PGresult* r = PQexec(pg, sql.c_str());
    Must(PQresultStatus(r) == expected, sql + ": " + PQerrorMessage(pg));
    std::string first = PQntuples(r) > 0 ? std::string(PQgetvalue(r, 0, 0)) + "/" +
                                               PQgetvalue(r, 0, 1) + "/" + PQgetvalue(r, 0, 2)
                                         : "";
    PQclear(r);
    return first;
  };
  exec("drop table if exists bench_insert", PGRES_COMMAND_OK);
  exec(kCreate, PGRES_COMMAND_OK);
  TRowValues v;
  std::string buffer;
  seconds = Seconds([&] {
    // The COPY start is inside the timed span, just as the inserts are for the other ways.
    exec("copy bench_insert from stdin", PGRES_COPY_IN);
    char number[32];
    for (std::int64_t i = 0; i < rows; ++i) {
      v.Fill(i);
      buffer += std::to_string(v.Id) + '\t' + std::to_string(v.Small) + '\t';
      // std::to_chars gives the shortest text that reads back as the same double, for example
      // "0.75" for i = 3.
      auto res = std::to_chars(number, number + sizeof number, v.Ratio);
      buffer.append(number, res.ptr);
      for (int k = 0; k < kTextColumns; ++k) {
        buffer += '\t';
        buffer.append(v.Text[k], static_cast<std::size_t>(v.TextLength[k]));
      }
      buffer += '\n';
      // Sends the buffer whenever it passes 65536 bytes; the call after the loop sends the
      // remainder, possibly empty.
      if (buffer.size() > (1 << 16)) {
        Must(PQputCopyData(pg, buffer.data(), static_cast<int>(buffer.size())) == 1, "copy data");
        buffer.clear();
      }
    }
    Must(PQputCopyData(pg, buffer.data(), static_cast<int>(buffer.size())) == 1, "copy data");
    Must(PQputCopyEnd(pg, nullptr) == 1, "copy end");
    PGresult* r = PQgetResult(pg);
    // The COPY's own result reports whether the server stored the rows.
    Must(PQresultStatus(r) == PGRES_COMMAND_OK, PQerrorMessage(pg));
    PQclear(r);
  });
  const std::string check = exec(kCheck, PGRES_TUPLES_OK);
  PQfinish(pg);
  return check;
}
#endif

// Ends the program when the stored figures differ from Expected, so a fast but wrong run is never
// printed.
void Report(const char* name, std::int64_t rows, double seconds, const std::string& check,
            const std::string& expected) {
  Must(check == expected, std::string(name) + ": stored " + check + ", expected " + expected);
  std::printf("%-28s %9.3f s  %10.0f rows/s\n", name, seconds, static_cast<double>(rows) / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t rows = argc > 1 ? std::atoll(argv[1]) : 1000000;
  std::string envFile = argc > 2 ? argv[2] : "";
  if (envFile.empty() && std::getenv("LUMBRIX_DB2RIG_ENV"))
    envFile = std::getenv("LUMBRIX_DB2RIG_ENV");
  const std::string expected = Expected(rows);
  // The process id in the file name keeps concurrent runs from sharing a file.
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("lumbrix-bench-" + std::to_string(getpid()) + ".db"))
                               .string();
  std::printf("%lld rows of 10 columns, commit every %d rows\n", static_cast<long long>(rows),
              kCommitEvery);

  // Each SQLite side runs three times, alternating, and keeps its best time: the machine is
  // shared, and the best time is the one least disturbed by others.
  double direct = 1e300, layer = 1e300;
  // Each round runs the direct side, then the layer side, each on a freshly created file. The best
  // time of each side is kept, starting from 1e300 so that the first round always replaces it.
  for (int round = 0; round < 3; ++round) {
    double s = 0;
    std::string check = DirectSqlite(file, rows, s);
    Report("SQLite C API", rows, s, check, expected);
    direct = std::min(direct, s);
    check = LayerSqlite(file, rows, s);
    Report("SQLite through the layer", rows, s, check, expected);
    layer = std::min(layer, s);
  }
  std::filesystem::remove(file);
  // A value below 1 means the layer was faster than the C API.
  std::printf("layer / C API (best of 3): %.3f  (target <= 1.15)\n", layer / direct);

  TRigEnv env;
  // Without a readable rig.env, the program stops here with exit code 0 after printing the SQLite
  // figures.
  if (envFile.empty() || !env.Load(envFile)) {
    std::printf("DB2 rig: skipped (no rig.env given)\n");
    return 0;
  }
  double rigLayer = 0, rigArrays = 0, rigMulti = 0;
  std::string check = LayerRig(env, rows, rigLayer, TRigWay::OneByOne);
  Report("rig through the layer", rows, rigLayer, check, expected);
  check = LayerRig(env, rows, rigArrays, TRigWay::Arrays);
  Report("rig layer, arrays", rows, rigArrays, check, expected);
  check = LayerRig(env, rows, rigMulti, TRigWay::MultiRow);
  Report("rig layer, multi-row", rows, rigMulti, check, expected);
#ifdef LUMBRIX_HAVE_LIBPQ
  double copy = 0;
  check = CopyRig(env, rows, copy);
  Report("rig with COPY", rows, copy, check, expected);
  // The ratios are COPY time over layer time, so 1 would mean the layer matches COPY and a smaller
  // value means slower.
  std::printf("rig COPY time / layer time: one by one %.3f, arrays %.3f, multi-row %.3f\n",
              copy / rigLayer, copy / rigArrays, copy / rigMulti);
#endif
  return 0;
}
