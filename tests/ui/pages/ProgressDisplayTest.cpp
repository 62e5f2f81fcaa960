// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui
// The run page's progress display: the monitor's arithmetic and texts, how often the
// interactive outputer moves it, the summary lines it ends an item with, and the two
// per-file displays of a folder run.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>

#include <cstdint>
#include <string>

#include "base/TickClock.h"
#include "session/ConvertStatus.h"
#include "support/QtTestApp.h"
#include "ui/pages/GUIProgressMonitor.h"
#include "ui/pages/GridBatchOutputer.h"
#include "ui/pages/ProgressBatchOutputer.h"
#include "ui/pages/ProgressConvertOutputer.h"

namespace lumbrix::ui {
namespace {

// The four controls of a progress display.
struct TDisplay {
  QProgressBar Bar;
  QLabel Message;
  QLabel Percent;
  QLabel Notice;
  // Only the convert outputer attaches this memo; the monitor and the batch outputer take just the
  // other four controls.
  QPlainTextEdit Memo;

  // Converts to std::string so that EXPECT_EQ and rfind work against plain literals.
  std::string MessageText() const { return Message.text().toStdString(); }
};

TEST(GUIProgressMonitorTest, TextsAndArithmetic) {
  EXPECT_EQ(TGUIProgressMonitor::PercentText(25, 50), "50 %");
  // Percentages round to the nearest whole number: 1 of 3 shows 33 and 2 of 3 shows 67.
  EXPECT_EQ(TGUIProgressMonitor::PercentText(1, 3), "33 %");
  EXPECT_EQ(TGUIProgressMonitor::PercentText(2, 3), "67 %");
  EXPECT_EQ(TGUIProgressMonitor::PercentText(0, 7), "0 %");
  EXPECT_EQ(TGUIProgressMonitor::PercentText(7, 7), "100 %");

  struct Case {
    std::int64_t Position, Total;
    double Elapsed, Remaining;
  };
  // RemainingMs scales the elapsed time by the part still to do: 25 of 100 after 1000 ms gives
  // 1000 * 75 / 25 = 3000. It is 0 when nothing is done, when the total is open-ended (negative),
  // or when the position has reached or passed the total.
  const Case cases[] = {
      {25, 100, 1000, 3000},  // a quarter in one second: three to go
      {50, 100, 2000, 2000},  //
      {0, 100, 1000, 0},      // nothing done yet: no pace to go by
      {5, -1, 1000, 0},       // open-ended: no end to estimate
      {120, 100, 1000, 0},    // the reader delivered more than it announced
      {100, 100, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Position) + " of " + std::to_string(c.Total));
    // RemainingMs returns a double, hence the floating-point comparison.
    EXPECT_DOUBLE_EQ(TGUIProgressMonitor::RemainingMs(c.Position, c.Total, c.Elapsed), c.Remaining);
  }

  // Times print as hh:mm:ss, so 1000 ms reads 00:00:01 and 61000 ms reads 00:01:01. The remaining
  // time is RemainingMs's 3000 ms. An open-ended total prints as "> " followed by the position.
  EXPECT_EQ(TGUIProgressMonitor::SummaryText(25, 100, "records", 1000),
            "25 records / 100 records    Elapsed: 00:00:01    Remaining: 00:00:03");
  EXPECT_EQ(TGUIProgressMonitor::SummaryText(7, -1, "records", 61000),
            "7 records / > 7 records    Elapsed: 00:01:01    Remaining: 00:00:00");
  EXPECT_EQ(TGUIProgressMonitor::SummaryText(1, 3, "files", 0),
            "1 files / 3 files    Elapsed: 00:00:00    Remaining: 00:00:00");

