// The whole write path into SQLite against two references measured in the same run.
//
// Writes N records (default 1,000,000) of six columns as a JSON-lines file and as the same
// rows in CSV, then fills one table shape three ways:
//   lumbrix:   TJsonReader over the JSON file -> rows -> TSqliteWriter (the destination
//              structure filled from the database, values converted by field type, a commit
//              every 1,000 records), driven as the converter drives it;
//   .import:   the sqlite3 shell importing the CSV file (.mode csv, .import);
//   reference: a hand-written loop that parses each JSON line, binds and steps one prepared
//              INSERT, all in one transaction.
// Every database is opened with synchronous off; each run is the best of three. Prints rows/s of
// each and the ratios; the targets are lumbrix >= 1.0 x .import and >= 0.5 x reference. Each run
// checks the row count and checksums of what was stored, so a fast wrong answer fails.
//
// Usage: bench_write_path [rows=1000000] [folder=/tmp] [only=lumbrix|.import|reference]
// (with "only", one run for profiling and no ratios).
#include <sqlite3.h>

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/Startup.h"
#include "base/IniFile.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/destoptions/DBTableStruct.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/writer/DBWriter.h"
#include "source/SourceCaches.h"
#include "source/json/JsonReader.h"

using namespace lumbrix;

namespace {

const char* kCreate =
    "create table orders (id integer, name varchar(40), qty integer, amount double, "
    "created timestamp, city varchar(20))";
const char* kCheck = "select count(*), sum(qty), sum(length(name)), sum(amount) from orders";

void Must(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::exit(1);
  }
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both files hold the same rows; returns the expected check text.
std::string WriteSources(const std::string& json, const std::string& csv, std::int64_t rows) {
  static const char* const kCities[] = {"Lisboa", "Oslo", "Zurich", "Krakow", "Nagoya"};
  std::ofstream j(json, std::ios::binary), c(csv, std::ios::binary);
  std::int64_t qtySum = 0, nameLengths = 0, amountCents = 0;
  char line[256];
  for (std::int64_t i = 0; i < rows; ++i) {
    const long long qty = i % 1000, cents = i * 37 % 100000;
    char name[48];
    const int nameLength = std::snprintf(name, sizeof name, "customer %lld", (long long)i * 7);
    const char* city = kCities[i % 5];
    char created[32];
    std::snprintf(created, sizeof created, "2024-%02lld-%02lld %02lld:%02lld:%02lld",
                  (long long)(i % 12 + 1), (long long)(i % 28 + 1), (long long)(i % 24),
                  (long long)(i % 60), (long long)(i * 7 % 60));
    int n = std::snprintf(line, sizeof line,
                          "{\"id\":%lld,\"name\":\"%s\",\"qty\":%lld,\"amount\":%lld.%02lld,"
                          "\"created\":\"%s\",\"city\":\"%s\"}\n",
                          (long long)i, name, qty, cents / 100, cents % 100, created, city);
    j.write(line, n);
    n = std::snprintf(line, sizeof line, "%lld,%s,%lld,%lld.%02lld,%s,%s\n", (long long)i, name,
                      qty, cents / 100, cents % 100, created, city);
    c.write(line, n);
    qtySum += qty;
    nameLengths += nameLength;
    amountCents += cents;
  }
  return std::to_string(rows) + "/" + std::to_string(qtySum) + "/" + std::to_string(nameLengths) +
         "/" + std::to_string(amountCents);
}

std::string CheckOf(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, kCheck, -1, &s, nullptr);
  Must(sqlite3_step(s) == SQLITE_ROW, "check query");
  const long long cents = std::llround(sqlite3_column_double(s, 3) * 100);
  std::string r = std::to_string(sqlite3_column_int64(s, 0)) + "/" +
                  std::to_string(sqlite3_column_int64(s, 1)) + "/" +
                  std::to_string(sqlite3_column_int64(s, 2)) + "/" + std::to_string(cents);
  sqlite3_finalize(s);
  return r;
}

std::string CheckFile(const std::string& file) {
  sqlite3* db = nullptr;
  Must(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "open " + file);
  std::string check = CheckOf(db);
  sqlite3_close(db);
  return check;
}

void CreateDatabase(const std::string& file) {
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  Must(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "open " + file);
  Must(sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr) == SQLITE_OK, "create");
  sqlite3_close(db);
}

// ---- lumbrix ----

