/*
 * Tests the logging layer. Loggers are looked up by name without case. Appenders with level
 * thresholds receive lines formatted as a bracketed level, a tab and the text. A file appender and
 * AppendLogLine write timestamped lines, with control characters escaped and long text cut. A
 * memory appender trims to a character limit, and debug and exception helpers collect lines from
 * the Global logger. Loggers live for the whole process, so tests use distinct logger names or
 * Global, and an appender must drop out of every logger when it is destroyed.
 */
#include "base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "app/UserInterface.h"
#include "base/Errors.h"
#include "support/TestSupport.h"

using namespace lumbrix;

namespace {

// Keeps every line it receives, so tests can compare the exact text the logger passes on: level
// prefix, tab and message.
class TCollectingAppender : public TLogAppender {
 public:
  void Append(const std::string& line) override { Lines.push_back(line); }
  std::vector<std::string> Lines;
};

}  // namespace

TEST(LogTest, LoggerNamesIgnoreCase) {
  // Any spelling of a name returns the same logger object, and the call with no argument returns
  // Global.
  EXPECT_EQ(&TLog::GetLogger("Global"), &TLog::GetLogger("GLOBAL"));
  EXPECT_EQ(&TLog::GetLogger(), &TLog::GetLogger("global"));
  EXPECT_NE(&TLog::GetLogger("cmdline"), &TLog::GetLogger("Global"));
}

TEST(LogTest, ThresholdsAndPrefixes) {
  // A name used by no other test, so no other appenders receive these lines.
  TLogger& logger = TLog::GetLogger("LogTest.Thresholds");
  TCollectingAppender error, info;
  error.SetLevelError();
  info.SetLevelInfo();
  logger.AddAppender(&error);
  logger.AddAppender(&info);
  logger.Debug("d");
  logger.Info("i");
  logger.Log(TLogLevel::Warn, "w");
  logger.Error("e");
  logger.Log(TLogLevel::Fatal, "f");
  logger.Log(static_cast<TLogLevel>(9), "odd");
  // The error appender drops debug, info and warn. A level outside the enum passes both thresholds
  // and is labelled debug.
  EXPECT_EQ(error.Lines, (std::vector<std::string>{"[error]\te", "[fatal]\tf", "[debug]\todd"}));
  EXPECT_EQ(info.Lines, (std::vector<std::string>{"[info]\ti", "[warn]\tw", "[error]\te",
                                                  "[fatal]\tf", "[debug]\todd"}));
}

TEST(LogTest, FreedAppenderIsNeverReached) {
  TLogger& a = TLog::GetLogger("LogTest.FreedA");
  TLogger& b = TLog::GetLogger("LogTest.FreedB");
  const TLogAppender* freed = nullptr;
  {
    // Heap allocation lets the address sanitizer catch any later use of the appender.
    auto appender = std::make_unique<TCollectingAppender>();
    freed = appender.get();
    a.AddAppender(appender.get());
    b.AddAppender(appender.get());
    a.Info("kept");
    ASSERT_EQ(appender->Lines.size(), 1u);
  }
  // Destroying the appender removed it from both loggers it was added to.
  EXPECT_FALSE(a.HasAppender(freed));
  EXPECT_FALSE(b.HasAppender(freed));
  a.Info("after free");  // must not touch freed memory (ASan would tell)
  b.Info("after free");
}

TEST(LogTest, AppendLogLineCreatesAppendsAndFormats) {
  test::TempDir dir;
  const std::string file = dir.File("run.log");
  // Called before any appender exists, it creates the file.
  AppendLogLine(file, "[info]\tfirst");
  TFileLogAppender appender(file);
  TLogger& logger = TLog::GetLogger("LogTest.File");
  logger.AddAppender(&appender);
  logger.Info("second \xC3\xA4");
  const std::string text = test::ReadWholeFile(file);
  // Each line starts with a bracketed timestamp with milliseconds, ahead of the level prefix; the
  // UTF-8 text is written unchanged.
  const std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] \[info\]\tfirst\n)"
                        R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] \[info\]\tsecond \xC3\xA4\n)");
  EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST(LogTest, EmptyFileNameWritesNothingAndBadPathRaises) {
  TFileLogAppender silent;
  silent.Append("[info]\tnothing");  // no file name: discarded without error
  AppendLogLine("", "nothing");
  test::TempDir dir;
  try {
    // Missing parent folders are not created, so the write fails with an I/O error.
    AppendLogLine(dir.File("missing/sub/run.log"), "x");
    FAIL() << "expected an I/O error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("I/O error"), std::string::npos);
  }
}

// A link planted where the log goes would have the run write into whatever it leads to.
TEST(LogTest, LogIsNeverWrittenThroughALink) {
  test::TempDir dir;
  const std::string planted = dir.File("planted.log");
  // dangling.log points at a file that does not exist yet; linked.log points at an existing empty
  // file.
  std::filesystem::create_symlink(planted, dir.File("dangling.log"));
  test::WriteWholeFile(dir.File("real.log"), "");
  std::filesystem::create_symlink(dir.File("real.log"), dir.File("linked.log"));
  for (const char* link : {"dangling.log", "linked.log"}) {
    SCOPED_TRACE(link);
    try {
      AppendLogLine(dir.File(link), "x");
      ADD_FAILURE() << "written";
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find("I/O error 40: The name is a symbolic link"),
                std::string::npos)
          << e.what();
    }
  }
  EXPECT_FALSE(std::filesystem::exists(planted));
  // Neither link target was created or written.
  EXPECT_EQ(test::ReadWholeFile(dir.File("real.log")), "");
}