  // A rate is a count per second with thousands separators: 500 in 2000 ms is 250. At 50 ms the
  // default minimum elapsed time yields an empty text, and a fourth argument of 0 lifts that
  // minimum: 500 in 0.05 s is 10,000. A zero elapsed time stays empty either way.
  EXPECT_EQ(TGUIProgressMonitor::RateText(12345, "records", 1000), "12,345 records/s");
  EXPECT_EQ(TGUIProgressMonitor::RateText(500, "records", 2000), "250 records/s");
  EXPECT_EQ(TGUIProgressMonitor::RateText(500, "records", 50), "");  // too soon to tell
  EXPECT_EQ(TGUIProgressMonitor::RateText(500, "records", 50, 0), "10,000 records/s");
  EXPECT_EQ(TGUIProgressMonitor::RateText(500, "records", 0, 0), "");
}

TEST(GUIProgressMonitorTest, BarLabelsStepAndOpenEndedRuns) {
  TDisplay d;
  TGUIProgressMonitor monitor;
  monitor.Attach(&d.Bar, &d.Message, &d.Percent, &d.Notice);
  // Attach alone turns the notice text blue, before any status text is set.
  EXPECT_EQ(d.Notice.palette().color(QPalette::WindowText), QColor(Qt::blue));

  // A known total with a step of 50: off-step positions leave the screen alone.
  monitor.StartTick = GetTickMs() - 2000;
  monitor.SetMax(5000);
  monitor.SetStep(50);
  // 75 is not a multiple of the step 50, so the bar and both labels stay untouched; 2500 is a
  // multiple and updates all three.
  monitor.SetPosition(75);
  EXPECT_EQ(d.Bar.value(), 0);
  EXPECT_EQ(d.MessageText(), "");
  EXPECT_EQ(d.Percent.text(), "");
  monitor.SetPosition(2500);
  EXPECT_EQ(d.Bar.maximum(), 5000);
  EXPECT_EQ(d.Bar.value(), 2500);
  EXPECT_EQ(d.Percent.text(), "50 %");
  EXPECT_EQ(d.MessageText(),
            "2500 records / 5000 records    Elapsed: 00:00:02    Remaining: 00:00:02");
  // The message's tooltip is kept equal to its text.
  EXPECT_EQ(d.Message.toolTip(), d.Message.text());
  // The appended word goes after the current summary, four spaces apart.
  monitor.AppendSummary("Stopped");
  EXPECT_TRUE(d.Message.text().endsWith(" Remaining: 00:00:02    Stopped"));
  monitor.SetStatusText("Maxinum error count (5) exceeded. ");
  EXPECT_EQ(d.Notice.text(), "Maxinum error count (5) exceeded. ");
  EXPECT_EQ(d.Notice.toolTip(), d.Notice.text());
  // Finishing short of the maximum still moves the bar to the given count and shows 100 %.
  monitor.SetFinished(4990);
  EXPECT_EQ(d.Bar.value(), 4990);
  EXPECT_EQ(d.Percent.text(), "100 %");

  // Open-ended: the bar's end follows the count and the total reads "> N".
  monitor.Reset();
  EXPECT_EQ(d.Bar.value(), 0);
  EXPECT_EQ(d.MessageText(), "");
  EXPECT_EQ(d.Notice.text(), "");
  monitor.SetMax(-1);
  EXPECT_TRUE(monitor.OpenEnded());
  // With a maximum of 0 the Qt bar has minimum and maximum both 0, which it draws as a busy
  // indicator.
  EXPECT_EQ(d.Bar.maximum(), 0);
  monitor.SetStep(1);
  monitor.SetPosition(7);
  // In an open-ended run the bar's end stays one past the position, and no percentage is shown.
  EXPECT_EQ(d.Bar.maximum(), 8);
  EXPECT_EQ(d.Bar.value(), 7);
  EXPECT_EQ(d.Percent.text(), "");
  EXPECT_EQ(d.MessageText().rfind("7 records / > 7 records    Elapsed: ", 0), 0u)
      << d.MessageText();
  monitor.SetFinished(9);
  // SetFinished makes the final count the bar's maximum, so the bar ends full.
  EXPECT_EQ(d.Bar.maximum(), 9);
  EXPECT_EQ(d.Bar.value(), 9);
}

TEST(ProgressConvertOutputerTest, StepSizes) {
  struct Case {
    std::int64_t Total;
    int Step;
  };
  const Case cases[] = {{0, 1},       {50, 1},        {99, 1},      {100, 1},
                        {250, 3},     {5000, 50},     {10000, 100}, {10001, 100},
                        {20000, 100}, {1000000, 100}, {-1, 100}};
  // The step is 1 up to a total of 100. Above that it grows with the total (250 gives 3, 5000
  // gives 50) and is capped at 100 from 10000 up. An open-ended total of -1 uses the cap.
  for (const Case& c : cases)
    EXPECT_EQ(TProgressConvertOutputer::StepFor(c.Total), c.Step) << c.Total;
}

// Drives the outputer the way the converter does and counts the bar's moves.
TEST(ProgressConvertOutputerTest, TheBarMovesOncePerStep) {
  struct Case {
    std::int64_t Rows;
    int Moves;
  };
  // The number of moves equals rows divided by step: 50/1 = 50, 5000/50 = 100, 1000000/100 =
  // 10000.
  for (const Case c : {Case{50, 50}, Case{5000, 100}, Case{1000000, 10000}}) {
    SCOPED_TRACE(c.Rows);
    TDisplay d;
    TProgressConvertOutputer outputer;
    outputer.Attach(&d.Bar, &d.Message, &d.Memo, &d.Percent, &d.Notice);
    TConvertStatus status;
    outputer.SetStatus(&status);
    // BindStatus subscribes the outputer to the status's Do* events. The loop below fires
    // DoProgress once per row, as the converter does.
    outputer.BindStatus();
    int moves = 0;
    // A QProgressBar emits valueChanged only when the value actually changes, so each emission is
    // one visible move.
    QObject::connect(&d.Bar, &QProgressBar::valueChanged, [&moves] { ++moves; });
    status.TotalRows = c.Rows;
    status.StartTick = GetTickMs();
    status.DoStart();
    for (std::int64_t row = 1; row <= c.Rows; ++row) {
      status.ConvertedRows = row;
      status.DoProgress();
    }
    EXPECT_EQ(moves, c.Moves);
    // The last row lands on the maximum, so the bar ends full.
    EXPECT_EQ(d.Bar.value(), d.Bar.maximum());
    EXPECT_EQ(d.Percent.text(), "100 %");
    // Unbinding happens while both objects are still alive, before the loop body's scope ends.
    outputer.UnbindStatus();
  }
}

TEST(ProgressConvertOutputerTest, EndOfAnItemSummaryNoticeAndMemo) {
  TConvertStatus status;
  status.ConvertedRows = 1231;
  status.ErrorCount = 3;
  status.SourceText = "From File: orders.json";
  status.DestText = "To Table: ORDERS";
  // The summary joins the count, the elapsed time, the source and destination texts, and the error
  // count, using ",    " and ".    " as separators. Parts with nothing to say are left out, as the
  // clean case shows.
  EXPECT_EQ(
      TProgressConvertOutputer::EndSummary(status, 4000),
      "1231 records,    Elapsed: 00:00:04.    From File: orders.json,    To Table: ORDERS.    "
      "3 rows can not convert.");
  status.LastError = "Write Data Error, at:  Row 7\r\nconstraint failed";
  status.StatusMessage = "Please see the Bad File: orders_bad.txt.";
  // When errors were recorded, the notice names the log and then repeats the status message. The
  // clean status below gives an empty notice.
  EXPECT_EQ(TProgressConvertOutputer::EndNotice(status),
            "Error, please see log.    Please see the Bad File: orders_bad.txt.");

  TConvertStatus clean;
  clean.ConvertedRows = 3;
  EXPECT_EQ(TProgressConvertOutputer::EndSummary(clean, 0), "3 records,    Elapsed: 00:00:00.    ");
  EXPECT_EQ(TProgressConvertOutputer::EndNotice(clean), "");

  // Through the events: errors and the summary reach the memo, the notice the blue line.
  TDisplay d;
  TProgressConvertOutputer outputer;
  outputer.Attach(&d.Bar, &d.Message, &d.Memo, &d.Percent, &d.Notice);
  outputer.SetStatus(&status);
  outputer.BindStatus();
  status.TotalRows = 1234;
  status.DoStart();
  status.DoError();
  status.DoMessage();  // the status message shows at the end, not as a line
  status.DoEnd();
  // The error's CRLF line break yields two memo lines, followed by the summary line.
  const QStringList lines = d.Memo.toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 3) << d.Memo.toPlainText().toStdString();
  EXPECT_EQ(lines[0], "Write Data Error, at:  Row 7");
  EXPECT_EQ(lines[1], "constraint failed");
  EXPECT_TRUE(lines[2].startsWith("1231 records,    Elapsed: "));
  EXPECT_EQ(d.Message.text(), lines[2]);
  EXPECT_EQ(d.Notice.text().toStdString(), TProgressConvertOutputer::EndNotice(status));
  // The bar ends at the converted count, 1231, not at the announced total of 1234, and still shows
  // 100 %.
  EXPECT_EQ(d.Bar.value(), 1231);
  EXPECT_EQ(d.Percent.text(), "100 %");