void RunLumbrix(const std::string& json, const std::string& file) {
  TSourceCaches::Process().JsonNodes().Clear();
  TDBObjectFactory factory("Sqlite");
  TIniFile ini(file + ".jif");
  ini.WriteString("TargetDB", "DBType", "Sqlite");
  ini.WriteString("TargetDB", "Database", file);
  Must(factory.GetLogon().LogonViaIni(file + ".jif", "TargetDB"), "logon");
  TDBQuery pragma(&factory.GetConnection());
  pragma.SetSQL("pragma synchronous = off");
  pragma.Execute();

  TDBConvertObjectFactory convert;
  convert.SetConnection(&factory.GetConnection());
  auto writer = convert.CreateWriter();
  TDBTableStruct table;
  table.SetObjectFactory(&factory);
  table.SetTableName("orders");
  table.SetLoadType("Append");
  table.FillStruct();
  table.DateFormats().Add("created", "yyyy-mm-dd hh24:mi:ss");
  writer->SetTableStruct(&table);

  TJsonReader reader;
  reader.SetFileName(json);
  reader.SetDataItem("[]");
  reader.Open();
  const int columns = reader.ColumnCount();
  Must(columns == 6, "six columns");
  writer->BeforeWork();
  reader.GotoIndex(1);
  while (reader.HasNext() && reader.GetRowNo() <= reader.RowCount()) {
    writer->BeginRecord();
    for (int c = 0; c < columns; ++c)
      writer->SetValue(c, reader.FilteredValue(c));
    writer->Write();
    reader.Next();
  }
  writer->AfterWork();
  reader.Close();
}

// ---- sqlite3 .import ----

void RunImport(const std::string& csv, const std::string& file) {
  const std::string command = "sqlite3 '" + file +
                              "' 'pragma synchronous = off' '.mode csv' '.import " + csv +
                              " orders' > /dev/null";
  Must(std::system(command.c_str()) == 0, command);
}

// ---- the reference loop ----

// The value of one flat JSON member starting at p (after the colon); texts without escapes.
std::string_view NextValue(const char*& p, const char* end) {
  if (*p == '"') {
    const char* start = ++p;
    while (p < end && *p != '"')
      ++p;
    std::string_view v(start, static_cast<std::size_t>(p - start));
    ++p;
    return v;
  }
  const char* start = p;
  while (p < end && *p != ',' && *p != '}')
    ++p;
  return {start, static_cast<std::size_t>(p - start)};
}

void RunReference(const std::string& json, const std::string& file) {
  std::ifstream in(json, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  sqlite3* db = nullptr;
  Must(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "open " + file);
  sqlite3_exec(db, "pragma synchronous = off", nullptr, nullptr, nullptr);
  sqlite3_stmt* s = nullptr;
  Must(sqlite3_prepare_v2(db, "insert into orders values (?1,?2,?3,?4,?5,?6)", -1, &s, nullptr) ==
           SQLITE_OK,
       "prepare");
  sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
  const char* p = text.data();
  const char* end = p + text.size();
  std::string_view values[6];
  while (p < end) {
    for (int k = 0; k < 6; ++k) {
      while (*p != ':')
        ++p;
      ++p;
      values[k] = NextValue(p, end);
    }
    while (p < end && *p != '\n')
      ++p;
    ++p;
    long long id = 0, qty = 0;
    double amount = 0;
    std::from_chars(values[0].data(), values[0].data() + values[0].size(), id);
    std::from_chars(values[2].data(), values[2].data() + values[2].size(), qty);
    std::from_chars(values[3].data(), values[3].data() + values[3].size(), amount);
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_text(s, 2, values[1].data(), static_cast<int>(values[1].size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 3, qty);
    sqlite3_bind_double(s, 4, amount);
    sqlite3_bind_text(s, 5, values[4].data(), static_cast<int>(values[4].size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 6, values[5].data(), static_cast<int>(values[5].size()), SQLITE_STATIC);
    Must(sqlite3_step(s) == SQLITE_DONE, sqlite3_errmsg(db));
    sqlite3_reset(s);
  }
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t rows = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const std::string only = argc > 3 ? argv[3] : "";
  RunUnitStartup();
  const std::string base = folder + "/lumbrix_write_path_" + std::to_string(getpid());
  const std::string json = base + ".json", csv = base + ".csv", db = base + ".db";
  const std::string expected = WriteSources(json, csv, rows);

  struct TRun {
    const char* Name;
    std::function<void()> Work;
    double Rate = 0;
  } runs[] = {
      {"lumbrix", [&] { RunLumbrix(json, db); }},
      {".import", [&] { RunImport(csv, db); }},
      {"reference", [&] { RunReference(json, db); }},
  };
  for (TRun& run : runs) {
    if (!only.empty() && only != run.Name)
      continue;
    double best = 1e30;
    for (int attempt = 0; attempt < 3; ++attempt) {
      CreateDatabase(db);
      best = std::min(best, Seconds(run.Work));
      const std::string check = CheckFile(db);
      Must(check == expected,
           std::string(run.Name) + ": stored " + check + ", expected " + expected);
    }
    run.Rate = static_cast<double>(rows) / best;
    std::printf("%-10s %10.0f rows/s  (%.3f s for %lld rows)\n", run.Name, run.Rate, best,
                (long long)rows);
  }
  if (only.empty()) {
    std::printf("lumbrix / .import   = %.2f (target >= 1.0)\n", runs[0].Rate / runs[1].Rate);
    std::printf("lumbrix / reference = %.2f (target >= 0.5)\n", runs[0].Rate / runs[2].Rate);
  }
  for (const std::string& f : {json, csv, db, db + ".jif"})
    std::filesystem::remove(f);
  return 0;
}
