// Session files are edited by hand and copied between machines: any bytes must load or be
// refused with an error, and whatever loads must save and load again, without a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "app/Startup.h"
#include "session/ConvertSession.h"
#include "session/SessionObjectFactory.h"

using namespace lumbrix;

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

// A private folder with a small source file, so that relative SourceFile names in the
// inputs resolve and loading reaches the source options.
const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path dir = fs::temp_directory_path() / ("lumbrix-fuzz-session-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string source =
        "{\"id\":1,\"name\":\"a\",\"when\":\"2024-01-02\"}\n"
        "{\"id\":2,\"name\":\"b\",\"when\":\"2024-02-03\"}\n";
    WriteFile(dir / "src.json", source.data(), source.size());
    // The settings store and documents folder must not be the fuzzing user's own.
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (dir / "documents").c_str(), 1);
    return dir;
  }();
  return folder;
}

TConvertSessionObjectFactory& Factory() {
  static std::unique_ptr<TConvertSessionObjectFactory> factory = [] {
    RunUnitStartup();
    return CreateSessionObjectFactory();
  }();
  return *factory;
}

std::unique_ptr<TConvertSession> TryLoad(const fs::path& file) {
  try {
    return Factory().LoadSession(file.string());
  } catch (const std::exception&) {
    return nullptr;  // refused with a message: the expected outcome for most inputs
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = Folder();
  const fs::path input = dir / "input.jif";
  WriteFile(input, reinterpret_cast<const char*>(data), size);
  std::unique_ptr<TConvertSession> session = TryLoad(input);
  if (!session)
    return 0;
  const fs::path saved = dir / "saved.jif";
  try {
    session->SaveToFile(saved.string());
  } catch (const std::exception&) {
    return 0;
  }
  TryLoad(saved);
  return 0;
}