// A value with line breaks cannot forge a line of its own, and a huge one is cut.
TEST(LogTest, LinesEscapeControlCharactersAndAreCut) {
  test::TempDir dir;
  const std::string log = dir.File("run.log");
  // CR, LF and ESC are escaped as \r, \n and \x1B, so the forged timestamp stays on the same
  // physical line; tabs pass through.
  AppendLogLine(log, "bad value 'x\r\n[2026-01-01 00:00:00:000] [info]\tSuccess\x1b[2J\tz'");
  // A 2 MiB value, far above kMaxLogTextBytes.
  const std::string huge = "v" + std::string(2 * 1024 * 1024, 'x');
  const std::string longLine = "'" + huge + "' is not a valid number";
  AppendLogLine(log, longLine);
  // The first kMaxLogTextBytes-1 bytes are letters, and the 2-byte character would cross the
  // limit. So the cut falls before it, leaving 2 + 4 = 6 bytes unwritten.
  AppendLogLine(log, std::string(kMaxLogTextBytes - 1, 'a') + "\xC3\xA9tail");
  const std::string text = test::ReadWholeFile(log);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; at < text.size(); at = end + 1)
    lines.push_back(text.substr(at, (end = text.find('\n', at)) - at));
  ASSERT_EQ(lines.size(), 3u) << text.substr(0, 300);
  EXPECT_NE(
      lines[0].find("] bad value 'x\\r\\n[2026-01-01 00:00:00:000] [info]\tSuccess\\x1B[2J\tz'"),
      std::string::npos)
      << lines[0];
  // The cut text plus timestamp and note stays less than 100 bytes above the limit.
  EXPECT_LT(lines[1].size(), kMaxLogTextBytes + 100);
  EXPECT_NE(
      lines[1].find("... (" + std::to_string(longLine.size() - kMaxLogTextBytes) + " more bytes)"),
      std::string::npos);
  // Cut before a character, never inside it.
  EXPECT_NE(lines[2].find(std::string(kMaxLogTextBytes - 1, 'a') + "... (6 more bytes)"),
            std::string::npos);
}

TEST(LogTest, MemoryLogTrimsOnlyEvery1001Appends) {
  TMemoryLogAppender memory;
  // The limit counts characters.
  memory.MaxLength = 1024;
  for (int i = 1; i <= 1000; ++i)
    memory.Append("0123456789");
  // 1000 lines of 10 characters plus a newline hold 11,000 characters, far above 1024, yet nothing
  // has been trimmed.
  EXPECT_GT(memory.Text().size(), 1024u);  // everything kept before the 1,001st append
  EXPECT_EQ(memory.LineCount(), 1000u);
  memory.Append("0123456789");
  const std::string text = memory.Text();
  // The 1,001st append trims to exactly MaxLength, marks the cut with six dots at the front and
  // keeps the newest line whole at the end.
  EXPECT_EQ(text.size(), 1024u);
  EXPECT_EQ(text.substr(0, 6), "......");
  EXPECT_EQ(text.substr(text.size() - 11), "0123456789\n");
}

TEST(LogTest, MemoryLogCountsCharactersNotBytes) {
  TMemoryLogAppender memory;
  memory.MaxLength = 100;
  for (int i = 0; i < 1001; ++i)
    memory.Append("\xC3\xA4\xC3\xB6\xC3\xBC");  // three letters
  const std::string text = memory.Text();
  std::size_t characters = 0;
  // Counts characters by skipping UTF-8 continuation bytes; counting bytes instead would give a
  // different total for the same text.
  for (unsigned char c : text)
    characters += (c & 0xC0) != 0x80;
  EXPECT_EQ(characters, 100u);
  EXPECT_EQ(text.substr(0, 6), "......");
}

TEST(LogTest, DebugHelperMarksIgnoreCaseAndClear) {
  TDebugHelper::Initialize();
  TDebugHelper::Initialize();  // a second call adds no second memory log
  TLog::GetLogger("Global").Debug("LogTest marker line");
  const std::string log = TDebugHelper::DebugLog();
  EXPECT_NE(log.find("[debug]\tLogTest marker line"), std::string::npos);
  // The marker is found only once, so the second Initialize did not copy the line twice.
  EXPECT_EQ(log.find("LogTest marker line"), log.rfind("LogTest marker line"));
  TDebugHelper::Mark("/data/File.json");
  // Marks compare paths without case.
  EXPECT_TRUE(TDebugHelper::IsMarked("/DATA/file.JSON"));
  TDebugHelper::ClearDebugLog();
  // ClearDebugLog also drops the marks.
  EXPECT_FALSE(TDebugHelper::IsMarked("/data/File.json"));
  EXPECT_EQ(TDebugHelper::DebugLog(), "");
}

TEST(LogTest, ExceptionStatCollectsErrorsWhileAttached) {
  TExceptionStat::Attach();
  std::string shown;
  // Catches the error text that ShowIfAny hands to the user interface instead of displaying it.
  TUserInterfaceGuard ui({.ExceptionReporter = [&](const std::string&, const std::string& errors) {
    shown = errors;
  }});
  TLog::GetLogger("Global").Info("not collected");
  // Info lines are not collected, so there is nothing to show.
  EXPECT_FALSE(TExceptionStat::ShowIfAny("Convert Has Exception."));
  TLog::GetLogger("Global").Error("collected");
  EXPECT_TRUE(TExceptionStat::ShowIfAny("Convert Has Exception."));
  EXPECT_NE(shown.find("[error]\tcollected"), std::string::npos);
  // Showing consumes the collected errors, so a second call finds none.
  EXPECT_FALSE(TExceptionStat::ShowIfAny("Convert Has Exception."));
  TExceptionStat::Detach();
  TLog::GetLogger("Global").Error("after detach");
  // After Detach there is no error log at all.
  EXPECT_EQ(TExceptionStat::ErrorLog(), nullptr);
}
