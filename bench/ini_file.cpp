// Cost of loading and saving session files and per-user settings. Prints figures; each
// measurement checks what it read so that a fast wrong answer cannot pass, and is set against
// a reference taken in the same run (reading the same bytes without parsing them).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/IniFile.h"
#include "base/SafeFile.h"
#include "base/SettingsStore.h"

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Divides the elapsed steady-clock time by count to give an average per round; for example, 200
// rounds taking 4000 us in total give 20.0.
double MicrosecondsPer(Clock::time_point start, int count) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

// Ends the process with status 1 before the failed measurement prints anything; the folder removal
// at the end of main is skipped too.
void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "wrong result: %s\n", what);
    std::exit(1);
  }
}

// Twenty-two keys shared by the load and save measurements; SessionText gives each one the value
// "value of " plus its own name, and the load check sums exactly those lengths.
const char* const kKeys[] = {"ConvertType",     "SourceType",       "DestType",
                             "SourceStoreType", "Columns",          "SelectedColumnNames",
                             "MapColumns",      "SourceFile",       "SourceUrl",
                             "DataItem",        "Sublevel",         "DestSchema",
                             "DestTable",       "LoadType",         "UpdateKey",
                             "SaveToSqlFile",   "SqlToSqlEncoding", "LoadRowsType",
                             "LoadRows",        "SkipRows",         "ErrorsToAllow",
                             "LogFile"};

// Builds one [Load] section with all keys plus a DestFields line, and a second section after it so
// the long value does not end the file. Pieces "Field0|", "Field7|", and so on are appended until
// the length is reached, so the value can exceed destFieldsLength by up to one piece.
std::string SessionText(std::size_t destFieldsLength) {
  std::string text = "[Load]\n";
  for (const char* key : kKeys)
    text += std::string(key) + "=value of " + key + "\n";
  std::string fields;
  while (fields.size() < destFieldsLength)
    fields += "Field" + std::to_string(fields.size()) + "|";
  text += "DestFields=" + fields + "\n[SourceDB]\nHostname=h\n";
  return text;
}

void LoadSession(const fs::path& folder, std::size_t destFieldsLength) {
  const std::string file = (folder / "load.jif").string();
  const std::string text = SessionText(destFieldsLength);
  WriteFileAtomically(file, text);
  constexpr int kRounds = 200;

  auto start = Clock::now();
  std::size_t bytes = 0;
  // Reference timing reads the same file without parsing it; the byte total shows that every round
  // got the whole text.
  for (int i = 0; i < kRounds; ++i)
    bytes += ReadFileIfExists(file)->size();
  const double readOnly = MicrosecondsPer(start, kRounds);
  Require(bytes == text.size() * kRounds, "raw read size");

  start = Clock::now();
  std::size_t checksum = 0;
  for (int i = 0; i < kRounds; ++i) {
    // Built inside the loop so that each round pays for reading and parsing the file, not only for
    // the lookups.
    TMyIniFile ini(file);
    for (const char* key : kKeys)
      checksum += ini.ReadString("Load", key, "").size();
    checksum += ini.ReadString("Load", "DestFields", "").size();
  }
  const double load = MicrosecondsPer(start, kRounds);
  std::size_t expected = 0;
  for (const char* key : kKeys)
    expected += std::string("value of ").size() + std::strlen(key);
  // DestFields' length is measured in the text because of that overshoot: with "DestFields=" at
  // offset p and the newline before [SourceDB] at q, the value spans q - p - 11 characters.
  expected += text.find("\n[SourceDB]") - text.find("DestFields=") - std::strlen("DestFields=");
  Require(checksum == expected * kRounds, "session values");

  std::printf(
      "load session (%zu-char DestFields, %zu bytes): %.1f us, raw read %.1f us, ratio %.2f\n",
      destFieldsLength, text.size(), load, readOnly, load / readOnly);
}

void SaveSession(const fs::path& folder) {
  const std::string file = (folder / "save.jif").string();
  constexpr int kRounds = 10;
  auto start = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    TIniFile ini(file);
    for (const char* key : kKeys)
      ini.WriteString("Load", key, std::to_string(i));
  }
  const double writeThrough = MicrosecondsPer(start, kRounds);
  start = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    TIniFile ini(file);
    // The second variant turns automatic update off and calls UpdateFile once after all the keys;
    // the first loop leaves that setting as constructed.
    ini.SetAutoUpdate(false);
    for (const char* key : kKeys)
      ini.WriteString("Load", key, std::to_string(i + 100));
    ini.UpdateFile();
  }
  const double batched = MicrosecondsPer(start, kRounds);
  // The batched loop's last round wrote 9 + 100 = 109 for every key, so a new object opened on the
  // file must read that value back.
  Require(TIniFile(file).ReadInteger("Load", "LogFile", 0) == kRounds - 1 + 100, "saved value");
  std::printf(
      "save session (%zu keys): write-through %.0f us (%.0f us per key), batched %.0f us, "
      "ratio %.1f\n",
      std::size(kKeys), writeThrough, writeThrough / std::size(kKeys), batched,
      writeThrough / batched);
}

void Settings(const fs::path& folder) {
  const std::string file = (folder / "registry.conf").string();
  TSettingsStore reg(file);
  Require(reg.OpenKey("Software\\Corvane\\Lumbrix\\1To1SessionList", true), "open key");
  constexpr int kValues = 20;
  auto start = Clock::now();
  for (int i = 0; i < kValues; ++i)
    reg.WriteString(std::to_string(i),
                    "/home/user/Documents/Lumbrix/s" + std::to_string(i) + ".jif");
  const double write = MicrosecondsPer(start, kValues);
  start = Clock::now();
  std::size_t total = 0;
  for (int i = 0; i < kValues; ++i)
    total += reg.ReadString(std::to_string(i)).size();
  const double read = MicrosecondsPer(start, kValues);
  // Value names run from "0" to "19", so exactly 20 names must be present afterwards.
  Require(total > 0 && reg.GetValueNames().size() == kValues, "settings values");
  std::printf("settings store: write %.0f us per value, read %.2f us per value\n", write, read);
}

}  // namespace

int main(int argc, char** argv) {
  // The folder matters: the write figures are dominated by flushing to that disk.
  const fs::path folder =
      argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "lumbrix-bench-ini";
  fs::create_directories(folder);
  // Three DestFields lengths, from 1000 to 307200 characters, show how load time grows with one
  // long value while the key count stays fixed.
  LoadSession(folder, 1000);
  LoadSession(folder, 100000);
  LoadSession(folder, 307200);
  SaveSession(folder);
  Settings(folder);
  // Deletes the folder and everything in it, including a folder given on the command line.
  fs::remove_all(folder);
  return 0;
}
