// lumbrix-test-labels: sqlite slow
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;

// Big enough that a kill lands in the middle of the run even on a slow build; every
// kUnparsedEvery-th record is not JSON and every kBadIdEvery-th has an id that is no number,
// so the bad-row file is being written throughout.
constexpr int kRecordCount = 100000;
constexpr int kUnparsedEvery = 1009;
constexpr int kBadIdEvery = 1013;
constexpr int kCommitInterval = 1000;
constexpr int kRuns = 10;

bool IsUnparsed(int id) {
  return id % kUnparsedEvery == 0;
}
bool HasBadId(int id) {
  return !IsUnparsed(id) && id % kBadIdEvery == 0;
}

std::string SourceText() {
  std::string text;
  text.reserve(static_cast<std::size_t>(kRecordCount) * 40);
  for (int i = 1; i <= kRecordCount; ++i) {
    const std::string n = std::to_string(i);
    if (IsUnparsed(i))
      text += "{\"id\":" + n + ",\"name\":oops" + n + "}\n";
    else if (HasBadId(i))
      text += "{\"id\":\"x" + n + "\",\"name\":\"n" + n + "\"}\n";
    else
      text += "{\"id\":" + n + ",\"name\":\"n" + n + "\"}\n";
  }
  return text;
}

std::vector<int> GoodIds() {
  std::vector<int> ids;
  for (int i = 1; i <= kRecordCount; ++i)
    if (!IsUnparsed(i) && !HasBadId(i))
      ids.push_back(i);
  return ids;
}

// What a table holds after a run, read the way the next user of the file would open it
// (read-write, so that a journal left by a killed writer is rolled back first).
struct TTableState {
  std::string Integrity;
  long long Count = -1;
  long long MinId = 0;
  long long MaxId = 0;
  long long NameMismatches = -1;
  std::string Error;
};

TTableState ReadTableState(const std::string& database) {
  TTableState state;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    state.Error = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return state;
  }
  const auto scalar = [&](const char* sql, std::string* text, long long* number) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      state.Error += std::string(sql) + ": " + sqlite3_errmsg(db) + "\n";
    } else if (sqlite3_step(st) == SQLITE_ROW) {
      if (text)
        *text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (number)
        *number = sqlite3_column_int64(st, 0);
    } else {
      state.Error += std::string(sql) + ": " + sqlite3_errmsg(db) + "\n";
    }
    sqlite3_finalize(st);
  };
  scalar("PRAGMA integrity_check", &state.Integrity, nullptr);
  scalar("SELECT count(*) FROM ORDERS", nullptr, &state.Count);
  scalar("SELECT coalesce(min(ID), 0) FROM ORDERS", nullptr, &state.MinId);
  scalar("SELECT coalesce(max(ID), 0) FROM ORDERS", nullptr, &state.MaxId);
  scalar("SELECT count(*) FROM ORDERS WHERE NAME <> 'n' || ID", nullptr, &state.NameMismatches);
  sqlite3_close(db);
  return state;
}

// Every line ends with a line break; an entry starts with "[yyyy-mm-dd hh:mm:ss:zzz] " and
// may go on over further lines (a database message of several lines).
void ExpectWholeLogLines(const std::string& text) {
  if (text.empty())
    return;
  EXPECT_EQ(text.back(), '\n') << "the log ends in half a line: ..."
                               << text.substr(text.size() > 200 ? text.size() - 200 : 0);
  static const std::regex entry(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] .*)");
  static const std::regex looksLikeEntry(R"(^\[\d.*)");
  std::size_t start = 0;
  int lineNo = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    ++lineNo;
    if (lineNo == 1 || std::regex_match(line, looksLikeEntry)) {
      EXPECT_TRUE(std::regex_match(line, entry)) << "log line " << lineNo << ": " << line;
    }
    start = end + 1;
  }
}

// Splits one line of the bad-row file (every value in double quotes, quotes doubled inside,
// comma between) into its values; false when the line is not of that form.
bool ParseQuotedCsvLine(std::string_view line, std::vector<std::string>& values) {
  values.clear();
  std::size_t i = 0;
  while (true) {
    if (i >= line.size() || line[i] != '"')
      return false;
    std::string value;
    for (++i;; ++i) {
      if (i >= line.size())
        return false;
      if (line[i] == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          value += '"';
          ++i;
          continue;
        }
        ++i;
        break;
      }
      value += line[i];
    }
    values.push_back(std::move(value));
    if (i == line.size())
      return true;
    if (line[i] != ',')
      return false;
    ++i;
  }
}

