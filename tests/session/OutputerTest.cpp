/*
 * Tests the elapsed-time text, the log outputer that writes a convert status's end summary, errors
 * and messages to a log file, and the progress monitor's lower limit on its step. The fixture
 * points the outputer at a log in a temporary folder, gives it a status object and then binds it,
 * so each test drives logging only through the status's Do* calls. LoggedTexts strips each entry's
 * bracketed prefix, so the expectations compare text only.
 */
#include "session/Outputer.h"

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "base/ProgressMonitor.h"
#include "base/StrUtils.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

// The texts of the log file without their "[timestamp] " prefixes; a line that does not
// start with "[" continues the text before it.
std::vector<std::string> LoggedTexts(const std::string& fileName) {
  std::vector<std::string> texts;
  const std::string content = test::ReadWholeFile(fileName);
  // Each write ends its line, so a non-empty log must end in a newline; a cut-off last line would
  // otherwise be merged without notice.
  EXPECT_TRUE(content.empty() || content.back() == '\n');
  for (const std::string& line : SplitString(content, '\n')) {
    const std::size_t end = line.find("] ");
    // A line opens an entry only if it starts with "[" and holds "] ", so "[t] abc" gives "abc";
    // any other non-empty line is joined to the previous entry with "\n", and one that comes
    // before any entry is dropped.
    if (!line.empty() && line[0] == '[' && end != std::string::npos)
      texts.push_back(line.substr(end + 2));
    else if (!texts.empty() && !line.empty())
      texts.back() += "\n" + line;
  }
  return texts;
}

TEST(ElapsedText, WholeHoursMinutesAndRoundedSeconds) {
  // Worked case: 61500 ms takes off 1 minute and leaves 1.5 s, which rounds to the even 2 and
  // gives 00:01:02; 59600 ms has no whole minute, so 59.6 s rounds to 60 and is not carried. Hours
  // are not capped at two digits, and negative input prints as zero.
  const struct {
    double ms;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},
      {59600, "00:00:60"},  // seconds are rounded after the minutes are taken off
      {59499, "00:00:59"},
      {2500, "00:00:02"},  // halves go to the even second
      {3500, "00:00:04"},
      {61500, "00:01:02"},
      {3723400, "01:02:03"},
      {3600000.0 * 123, "123:00:00"},
      {-5, "00:00:00"},
  };
  for (const auto& c : cases) {
    // Labels any failure with the input in milliseconds, because the loop runs every case in one
    // test.
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(FormatElapsedText(c.ms), c.text);
  }
}

class LogConvertOutputerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Outputer.SetLogFile(Dir.File("run.log"));
    Outputer.SetStatus(&Status);
    // Called after the log file and status are set, so the bound status events reach a log.
    Outputer.BindStatus();
  }
  test::TempDir Dir;
  TConvertStatus Status;
  TLogConvertOutputer Outputer;
};

TEST_F(LogConvertOutputerTest, EndOfARunWithFailedRowsWritesDescriptionsAndSummary) {
  Status.TotalRows = 1234;
  Status.ConvertedRows = 1231;
  Status.ErrorCount = 3;
  Status.SourceText = "From File: /data/orders.json";
  Status.DestText = "To Table: SALES.ORDERS";
  // A start 4200 ms ago gives an elapsed time of about 4.2 s, which is printed as 00:00:04.
  Status.StartTick = GetTickMs() - 4200;
  Status.DoEnd();
  // Both description texts come first and the summary last; the summary uses ConvertedRows, not
  // TotalRows, and adds the failed-row phrase because ErrorCount is not zero.
  const std::vector<std::string> expected = {
      "From File: /data/orders.json", "To Table: SALES.ORDERS",
      "1231 records    Elapsed: 00:00:04.  3 rows can not convert."};
  EXPECT_EQ(LoggedTexts(Dir.File("run.log")), expected);
}

TEST_F(LogConvertOutputerTest, EndWithoutErrorsOrDescriptionsIsOneLine) {
  Status.ConvertedRows = 10;
  Status.SourceText = "From File: a.json";  // no destination text: neither is written
  // A start tick of now gives 00:00:00; with no errors the summary carries no trailing failed-row
  // phrase.
  Status.StartTick = GetTickMs();
  Status.DoEnd();
  EXPECT_EQ(LoggedTexts(Dir.File("run.log")),
            std::vector<std::string>{"10 records    Elapsed: 00:00:00"});
}

TEST_F(LogConvertOutputerTest, ErrorsAndMessagesAreLoggedStartAndProgressAreNot) {
  Status.LastError = "Write Data Error, at:  Row 7\r\nvalue too long";
  Status.StatusMessage = "Maxinum error count (50) exceeded. ";
  // DoStart and DoProgress leave no entry, so only the error and the message appear, in the order
  // they were called.
  Status.DoStart();
  Status.DoProgress();
  Status.DoError();
  Status.DoMessage();
  const auto texts = LoggedTexts(Dir.File("run.log"));
  // One entry, one line: the line break of the error is written as an escape.
  const std::vector<std::string> expected = {"Write Data Error, at:  Row 7\\r\\nvalue too long",
                                             "Maxinum error count (50) exceeded. "};
  EXPECT_EQ(texts, expected);
}

TEST_F(LogConvertOutputerTest, UnbindStopsTheEvents) {
  // Once unbound, DoError reaches no outputer, so the log file is never even created.
  Outputer.UnbindStatus();
  Status.LastError = "x";
  Status.DoError();
  EXPECT_FALSE(std::filesystem::exists(Dir.File("run.log")));
}

TEST(Outputer, WithoutLogFileNothingIsWrittenAndAnUnwritableLogRaises) {
  test::TempDir dir;
  TLogConvertOutputer outputer;
  // With no log file set, Output writes nothing and throws nothing.
  outputer.Output("nothing");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

  // A log inside a folder that does not exist fails on write, and the failure is raised as
  // EInOutError rather than ignored.
  outputer.SetLogFile(dir.File("missing/folder/run.log"));
  EXPECT_THROW(outputer.Output("line"), EInOutError);
}

TEST(ProgressMonitor, StepIsAtLeastOne) {
  TMockProgressMonitor monitor;
  EXPECT_EQ(monitor.Step(), 1);
  monitor.SetStep(100);
  EXPECT_EQ(monitor.Step(), 100);
  monitor.SetStep(0);
  // Setting 0 reads back as 1, the same as the default.
  EXPECT_EQ(monitor.Step(), 1);
}

}  // namespace
}  // namespace lumbrix
