// The DB2 kind's writer on the DB2 rig: N records (default 100,000) of five columns given as
// text, converted by field type and written as the converter drives the writer: in arrays
// sent as multi-row statements (the default on psqlODBC), in column-wise parameter arrays
// ("ArrayMode" "Columns") and one by one (the connection's "ArraySize" of 1),
// beside PostgreSQL's COPY of the same rows into the same table (through libpq; without it,
// an INSERT ... SELECT made on the server). Prints rows/s of each and
// the ratios to COPY; each run checks the row count and a checksum of what was stored.
//
//   bench_db2_writer [rows] [rig.env]     (rig.env as for bench_db_insert)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/destoptions/DBTableStruct.h"
#include "db/factory/DBConvertObjectFactory.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/logon/PasswordCipher.h"
#include "db/writer/DBWriter.h"
#include "session/DataWriter.h"

#ifdef LUMBRIX_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

using namespace lumbrix;

namespace {

// This column order is shared by the table created in main and by the SetValue indices 0 to 4 in
// Run.
const std::vector<std::string> kFields = {"id", "name", "qty", "amount", "code"};

// Prints the reason and ends the process at once with exit code 1; every failed step of the
// benchmark goes through here.
void Must(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::exit(1);
  }
}

// The converter's side of a writer that sends records in arrays: here no record may fail.
class TCountingSink : public TWriteOutcomeSink {
 public:
  // Any record the writer reports as failed ends the benchmark, so timings are printed only for
  // runs where every row was accepted. The return is never reached because Must exits.
  bool RecordFailed(std::size_t, const std::exception& error) override {
    Must(false, error.what());
    return false;
  }
  void RecordsSettled(std::size_t) override {}
};

