#pragma once

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace lumbrix::test {

// One import by the real program into a real SQLite database file in a scratch folder: the
// table is made with the given CREATE TABLE statement, the source file and a one-file
// session are written, and the program runs as a scheduler would start it.
class TSqliteImport {
 public:
  // `createSql` makes the table the session writes into.
  TSqliteImport(const std::string& program, const std::string& createSql);

  // Writes `sourceText` as in.json and a session that loads its records ("[]", sublevel 1)
  // into `table` with the given DestFields entries (NAME*TYPE*FORMAT*NULLMARKER, joined by
  // "|"); `keys` are appended to the [Load] section. Returns the program's exit code.
  int Run(const std::string& sourceText, const std::string& table, const std::string& destFields,
          const std::string& keys = {});
  // The same with the source written by the caller (for example with comment lines), and the
  // session's SourceFile naming it.
  int RunSession(const std::string& sourceFile, const std::string& table,
                 const std::string& destFields, const std::string& keys = {},
                 const std::string& dataItem = "[]");

  // Each row of `select` with every column as SQLite's text of it, "NULL" for null.
  std::vector<std::vector<std::string>> Rows(const std::string& select) const;
  // The data lines of the bad-row file (empty when there is none).
  std::vector<std::string> BadLines() const;
  std::string LogText() const;
  std::string File(const std::string& name) const { return FDir.File(name); }

 private:
  std::string FProgram;
  std::string FSourceFile;
  ScopedUserHome FHome;
  TempDir FDir;
};

}  // namespace lumbrix::test
