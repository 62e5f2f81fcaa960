/*
 * Runs the real program against a real SQLite file in a scratch folder. The constructor creates
 * data.db and its table. Run or RunSession writes the source and import.jif, then starts the
 * program with the scratch folder as working directory, so the session's relative Database and
 * SourceFile resolve there. Rows, BadLines and LogText inspect the outcome afterwards; BadLines
 * follows the source file of the most recent RunSession.
 */
#include "support/SqliteImport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "support/ProgramRun.h"
#include "support/RowAccounting.h"

namespace lumbrix::test {

TSqliteImport::TSqliteImport(const std::string& program, const std::string& createSql)
    : FProgram(program) {
  sqlite3* db = nullptr;
  // EXPECT rather than ASSERT: a failure is reported but construction goes on.
  EXPECT_EQ(sqlite3_open(FDir.File("data.db").c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, createSql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

int TSqliteImport::Run(const std::string& sourceText, const std::string& table,
                       const std::string& destFields, const std::string& keys) {
  WriteWholeFile(FDir.File("in.json"), sourceText);
  return RunSession("in.json", table, destFields, keys);
}

int TSqliteImport::RunSession(const std::string& sourceFile, const std::string& table,
                              const std::string& destFields, const std::string& keys,
                              const std::string& dataItem) {
  FSourceFile = sourceFile;
  // No error limit unless the keys set one: a key read twice takes its first value.
  const std::string errors =
      keys.find("ErrorsToAllow=") == std::string::npos ? "\nErrorsToAllow=0" : "";
  // The caller's keys come after the generated [Load] keys and before [TargetDB], so they stay in
  // [Load].
  WriteWholeFile(FDir.File("import.jif"),
                 "[Load]\nConvertType=JsonToTable\nSourceType=Json\nDestType=Table\n"
                 "DataItem=" +
                     dataItem + "\nSublevel=1" + errors + "\nDestTable=" + table +
                     "\nDestFields=" + destFields + "\nSourceFile=" + sourceFile + "\n" + keys +
                     "\n[TargetDB]\nDBType=Sqlite\nDatabase=data.db\n");
  // The log path is absolute; everything else in the session is relative to the scratch folder.
  return RunProgram(FProgram, {"session=import.jif", "logfile=" + FDir.File("run.log")},
                    FDir.Path().string());
}

std::vector<std::vector<std::string>> TSqliteImport::Rows(const std::string& select) const {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  // Opened read-only, so a missing database is not created.
  EXPECT_EQ(sqlite3_open_v2(FDir.File("data.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  // A failed prepare leaves st null, and the loop is skipped.
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      const auto* text = sqlite3_column_text(st, i);
      // A stored text "NULL" and a real null come out the same.
      row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

std::vector<std::string> TSqliteImport::BadLines() const {
  // The source's extension is replaced by "_bad.txt", so "in.json" gives "<scratch>/in_bad.txt".
  const std::string bad =
      (FDir.Path() / std::filesystem::path(FSourceFile).replace_extension()).string() + "_bad.txt";
  return std::filesystem::exists(bad) ? ReadBadFileLines(bad) : std::vector<std::string>();
}

std::string TSqliteImport::LogText() const {
  const std::string log = FDir.File("run.log");
  // Empty when the program wrote no log.
  return std::filesystem::exists(log) ? ReadWholeFile(log) : std::string();
}

}  // namespace lumbrix::test