// The program's own processor time (user and system), apart from the server's.
double CpuSeconds() {
  // Sums user and system time of this process only; work done by the database server is not
  // counted. For example, 2 s and 500000 us of user time with no system time gives 2.5.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Times one writer run with the given ArraySize and ArrayMode connection options; main passes
// empty strings for the defaults. Returns "count/sum(qty)" of the stored table for main to
// compare. seconds is wall time and cpu is this process's processor time, both measured from
// BeforeWork to AfterWork.
std::string Run(TDBObjectFactory& factory, std::int64_t rows, const std::string& arraySize,
                const std::string& arrayMode, double& seconds, double& cpu) {
  TDBConnection& c = factory.GetConnection();
  c.SpecificOptions().SetValue("ArraySize", arraySize);
  c.SpecificOptions().SetValue("ArrayMode", arrayMode);
  TDBQuery q(&c);
  // Emptying the table first makes the returned count and sum cover only this run's rows.
  q.SetSQL("truncate table bench_writer");
  q.Execute();
  TDBConvertObjectFactory convert;
  convert.SetConnection(&c);
  std::unique_ptr<TDBWriter> writer = convert.CreateWriter();
  TDBTableStruct table;
  table.SetObjectFactory(&factory);
  table.SetSchema("public");
  table.SetTableName("bench_writer");
  table.SetLoadType("Append");
  table.FillStruct();
  // The field names follow kFields, so value index k in the loop below belongs to kFields[k].
  table.SetFieldNames(kFields);
  writer->SetTableStruct(&table);
  TCountingSink sink;
  writer->SetOutcomeSink(&sink);
  // Timing starts after the writer and the table description are set up, so setup cost is
  // excluded.
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  writer->BeforeWork();
  // These strings are declared outside the loop, so their buffers are reused from row to row.
  std::string id, name, qty, amount;
  for (std::int64_t i = 0; i < rows; ++i) {
    id = std::to_string(i);
    name = "name-" + id;
    qty = std::to_string(i % 1000);
    // For i = 1000 the row is id "1000", name "name-1000", qty "0" and amount "23.25".
    amount = std::to_string(i % 977) + ".25";
    writer->BeginRecord();
    writer->SetValue(0, id);
    writer->SetValue(1, name);
    writer->SetValue(2, qty);
    writer->SetValue(3, amount);
    writer->SetValue(4, "abc");
    writer->Write();
  }
  writer->FlushWrites();
  writer->AfterWork();
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cpu = CpuSeconds() - cpuStart;
  // Read after timing stops; for 3 rows the expected answer is "3/3", since qty is 0 + 1 + 2.
  q.SetSQL("select count(*), sum(qty) from bench_writer");
  q.Open();
  return q.Fields(0).AsString() + "/" + q.Fields(1).AsString();
}

// Returns the time to load the same rows by COPY, or, without libpq, by an INSERT ... SELECT run
// on the server. The table is emptied through the layer's connection first, and the stored rows
// are not checked here.
double Copy(TDBConnection& c, const TNameValueList& env, std::int64_t rows) {
  TDBQuery q(&c);
  q.SetSQL("truncate table bench_writer");
  q.Execute();
#ifdef LUMBRIX_HAVE_LIBPQ
  // A separate libpq session is built from the rig values, apart from the ODBC connection the
  // writer runs used.
  const std::string conninfo =
      "host=" + env.Value("LUMBRIX_RIG_HOST") + " port=" + env.Value("LUMBRIX_RIG_PORT") +
      " dbname=" + env.Value("LUMBRIX_RIG_DATABASE") + " user=" + env.Value("LUMBRIX_RIG_USER") +
      " password=" + env.Value("LUMBRIX_RIG_PASSWORD");
  PGconn* pg = PQconnectdb(conninfo.c_str());
  Must(PQstatus(pg) == CONNECTION_OK, PQerrorMessage(pg));
  // Timing starts after connecting, so only the COPY itself is measured.
  const auto copyStart = std::chrono::steady_clock::now();
  PGresult* r = PQexec(pg, "copy bench_writer from stdin");
  Must(PQresultStatus(r) == PGRES_COPY_IN, PQerrorMessage(pg));
  PQclear(r);
  std::string buffer;
  for (std::int64_t i = 0; i < rows; ++i) {
    const std::string id = std::to_string(i);
    // Uses COPY's text format: tab-separated columns in table order and one row per newline, for
    // example "5\tname-5\t5\t5.25\tabc".
    buffer += id + "\tname-" + id + "\t" + std::to_string(i % 1000) + "\t" +
              std::to_string(i % 977) + ".25\tabc\n";
    // The buffer is sent whenever it passes 65536 bytes, which bounds memory; the call after the
    // loop sends whatever remains, possibly nothing.
    if (buffer.size() > (1 << 16)) {
      Must(PQputCopyData(pg, buffer.data(), static_cast<int>(buffer.size())) == 1, "copy");
      buffer.clear();
    }
  }
  Must(PQputCopyData(pg, buffer.data(), static_cast<int>(buffer.size())) == 1, "copy");
  // A null error message ends the copy normally; the result fetched next says whether the server
  // stored the rows.
  Must(PQputCopyEnd(pg, nullptr) == 1, "copy end");
  r = PQgetResult(pg);
  Must(PQresultStatus(r) == PGRES_COMMAND_OK, PQerrorMessage(pg));
  PQclear(r);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - copyStart).count();
  PQfinish(pg);
  return seconds;
#else
  (void)env;
  const auto start = std::chrono::steady_clock::now();
  q.SetSQL(
      "insert into bench_writer select g, 'name-' || g, g % 1000, (g % 977) + 0.25, 'abc' "
      "from generate_series(0, " +
      std::to_string(rows - 1) + ") g");
  q.Execute();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // std::atoll gives 0 for text that is not a number, and every step then runs with no rows.
  const std::int64_t rows = argc > 1 ? std::atoll(argv[1]) : 100000;
  std::string envFile = argc > 2 ? argv[2] : "";
  if (envFile.empty() && std::getenv("LUMBRIX_DB2RIG_ENV"))
    envFile = std::getenv("LUMBRIX_DB2RIG_ENV");
  TNameValueList env;
  std::ifstream in(envFile);
  Must(static_cast<bool>(in), "no rig.env given");
  for (std::string line; std::getline(in, line);)
    if (!Trim(line).empty())
      env.AddLine(line);
  // The ODBC configuration paths are put into the environment before startup and before any
  // connection, so the driver manager reads the rig's files.
  setenv("ODBCSYSINI", env.Value("ODBCSYSINI").c_str(), 1);
  setenv("ODBCINI", env.Value("ODBCINI").c_str(), 1);
  RunUnitStartup();

  // A logon file for the DB2 kind is written here and read back by LogonViaIni from its TargetDB
  // section. The password is stored encrypted, with PasswordEncrypted set to say so.
  const std::string logon = "/tmp/lumbrix-bench-db2-writer.jif";
  {
    TIniFile ini(logon);
    ini.WriteString("TargetDB", "DBType", "DB2");
    ini.WriteString("TargetDB", "Username", env.Value("LUMBRIX_RIG_USER"));
    ini.WriteString("TargetDB", "PasswordEncrypted", "1");
    ini.WriteString("TargetDB", "Password", EncryptPassword(env.Value("LUMBRIX_RIG_PASSWORD")));
    ini.WriteString("TargetDB", "Database", env.Value("LUMBRIX_RIG_DSN"));
    ini.WriteString("TargetDB", "Protocol", "Standard");
    // UpdateFile writes the settings out; it has to happen before LogonViaIni reads the file.
    ini.UpdateFile();
  }
  TDBObjectFactory factory("DB2");
  Must(factory.GetLogon().LogonViaIni(logon, "TargetDB"), "logon");
  {
    TDBQuery q(&factory.GetConnection());
    // Recreating the table gives every run the column types shown here, whatever an earlier run
    // left behind.
    q.SetSQL("drop table if exists bench_writer");
    q.Execute();
    q.SetSQL(
        "create table bench_writer (id integer, name varchar(40), qty integer, amount "
        "double precision, code varchar(8))");
    q.Execute();
  }
  std::printf("%lld records of 5 columns through the DB2 kind's writer\n",
              static_cast<long long>(rows));
  long long qtySum = 0;
  // Builds the expected qty sum. For 100000 rows there are 100 full cycles of 0 to 999 at 499500
  // each, giving "100000/49950000".
  for (std::int64_t i = 0; i < rows; ++i)
    qtySum += i % 1000;
  const std::string expected = std::to_string(rows) + "/" + std::to_string(qtySum);
  // Multi-row statements (the default on psqlODBC), column-wise parameter arrays, one by
  // one, then COPY; the first three on the same connection.
  double rowsTime = 0, columns = 0, oneByOne = 0;
  double rowsCpu = 0, columnsCpu = 0, oneByOneCpu = 0;
  Must(Run(factory, rows, "", "", rowsTime, rowsCpu) == expected,
       "multi-row statements stored a wrong table");
  Must(Run(factory, rows, "", "Columns", columns, columnsCpu) == expected,
       "column arrays stored a wrong table");
  Must(Run(factory, rows, "1", "", oneByOne, oneByOneCpu) == expected,
       "one by one stored a wrong table");
  // COPY runs last; its figure is only timed, not checked.
  const double bulk = Copy(factory.GetConnection(), env, rows);
  const auto rate = [&](double s) { return static_cast<double>(rows) / s; };
  const auto line = [&](const char* name, double s, double cpu) {
    std::printf("%-24s %9.3f s  %10.0f rows/s  (program's processor time %.3f s)\n", name, s,
                rate(s), cpu);
  };
  line("writer, multi-row", rowsTime, rowsCpu);
  line("writer, column arrays", columns, columnsCpu);
  line("writer, one by one", oneByOne, oneByOneCpu);
  std::printf("%-24s %9.3f s  %10.0f rows/s\n", "COPY", bulk, rate(bulk));
  // Each ratio is COPY time over writer time, which equals the writer's rows/s as a fraction of
  // COPY's; 1 would mean the writer matches COPY.
  std::printf("multi-row / COPY: %.3f   column arrays / COPY: %.3f   one by one / COPY: %.3f\n",
              bulk / rowsTime, bulk / columns, bulk / oneByOne);
  return 0;
}