// The bad-row file holds only whole rows: a header, then a copy of a bad source record per
// line, each ending in CR LF. Returns the number of rows after the header.
int CheckBadRowFile(const std::string& fileName) {
  std::string text = ReadWholeFile(fileName);
  if (text.starts_with("\xEF\xBB\xBF"))
    text.erase(0, 3);
  if (text.empty())
    return 0;
  EXPECT_TRUE(text.ends_with("\r\n")) << "the bad-row file ends in half a row: ..."
                                      << text.substr(text.size() > 200 ? text.size() - 200 : 0);
  int rows = 0;
  std::vector<std::string> values;
  std::size_t start = 0;
  for (int lineNo = 1; start < text.size(); ++lineNo) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos)
      end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 2;
    if (!ParseQuotedCsvLine(line, values) || values.size() != 2) {
      ADD_FAILURE() << "bad-row file line " << lineNo << ": " << line;
      continue;
    }
    if (lineNo == 1) {
      EXPECT_EQ(values, (std::vector<std::string>{"id", "name"}));
      continue;
    }
    ++rows;
    const bool unparsed = values[0].starts_with("{\"id\":") &&
                          values[0].find("oops") != std::string::npos && values[1].empty();
    const bool badId = values[0].starts_with("x") && values[1] == "n" + values[0].substr(1);
    EXPECT_TRUE(unparsed || badId) << "bad-row file line " << lineNo << ": " << line;
  }
  return rows;
}

// The random kill points come from a fixed seed, printed so that a failing run can be
// replayed with LUMBRIX_CRASH_SEED.
unsigned CrashSeed() {
  if (const char* seed = std::getenv("LUMBRIX_CRASH_SEED"); seed && *seed)
    return static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
  return 20261212u;
}

// The program imports into a SQLite database file and is killed at random points. After
// every kill the database holds exactly the committed batches and is sound, the log and the
// bad-row file hold only whole lines, and a rerun replaces the table with every good row.
class CrashSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteWholeFile(Dir.File("create.sql"),
                         "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40));");
    ASSERT_EQ(test::RunProgram(LUMBRIX_EXE,
                               {"dbtype=Sqlite", "database=demo.db", "createdb=1",
                                "dest_sql=create.sql", "logfile=" + Log()},
                               Dir.Path().string()),
              0);
    test::WriteWholeFile(Dir.File("orders.json"), SourceText());
    SessionText =
        "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\nDataItem=[]\n"
        "Sublevel=1\nDestTable=ORDERS\nDestFields=ID**|NAME**\nSourceFile=orders.json\n"
        "LoadType=1\nErrorsToAllow=0\n\n[TargetDB]\nDBType=Sqlite\nDatabase=demo.db\n";
    test::WriteWholeFile(Dir.File("orders.jif"), SessionText);
  }

  std::string Log() const { return Dir.File("run.log"); }
  std::string BadFile() const { return Dir.File("orders_bad.txt"); }
  std::vector<std::string> Arguments() const { return {"session=orders.jif", "logfile=" + Log()}; }

  // Lines in the bad-row file so far (its header included); 0 while it does not exist.
  int BadFileLines() const {
    std::error_code ec;
    if (!fs::exists(BadFile(), ec))
      return 0;
    const std::string text = ReadWholeFile(BadFile());
    return test::CountOccurrences(text, "\n");
  }

  // Waits until the bad-row file holds `lines` lines or the child ends, checking every
  // millisecond; the file grows with the run, whatever the speed of the build.
  void WaitForBadRows(test::TChildProcess& child, int lines) {
    while (child.Running() && BadFileLines() < lines)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Waits until the database has its first write transaction open (emptying the table in
  // replace mode, or the first batch), or the child ends.
  void WaitForJournal(test::TChildProcess& child) {
    const std::string journal = Dir.File("demo.db-journal");
    const std::string wal = Dir.File("demo.db-wal");
    std::error_code ec;
    while (child.Running() && !fs::exists(journal, ec) && !fs::exists(wal, ec))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }

  // The database as the kill left it (with the journal of an open transaction, if any) is
  // read from a copy: the rerun must meet the original as it is and roll it back itself.
  TTableState ReadKilledTableState() {
    const fs::path copy = Dir.Path() / "afterkill";
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const char* name : {"demo.db", "demo.db-journal", "demo.db-wal"})
      if (fs::exists(Dir.Path() / name))
        fs::copy_file(Dir.Path() / name, copy / name);
    HadJournal = fs::exists(copy / "demo.db-journal") || fs::exists(copy / "demo.db-wal");
    return ReadTableState((copy / "demo.db").string());
  }

  void CheckAfterKill(const std::vector<int>& goodIds) {
    const TTableState state = ReadKilledTableState();
    ASSERT_EQ(state.Error, "");
    EXPECT_EQ(state.Integrity, "ok");
    const auto all = static_cast<long long>(goodIds.size());
    EXPECT_TRUE(state.Count % kCommitInterval == 0 || state.Count == all)
        << state.Count << " rows is not a whole number of committed batches";
    ASSERT_LE(state.Count, all);
    if (state.Count > 0) {
      // Unique keys, the first good id and the count-th good id as the ends: the table
      // holds exactly the first Count good records.
      EXPECT_EQ(state.MinId, goodIds.front());
      EXPECT_EQ(state.MaxId, goodIds[static_cast<std::size_t>(state.Count - 1)]);
      EXPECT_EQ(state.NameMismatches, 0);
    }
    LastCount = state.Count;
    ExpectWholeLogLines(ReadWholeFile(Log()));
    if (fs::exists(BadFile()))
      CheckBadRowFile(BadFile());
    EXPECT_EQ(ReadWholeFile(Dir.File("orders.jif")), SessionText);
  }

  test::ScopedUserHome Home;
  test::TempDir Dir;
  std::string SessionText;
  long long LastCount = 0;
  bool HadJournal = false;
};

