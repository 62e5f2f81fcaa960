/*
 * Helpers for tests that run the program as a child process and check its outputs. Some build
 * input files: JSON lines of id and name, and session texts for the rig. Others read results back:
 * the ORDERS rows of an SQLite file, or how often a text occurs in an output.
 */
#include "support/ProgramRun.h"

#include <sqlite3.h>

#include <filesystem>

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace lumbrix::test {

int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingFolder, const std::string& outputFile) {
  return RunProgramLimited(program, arguments, workingFolder, outputFile, {});
}

std::string IdNameJsonLines(int from, int to) {
  std::string text;
  // About 32 bytes are reserved per record; when to is below from the loop does not run and the
  // text is empty.
  text.reserve(static_cast<std::size_t>(to >= from ? to - from + 1 : 0) * 32);
  for (int i = from; i <= to; ++i)
    text += "{\"id\":" + std::to_string(i) + ",\"name\":\"n" + std::to_string(i) + "\"}\n";
  return text;
}

void WriteFileCreatingFolders(const std::string& name, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(name).parent_path());
  WriteWholeFile(name, text);
}

std::string IdNameRigSession(const std::string& name, const std::string& schema,
                             const std::string& keys) {
  // A ".jin" name chooses the JsonSetToTable convert type with a JsonSet source; any other name
  // gives JsonToTable with a Json source.
  const bool set = name.ends_with(".jin");
  return std::string("[Load]\nConvertType=") +
         (set ? "JsonSetToTable\nSourceType=JsonSet\n" : "JsonToTable\nSourceType=Json\n") +
         "DestType=Table\nDataItem=[]\nSublevel=1\nDestSchema=" + schema +
         "\nDestTable=r_orders\nDestFields=id**|name**\n" + keys;
}

std::vector<std::string> SqliteOrderRows(const std::string& databaseFile) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  // The file is opened read-only, so a missing file is not created and the row list just stays
  // empty.
  if (sqlite3_open_v2(databaseFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    // When the table is missing, preparation fails and st stays null, so the loop does not run and
    // sqlite3_finalize gets a null statement, which it accepts.
    sqlite3_prepare_v2(db, "SELECT ID || ':' || NAME FROM ORDERS ORDER BY ID", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  // sqlite3_close runs even after a failed open, since the open can still return a handle.
  sqlite3_close(db);
  return rows;
}

int CountOccurrences(const std::string& haystack, const std::string& text) {
  int count = 0;
  // Each search restarts after the previous match, so matches do not overlap: "aa" occurs twice in
  // "aaaa".
  for (std::size_t at = haystack.find(text); at != std::string::npos;
       at = haystack.find(text, at + text.size()))
    ++count;
  return count;
}

}  // namespace lumbrix::test
