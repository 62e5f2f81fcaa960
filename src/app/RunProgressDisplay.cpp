/*
 * Keeps one in-place progress line on a stream. FLineOpen records that the cursor sits after an
 * unterminated progress line, so Line and ItemStarted end it first. The outputer forwards start,
 * progress and end to the display and echoes Output text unless FQuiet is set. FQuiet is raised
 * around the base DoError and DoEnd, so lines written there reach the log only.
 */
#include "app/RunProgressDisplay.h"

#include <unistd.h>

#include <cmath>

namespace lumbrix {

namespace {

std::string GroupThousands(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  // Commas fall where (i - lead) is a multiple of 3: 1234567 has 7 digits, lead 1, commas before i
  // = 1 and 4, giving "1,234,567".
  const int lead = static_cast<int>(digits.size() % 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0)
      out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace

bool TRunProgressDisplay::StderrIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

std::string TRunProgressDisplay::ProgressText(std::int64_t rows, std::int64_t totalRows,
                                              double elapsedMs) {
  std::string text = GroupThousands(rows) + " rows";
  // 5000 rows in 2500 ms gives 2000 rows/s; an elapsed time of zero or less shows 0.
  const std::int64_t perSecond =
      elapsedMs > 0 ? static_cast<std::int64_t>(std::llround(rows * 1000.0 / elapsedMs)) : 0;
  text += "  " + GroupThousands(perSecond) + " rows/s";
  if (totalRows > 0) {
    // Capped at 100 when more rows are counted than the total announced.
    const std::int64_t percent = std::min<std::int64_t>(100, rows * 100 / totalRows);
    text += "  " + std::to_string(percent) + "%";
  }
  return text + "  " + FormatElapsedText(elapsedMs);
}

void TRunProgressDisplay::ItemStarted(const TConvertStatus& status) {
  // Any line still open from the previous item is ended before the new source name is printed.
  EndProgressLine();
  if (!status.SourceText.empty())
    std::fprintf(FOut, "%s\n", status.SourceText.c_str());
  FLastDraw = 0;
  Draw(status);
}

void TRunProgressDisplay::ItemProgress(const TConvertStatus& status) {
  // Calls within kRedrawIntervalMs of the last draw are dropped; start and end always draw.
  if (GetTickMs() - FLastDraw < kRedrawIntervalMs)
    return;
  Draw(status);
}

void TRunProgressDisplay::ItemEnded(const TConvertStatus& status) {
  // A last draw shows the final counts, even when the previous draw was too recent.
  Draw(status);
  EndProgressLine();
}

void TRunProgressDisplay::Draw(const TConvertStatus& status) {
  FLastDraw = GetTickMs();
  // "\33[K" clears what a longer earlier line left behind.
  std::fprintf(FOut, "\r%s\33[K",
               ProgressText(status.ConvertedRows, status.TotalRows, status.GetElapsed()).c_str());
  std::fflush(FOut);
  // The line has no newline yet; the next Line, ItemStarted or ItemEnded ends it.
  FLineOpen = true;
}

void TRunProgressDisplay::EndProgressLine() {
  if (!FLineOpen)
    return;
  std::fputc('\n', FOut);
  FLineOpen = false;
}

void TRunProgressDisplay::Line(std::string_view text) {
  EndProgressLine();
  std::fprintf(FOut, "%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(FOut);
}

void TProgressLogConvertOutputer::Output(std::string_view text) {
  TLogConvertOutputer::Output(text);
  if (!FQuiet)
    FDisplay.Line(text);
}

void TProgressLogConvertOutputer::DoError(TConvertStatus& status) {
  FQuiet = true;
  TLogConvertOutputer::DoError(status);
  FQuiet = false;
}

void TProgressLogConvertOutputer::DoStart(TConvertStatus& status) {
  TLogConvertOutputer::DoStart(status);
  FDisplay.ItemStarted(status);
}

void TProgressLogConvertOutputer::DoProgress(TConvertStatus& status) {
  // The base DoProgress is not called here; progress only feeds the display.
  FDisplay.ItemProgress(status);
}

void TProgressLogConvertOutputer::DoEnd(TConvertStatus& status) {
  FQuiet = true;
  TLogConvertOutputer::DoEnd(status);
  FQuiet = false;
  FDisplay.ItemEnded(status);
}

}  // namespace lumbrix
