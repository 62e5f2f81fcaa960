// Session files and folder scanning.
// 1. Saving a session (one atomic write of all keys) against writing the same keys through
//    an INI file that reaches the disk after every key.
// 2. Loading a session (INI read plus the source structure read) against parsing the INI
//    file alone.
// 3. Scanning a folder of files with a mask against a bare directory listing.
// Prints times and ratios; checks that the loaded session equals the saved one and that the
// scan finds every file.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/RttiUtil.h"
#include "session/ConvertSession.h"
#include "session/SessionObjectFactory.h"
#include "source/json/JsonSourceOptions.h"
#include "source/text/FolderScanner.h"

namespace lumbrix {

class TBenchDestOptions : public TDestOptions {
 public:
  void SaveToIni(TIniFile& ini, const std::string& section) override {
    ini.WriteString(section, "DestTable", "T");
    ini.WriteString(section, "DestFields", JoinIniList(FFieldNames));
  }
  void LoadFromIni(const TIniFile& ini, const std::string& section) override {
    ClearFields();
    for (const std::string& name : SplitIniList(ini.ReadString(section, "DestFields", "")))
      AddField({name, "", "", false});
  }
  void CreateDataWriter() override {}
  void GetDestName(std::string& text) const override { text = "T"; }
  void GetItemName(std::string& text) const override { text = "T"; }
  void SetFields(const std::vector<std::string>& names) {
    for (const std::string& name : names)
      AddField({name, "", "", false});
  }
};

}  // namespace lumbrix

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using namespace lumbrix;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / "lumbrix-bench-sessions";
  fs::remove_all(folder);
  fs::create_directories(folder / "config");
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

  // A source of 400 columns; every one selected and mapped.
  const int columns = 400;
  std::string record = "{";
  std::vector<std::string> names;
  for (int c = 0; c < columns; ++c) {
    names.push_back("column_" + std::to_string(c));
    record += (c ? "," : "") + std::string("\"") + names.back() + "\":" + std::to_string(c);
  }
  record += "}\n";
  const std::string json = (folder / "wide.json").string();
  {
    std::ofstream out(json);
    for (int r = 0; r < 20; ++r)
      out << record;
  }

  TRttiUtil::RegisterClass<TBenchDestOptions>();
  TLumbrinSessionObjectFactory factory;
  factory.RegisterDestPart("Table", "DestOptions", "BenchDestOptions");
  auto session = factory.NewSession(*TConvertTypeOptions::CreateFromConvertType("JsonToTable"));
  auto& source = dynamic_cast<TJsonSourceOptions&>(session->SourceSetOptions().GetSourceOptions());
  source.SetSourceFile(json);
  for (int c = 0; c < columns; ++c)
    source.AddSelected(c, names[c]);
  dynamic_cast<TBenchDestOptions&>(session->DestSetOptions().GetDestOptions()).SetFields(names);

  const int rounds = 20;
  const std::string file = (folder / "wide.jif").string();
  auto start = Clock::now();
  for (int i = 0; i < rounds; ++i)
    session->SaveModels(file);
  const double saveMs = MsSince(start) / rounds;

  const std::string refFile = (folder / "reference.jif").string();
  start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    TIniFile ini(refFile);  // write-through: every key reaches the disk on its own
    for (const auto& model : session->Models())
      model->SaveToIni(ini, "Load");
  }
  const double refSaveMs = MsSince(start) / rounds;

  start = Clock::now();
  bool same = true;
  for (int i = 0; i < rounds; ++i) {
    auto loaded = factory.LoadSession(file);
    same = same && loaded->SameAs(*session);
  }
  const double loadMs = MsSince(start) / rounds;
  start = Clock::now();
  std::size_t keys = 0;
  for (int i = 0; i < rounds; ++i)
    keys += TMyIniFile(file).ReadSection("Load").size();
  const double iniMs = MsSince(start) / rounds;
  start = Clock::now();
  for (int i = 0; i < rounds; ++i)
    source.Refresh();
  const double structureMs = MsSince(start) / rounds;

  // 5,000 files, a fifth of them not matching the mask.
  const fs::path data = folder / "data";
  fs::create_directories(data);
  for (int i = 0; i < 5000; ++i)
    std::ofstream(data / ("f" + std::to_string(i) + (i % 5 ? ".json" : ".txt"))) << "{}";
  start = Clock::now();
  TFolderScanner scanner;
  scanner.SetFolder(data.string());
  scanner.SetMask("*.json");
  scanner.Scan();
  const double scanMs = MsSince(start);
  start = Clock::now();
  int listed = 0;
  for (const auto& entry : fs::directory_iterator(data))
    listed += entry.path().extension() == ".json";
  const double listMs = MsSince(start);

  std::printf("save session:   %8.2f ms   per-key write-through: %8.2f ms   ratio %.2f\n", saveMs,
              refSaveMs, refSaveMs / saveMs);
  std::printf("load session:   %8.2f ms   INI parse alone:       %8.2f ms   ratio %.2f\n", loadMs,
              iniMs, loadMs / iniMs);
  std::printf("  of which the source structure read: %.2f ms\n", structureMs);
  std::printf("scan 5000 files:%8.2f ms   bare listing:          %8.2f ms   ratio %.2f\n", scanMs,
              listMs, scanMs / listMs);
  fs::remove_all(folder);
  const bool ok =
      same && keys == std::size_t(rounds) * 18 && scanner.Count() == 4000 && listed == 4000;
  if (!ok)
    std::printf("CHECK FAILED: same=%d keys=%zu found=%d listed=%d\n", same, keys, scanner.Count(),
                listed);
  return ok ? 0 : 1;
}