  // Clear resets the memo, the message and the bar for the next item.
  outputer.Clear();
  EXPECT_EQ(d.Memo.toPlainText(), "");
  EXPECT_EQ(d.Message.text(), "");
  EXPECT_EQ(d.Bar.value(), 0);
  outputer.UnbindStatus();
}

// Three files, the second failing, reported in the order the executor uses.
template <class TOutputer>
void ReportThreeFiles(TOutputer& outputer) {
  // The batch starts, then each item reports source, status, rows and destination in that order.
  // The failed item skips the row count. EndBatch receives the total, 10 + 12 = 22.
  outputer.StartBatch();
  outputer.SetItemCount(3);
  const char* const statuses[] = {"Success", "Failed", "Partly"};
  const char* const sources[] = {"a.json", "B.JSON", "c.json"};
  for (int i = 0; i < 3; ++i) {
    outputer.SetItemSource(sources[i]);
    outputer.SetItemStatus(statuses[i]);
    if (std::string(statuses[i]) != "Failed")
      outputer.SetItemRows(10 + i);
    outputer.SetItemDest("ORDERS");
  }
  outputer.EndBatch(22);
}

TEST(BatchOutputerTest, ProgressCountsFinishedFiles) {
  TDisplay d;
  TProgressBatchOutputer outputer;
  outputer.Attach(&d.Bar, &d.Message, &d.Percent, &d.Notice);
  // The batch monitor steps by 1, so every finished file moves the bar.
  EXPECT_EQ(outputer.Monitor().Step(), 1);
  ReportThreeFiles(outputer);
  // Two of the three files count as finished, so the bar reads 2 of 3 and 67 %.
  EXPECT_EQ(outputer.FinishedCount(), 2);
  EXPECT_EQ(d.Bar.maximum(), 3);
  EXPECT_EQ(d.Bar.value(), 2);
  EXPECT_EQ(d.Percent.text(), "67 %");
  EXPECT_EQ(d.MessageText().rfind("2 files / 3 files    Elapsed: ", 0), 0u) << d.MessageText();
  // The notice shows the total handed to EndBatch.
  EXPECT_EQ(d.Notice.text(), "Total Records: 22");
}