TEST_F(CrashSafetyTest, KilledImportsLeaveCommittedBatchesAndWholeLines) {
  const std::vector<int> goodIds = GoodIds();
  const int badRows = kRecordCount - static_cast<int>(goodIds.size());
  const unsigned seed = CrashSeed();
  std::cout << "[ crash    ] seed " << seed << " (replay with LUMBRIX_CRASH_SEED=" << seed << ")\n";
  std::mt19937 random(seed);
  int midRun = 0;
  for (int run = 1; run <= kRuns; ++run) {
    // A quarter of the kills fall in the first write to the database (emptying the table, the
    // first batches); the others once the run has reached a random share of its bad rows.
    const bool early = std::uniform_int_distribution<int>(0, 3)(random) == 0;
    const int startDelayMs = std::uniform_int_distribution<int>(0, 40)(random);
    // Not the last tenth: on a busy machine the run may end before the test looks again.
    const int badRowTarget = std::uniform_int_distribution<int>(2, badRows * 9 / 10)(random);
    const int extraDelayMs = std::uniform_int_distribution<int>(0, 5)(random);
    std::string plan = early
                           ? "kill " + std::to_string(startDelayMs) + " ms after the first journal"
                           : "kill " + std::to_string(extraDelayMs) + " ms after bad-row line " +
                                 std::to_string(badRowTarget);
    SCOPED_TRACE("run " + std::to_string(run) + ": " + plan + " (seed " + std::to_string(seed) +
                 ")");
    fs::remove(BadFile());
    fs::remove(BadFile() + ".bak");

    test::TChildProcess child;
    child.Start(LUMBRIX_EXE, Arguments(), Dir.Path().string());
    if (early) {
      WaitForJournal(child);
      std::this_thread::sleep_for(std::chrono::milliseconds(startDelayMs));
    } else {
      WaitForBadRows(child, badRowTarget);
      std::this_thread::sleep_for(std::chrono::milliseconds(extraDelayMs));
    }
    const bool killed = child.Running();
    child.Kill(SIGKILL);
    if (killed) {
      EXPECT_TRUE(child.KilledBy(SIGKILL)) << test::WaitStatusText(child.Status());
    } else {
      EXPECT_EQ(child.ExitCode(), 1) << "the run ended before the kill";
    }

    CheckAfterKill(goodIds);
    if (HasFailure())
      return;
    const bool landedMidRun = killed && LastCount < static_cast<long long>(goodIds.size());
    midRun += landedMidRun ? 1 : 0;
    std::cout << "[ crash    ] run " << run << ": " << plan << " -> "
              << (killed ? "killed" : "finished first") << ", " << LastCount << " rows committed"
              << (HadJournal ? ", journal left" : "") << "\n";

    // The rerun in replace mode starts from whatever the kill left.
    EXPECT_EQ(
        test::RunProgram(LUMBRIX_EXE, Arguments(), Dir.Path().string(), Dir.File("screen.txt")), 1);
    EXPECT_FALSE(test::HasSanitizerReport(ReadWholeFile(Dir.File("screen.txt"))));
    const TTableState full = ReadTableState(Dir.File("demo.db"));
    EXPECT_EQ(full.Integrity, "ok");
    EXPECT_FALSE(fs::exists(Dir.File("demo.db-journal")));  // the killed transaction is undone
    EXPECT_EQ(full.Count, static_cast<long long>(goodIds.size()));
    EXPECT_EQ(full.MaxId, goodIds.back());
    EXPECT_EQ(CheckBadRowFile(BadFile()), badRows);
    ExpectWholeLogLines(ReadWholeFile(Log()));
    if (HasFailure())
      return;
  }
  std::cout << "[ crash    ] " << midRun << " of " << kRuns << " kills landed mid-run\n";
  // The kill points are meant to fall mid-run; most must, or the test proves little.
  EXPECT_GE(midRun, kRuns / 2);
}

}  // namespace
}  // namespace lumbrix
