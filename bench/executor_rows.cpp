// The executor's row loop against the bare reader loop it wraps, in one run.
//
// Writes a file of 10-column records, one per line, then times (best of three):
//   reader:   TJsonReader driven as the executor drives it (Open, GotoIndex(1), FilteredValue
//             of every column, Next), values summed into a checksum;
//   executor: a one-file session run by TConvertSessionExecutor into a writer that only sums
//             the same checksum (the executor's own cost: status, error capture, steps);
//   pumped:   the same with a user-interface hook installed (throttled to every 30 ms).
// Prints rows/s of each and the ratio to the reader; the executor should stay >= 0.9 x.
// Each run checks the row count and the checksum, so a fast wrong answer fails.
//
// Usage: bench_executor_rows [rows=300000] [folder=/tmp]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/Startup.h"
#include "app/UserInterface.h"
#include "base/RttiUtil.h"
#include "session/ConvertSession.h"
#include "session/ConvertSessionExecutor.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestOptions.h"
#include "session/Outputer.h"
#include "session/SessionObjectFactory.h"
#include "source/SourceCaches.h"
#include "source/json/JsonReader.h"
#include "source/json/JsonSourceOptions.h"

using namespace lumbrix;

namespace {

std::uint64_t gChecksum = 0;
std::int64_t gRows = 0;

class TSumWriter : public TDataWriter {
 public:
  explicit TSumWriter(std::vector<std::string> names) : FNames(std::move(names)) {}
  const std::vector<std::string>& GetFieldNames() override { return FNames; }
  void SetValue(int, std::string_view value) override { gChecksum += value.size(); }
  void Write() override { ++gRows; }

 private:
  std::vector<std::string> FNames;
};

class TSumDestOptions : public TDestOptions {
 public:
  void SaveToIni(TIniFile&, const std::string&) override {}
  void LoadFromIni(const TIniFile&, const std::string&) override {}
  void CreateDataWriter() override { FDataWriter = std::make_unique<TSumWriter>(FFieldNames); }
  void GetDestName(std::string& text) const override { text = "sum"; }
  void GetItemName(std::string& text) const override { text = "sum"; }
};

class TQuietOutputer : public TLogConvertOutputer {
 public:
  void Output(std::string_view) override {}
};

double Seconds(const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    TSourceCaches::Process().JsonNodes().Clear();
    gChecksum = 0;
    gRows = 0;
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t rows = argc > 1 ? std::atoll(argv[1]) : 300000;
  const std::string file = std::string(argc > 2 ? argv[2] : "/tmp") + "/bench_executor_rows.json";
  RunUnitStartup();
  {
    std::ofstream out(file, std::ios::binary);
    for (std::int64_t i = 0; i < rows; ++i)
      out << "{\"id\":" << i << ",\"name\":\"customer " << i << "\",\"qty\":" << i % 50
          << ",\"amount\":" << i % 1000 << ".25,\"active\":" << (i % 3 ? "true" : "false")
          << ",\"city\":\"Oslo\",\"code\":\"C" << i % 97 << "\",\"day\":\"2024-01-0" << i % 9 + 1
          << "\",\"score\":" << i % 7 << ",\"note\":\"checked\"}\n";
  }

  std::uint64_t expected = 0;
  const double reader = Seconds([&] {
    TJsonReader json;
    json.SetFileName(file);
    json.Open();
    json.GotoIndex(1);
    const int columns = json.ColumnCount();
    for (; json.HasNext(); json.Next()) {
      for (int c = 0; c < columns; ++c)
        gChecksum += json.FilteredValue(c).size();
      ++gRows;
    }
    json.Close();
  });
  expected = gChecksum;
  if (gRows != rows) {
    std::fprintf(stderr, "reader: %lld rows, expected %lld\n", (long long)gRows, (long long)rows);
    return 1;
  }

  TRttiUtil::RegisterClass<TSumDestOptions>();
  TLumbrinSessionObjectFactory factory;
  factory.RegisterDestPart("Table", "DestOptions", "SumDestOptions");
  auto runSession = [&] {
    auto session = factory.NewSession(*TConvertTypeOptions::CreateFromConvertType("JsonToTable"));
    auto& source =
        dynamic_cast<TJsonSourceOptions&>(session->SourceSetOptions().GetSourceOptions());
    source.SetSourceFile(file);
    auto& dest = session->DestSetOptions().GetDestOptions();
    for (const char* name :
         {"ID", "NAME", "QTY", "AMOUNT", "ACTIVE", "CITY", "CODE", "DAY", "SCORE", "NOTE"})
      dest.AddField({name, "", "", false});
    TQuietOutputer outputer;
    TConvertSessionExecutor executor;
    executor.SetSession(session.get());
    executor.SetOutputer(&outputer);
    executor.Execute();
  };
  const auto check = [&](const char* what) {
    if (gRows != rows || gChecksum != expected) {
      std::fprintf(stderr, "%s: %lld rows, checksum %llu, expected %llu\n", what, (long long)gRows,
                   (unsigned long long)gChecksum, (unsigned long long)expected);
      std::exit(1);
    }
  };
  const double executor = Seconds(runSession);
  check("executor");
  long pumps = 0;
  const double pumped = [&] {
    TUserInterfaceGuard ui({.ProcessMessages = [&pumps] { ++pumps; }});
    return Seconds(runSession);
  }();
  check("pumped");

  std::printf("rows: %lld\n", (long long)rows);
  std::printf("reader:   %10.0f rows/s\n", rows / reader);
  std::printf("executor: %10.0f rows/s  (%.2f x reader)\n", rows / executor, reader / executor);
  std::printf("pumped:   %10.0f rows/s  (%.2f x reader, %ld pumps in 3 runs)\n", rows / pumped,
              reader / pumped, pumps);
  std::remove(file.c_str());
  return 0;
}
