#pragma once

#include <string>
#include <vector>

namespace lumbrix::test {

// Runs a program with the given arguments in a working folder, standard output and error
// going to outputFile (or /dev/null when empty), and returns its exit code (-1 when it did
// not exit normally). The environment is inherited, so a ScopedUserHome applies.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingFolder, const std::string& outputFile = {});

// Records {"id":N,"name":"nN"} for N from..to, one per line.
std::string IdNameJsonLines(int from, int to);

// Writes a whole file, creating its folders first.
void WriteFileCreatingFolders(const std::string& name, const std::string& text);

// A session file's text that loads id and name of one-per-line records into schema.r_orders;
// a ".jin" name makes it a file-set session. keys are appended to its [Load] section.
std::string IdNameRigSession(const std::string& name, const std::string& schema,
                             const std::string& keys);

// The rows of the ORDERS table of an SQLite database file as "ID:NAME", by ID; empty when the
// database or the table cannot be read.
std::vector<std::string> SqliteOrderRows(const std::string& databaseFile);

// How many times text occurs in haystack.
int CountOccurrences(const std::string& haystack, const std::string& text);

}  // namespace lumbrix::test
