/*
 * Tests the progress display in two ways. First, the static ProgressText formats rows, rate,
 * percent and elapsed time. Second, TProgressLogConvertOutputer splits one run's output between a
 * screen stream and a log file. The outputer is wired with SetLogFile, SetStatus and BindStatus;
 * the test then raises DoStart, DoProgress, DoError and DoEnd on the status and reads back both
 * outputs.
 */
#include "app/RunProgressDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/TestSupport.h"

namespace lumbrix {
namespace {

TEST(RunProgressDisplayTest, ProgressTextShowsRowsRatePercentAndElapsed) {
  struct Case {
    std::int64_t Rows;
    std::int64_t Total;
    double ElapsedMs;
    const char* Text;
  };
  // Rate is rows over elapsed seconds, rounded to nearest: 1,234,567 / 2 s = 617,283.5 shows as
  // 617,284, and 999 / 61 s = 16.4 shows as 16. Percent is Rows / Total, so 1,234,567 of 2,469,134
  // gives 50%. A zero elapsed time gives a rate of 0.
  const Case cases[] = {
      {1234567, 2469134, 2000, "1,234,567 rows  617,284 rows/s  50%  00:00:02"},
      {12, -1, 3000, "12 rows  4 rows/s  00:00:03"},  // total unknown: no percent
      {0, 10, 0, "0 rows  0 rows/s  0%  00:00:00"},
      {999, 999, 61000, "999 rows  16 rows/s  100%  00:01:01"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TRunProgressDisplay::ProgressText(c.Rows, c.Total, c.ElapsedMs), c.Text);
}

// The display sees the item's progress and the run's lines; the log file gets only the run's
// lines, and the row errors stay out of the display.
TEST(RunProgressDisplayTest, DisplayAndLogFileGetTheirOwnLines) {
  test::TempDir dir;
  // Screen output goes to a temporary file, so it can be rewound and read back after the run.
  std::FILE* screen = std::tmpfile();
  ASSERT_NE(screen, nullptr);
  TRunProgressDisplay display(screen);
  TProgressLogConvertOutputer outputer(display);
  outputer.SetLogFile(dir.File("run.log"));
  TConvertStatus status;
  outputer.SetStatus(&status);
  outputer.BindStatus();

  outputer.Output("Start Convert");
  status.SourceText = "From File: a.json";
  status.DestText = "To Table: \"T\"";
  status.TotalRows = 4;
  status.StartTick = GetTickMs();
  status.DoStart();
  status.ConvertedRows = 2;
  status.DoProgress();
  status.ErrorCount = 1;
  status.LastError = "Write Data Error, at:  Row 3";
  status.DoError();
  status.ConvertedRows = 3;
  status.DoEnd();
  outputer.Output("Total Convert Records: 3");

  std::rewind(screen);
  std::string shown;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, screen))
    shown += buffer;
  std::fclose(screen);
  EXPECT_NE(shown.find("Start Convert\nFrom File: a.json\n"), std::string::npos) << shown;
  // After DoEnd, 3 of 4 rows gives 75%. The progress line starts with "\r" so it rewrites itself
  // on screen, and the log must never contain a "\r".
  EXPECT_NE(shown.find("\r3 rows  "), std::string::npos);
  EXPECT_NE(shown.find("  75%  "), std::string::npos);
  EXPECT_NE(shown.find("Total Convert Records: 3\n"), std::string::npos);
  EXPECT_EQ(shown.find("Write Data Error"), std::string::npos);

  const std::string log = test::ReadWholeFile(dir.File("run.log"));
  EXPECT_NE(log.find("Write Data Error, at:  Row 3"), std::string::npos);
  EXPECT_NE(log.find("3 records    Elapsed: "), std::string::npos);
  EXPECT_EQ(log.find("rows/s"), std::string::npos);
  EXPECT_EQ(log.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace lumbrix
