// The settings file is user-editable text: any bytes must load without a crash, and what
// loaded must come back unchanged after the store rewrites the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/SafeFile.h"
#include "base/SettingsStore.h"

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

using lumbrix::fuzz::Check;

using TContent = std::map<std::string, std::string>;  // "key path|value name" -> value

// Each key is opened by its absolute path ("\\" + path), and opening any listed key must succeed.
// Values go in under "PATH|NAME" upper-cased, so names that differ only in case share one entry.
void Collect(TSettingsStore& reg, const std::string& path, TContent& content) {
  Check(reg.OpenKey("\\" + path, false));
  for (const std::string& name : reg.GetValueNames())
    content[UpperCase(path) + "|" + UpperCase(name)] = reg.ReadString(name);
  for (const std::string& sub : reg.GetKeyNames()) {
    // operator[] adds an empty entry for the key itself, so keys without values must also survive
    // the rewrite.
    content[UpperCase(path.empty() ? sub : path + "\\" + sub)];  // the key itself
    Collect(reg, path.empty() ? sub : path + "\\" + sub, content);
  }
}

TContent Load(const std::string& file) {
  TSettingsStore reg(file);
  TContent content;
  Collect(reg, "", content);
  return content;
}

// Uses /dev/shm when it exists. The process id in the name keeps parallel fuzzing processes apart.
std::string Folder() {
  const fs::path shm = "/dev/shm";
  const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
  const fs::path folder = base / ("lumbrix-fuzz-settings-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder.string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the folder is made once per process.
  static const std::string folder = Folder();
  const std::string file = folder + "/registry.conf";
  WriteFileAtomically(file, std::string(reinterpret_cast<const char*>(data), size));
  TContent before = Load(file);

  {
    TSettingsStore reg(file);
    Check(reg.OpenKey("Software\\Corvane\\Fuzz", true));
    // Quotes, a backslash and a newline test how the store escapes the text it writes.
    reg.WriteString("Value", "a \"b\" \\ c\n");
  }
  TContent after = Load(file);
  Check(after["SOFTWARE\\CORVANE\\FUZZ|VALUE"] == "a \"b\" \\ c\n");
  // Every entry loaded before must come back with the same value, except the one just overwritten.
  // New entries, such as the keys just created, are allowed.
  for (const auto& [name, value] : before) {
    if (name == "SOFTWARE\\CORVANE\\FUZZ|VALUE")
      continue;
    const auto it = after.find(name);
    Check(it != after.end() && it->second == value);
  }
  return 0;
}
