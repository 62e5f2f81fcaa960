// Cost of writing bad rows line by line (one write per line, so a crash never leaves half a
// line) against a reference that builds the same bytes and writes them through one buffered
// stream. Prints rows per second for both and their ratio; checks that both files match.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "session/FlatFileWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

// Builds count rows of eight text fields that exercise the quoting rules: an embedded double
// quote, a CR LF inside a value, an empty value and a run of 40 letters. For i = 2 the fourth
// field is std::to_string(6.5), which gives "6.500000".
std::vector<std::vector<std::string>> MakeRows(int count) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i)
    rows.push_back({std::to_string(i), "customer \"" + std::to_string(i % 97) + "\"",
                    "2026-12-" + std::to_string(1 + i % 28), std::to_string(i * 3.25),
                    "note line one\r\nline two", "EUR", "", std::string(40, char('a' + i % 26))});
  return rows;
}

// Reads the file as raw bytes, so line ends and leading bytes are compared exactly rather than
// translated.
std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

int main() {
  const int rowCount = 200000;
  const auto rows = MakeRows(rowCount);
  const auto folder = std::filesystem::temp_directory_path() / "lumbrix-bench-badrow";
  std::filesystem::create_directories(folder);
  const std::string lineFile = (folder / "lines.txt").string();
  const std::string refFile = (folder / "reference.txt").string();

  auto start = Clock::now();
  {
    // The writer lives in its own block, so it is destroyed before the stop time is read; the
    // timing covers opening, every row and closing.
    lumbrix::TTxtWriter writer;
    writer.SetEncoding("UTF-8 + BOM");
    writer.SetFileName(lineFile);
    writer.Open();
    for (const auto& row : rows) {
      writer.BeginRow();
      for (std::size_t i = 0; i < row.size(); ++i)
        writer.SetValue(int(i), row[i]);
      writer.WriteRow();
    }
    writer.Close();
  }
  const double lineSeconds = std::chrono::duration<double>(Clock::now() - start).count();

  start = Clock::now();
  {
    std::ofstream out(refFile, std::ios::binary | std::ios::trunc);
    // These leading bytes are what the writer is expected to put first for the encoding set above;
    // without them the comparison at the end fails.
    out << "\xEF\xBB\xBF";
    std::string line;
    for (const auto& row : rows) {
      line.clear();
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0)
          line += ',';
        line += '"';
        // Each field is quoted, inner quotes are doubled, CR becomes a space and LF is dropped.
        // For example, "note line one\r\nline two" becomes "note line one line two", and customer
        // "5" becomes "customer ""5""".
        for (char c : row[i]) {
          if (c == '\r')
            line += ' ';
          else if (c != '\n')
            line.append(c == '"' ? 2 : 1, c);
        }
        line += '"';
      }
      line += "\r\n";
      out << line;
    }
  }
  const double refSeconds = std::chrono::duration<double>(Clock::now() - start).count();

  // Both files are complete by now because their streams were scoped; a mismatch gives exit code
  // 1, so a script can fail the run.
  const bool same = ReadAll(lineFile) == ReadAll(refFile);
  std::filesystem::remove_all(folder);
  std::printf("rows: %d\n", rowCount);
  std::printf("line-by-line writer: %.0f rows/s\n", rowCount / lineSeconds);
  std::printf("buffered reference:  %.0f rows/s\n", rowCount / refSeconds);
  // A value above 1 means the line-by-line writer took longer than the reference.
  std::printf("ratio (writer time / reference time): %.2f\n", lineSeconds / refSeconds);
  std::printf("files identical: %s\n", same ? "yes" : "NO");
  return same ? 0 : 1;
}