TEST(BatchOutputerTest, GridFindsTheItemRowAndColoursItsStatus) {
  // The grid's columns hold the source name, status, rows and destination, in that order; column 0
  // is what SetItemSource is matched against.
  QTableWidget grid(3, 4);
  const char* const names[] = {"a.json", "b.json", "c.json"};
  for (int row = 0; row < 3; ++row) {
    grid.setItem(row, 0, new QTableWidgetItem(names[row]));
    grid.setItem(row, 1, new QTableWidgetItem("old"));
  }
  TGridBatchOutputer outputer;
  outputer.Attach(&grid);
  ReportThreeFiles(outputer);
  // "B.JSON" found b.json without regard to letter case.
  EXPECT_EQ(grid.item(1, 1)->text(), "Failed");
  EXPECT_EQ(grid.item(1, 2), nullptr);  // a failed item reports no rows
  EXPECT_EQ(grid.item(2, 1)->text(), "Partly");
  EXPECT_EQ(grid.item(2, 2)->text(), "12");
  EXPECT_EQ(grid.item(0, 3)->text(), "ORDERS");
  // Each status has its own colour: Success green (0, 128, 0), Failed red, Partly (128, 0, 128).
  EXPECT_EQ(grid.item(0, 1)->foreground().color(), QColor(0, 128, 0));
  EXPECT_EQ(grid.item(1, 1)->foreground().color(), QColor(Qt::red));
  EXPECT_EQ(grid.item(2, 1)->foreground().color(), QColor(128, 0, 128));
  // An unknown source leaves the current row where it was.
  outputer.SetItemSource("z.json");
  EXPECT_EQ(outputer.CurrentRow(), 2);
  // StartBatch blanks the status and row cells but leaves the destination column as it was.
  outputer.StartBatch();
  EXPECT_EQ(grid.item(0, 1)->text(), "");
  EXPECT_EQ(grid.item(2, 2)->text(), "");
  EXPECT_EQ(grid.item(0, 3)->text(), "ORDERS");
}

}  // namespace
}  // namespace lumbrix::ui
