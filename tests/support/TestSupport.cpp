/*
 * Test helpers: self-removing scratch folders, fixture lookup, capture of project errors,
 * byte-exact whole-file reads and writes, and a scoped redirection of the user's home and XDG
 * folders.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "base/Errors.h"

namespace lumbrix::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  // fs::create_directory returns false when the name already exists, so a name collision just
  // draws another name, up to 100 tries.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("lumbrix-test-" + std::to_string(rd()));
    if (fs::create_directory(candidate)) {
      FPath = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; failures to delete are ignored.
  fs::remove_all(FPath, ec);
}

std::string FixturePath(const std::string& relative) {
  const char* root = std::getenv("LUMBRIX_FIXTURES");
  // The environment variable takes precedence over the built-in path.
  fs::path base = root ? fs::path(root) : fs::path(LUMBRIX_FIXTURES_DIR);
  return (base / relative).string();
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    // Only ELumbrixError and its subclasses are caught here.
    action();
  } catch (const ELumbrixError& e) {
    return e.what();
  }
  return "(no error)";
}

std::string ReadWholeFile(const std::string& fileName) {
  // Binary mode keeps the bytes as they are, CR LF included.
  std::ifstream in(fileName, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + fileName);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteWholeFile(const std::string& fileName, const std::string& content) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out)
    throw std::runtime_error("cannot write " + fileName);
  out << content;
}

namespace {
std::string GetEnvOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
void Restore(const char* name, const std::string& value) {
  // An empty saved value leaves the variable unset, even if it was set to an empty string before.
  if (value.empty())
    unsetenv(name);
  else
    setenv(name, value.c_str(), 1);
}
}  // namespace

// The old values are read in the initializer list, before the body overwrites them.
ScopedUserHome::ScopedUserHome()
    : FOldHome(GetEnvOr("HOME")),
      FOldConfig(GetEnvOr("XDG_CONFIG_HOME")),
      FOldData(GetEnvOr("XDG_DATA_HOME")),
      FOldDocuments(GetEnvOr("XDG_DOCUMENTS_DIR")) {
  setenv("HOME", FDir.Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (FDir.Path() / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (FDir.Path() / ".local/share").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (FDir.Path() / "Documents").c_str(), 1);
}

ScopedUserHome::~ScopedUserHome() {
  Restore("HOME", FOldHome);
  Restore("XDG_CONFIG_HOME", FOldConfig);
  Restore("XDG_DATA_HOME", FOldData);
  Restore("XDG_DOCUMENTS_DIR", FOldDocuments);
}

}  // namespace lumbrix::test
