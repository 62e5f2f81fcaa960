#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

enum class TLogLevel : std::uint8_t { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4 };

// "[debug]\t" and friends; any value outside Info..Fatal gets the Debug prefix.
const char* LogLevelPrefix(TLogLevel level);

// Local time as "yyyy-mm-dd hh:mm:ss:zzz".
std::string LogTimestamp();

// The most bytes of one text that a log file line holds.
inline constexpr std::size_t kMaxLogTextBytes = 8192;

// Appends "[" + timestamp + "] " + text and a line break to fileName with one
// open-write-close, creating the file when missing. Control characters of the text are
// written as escapes (a line feed as "\n", a carriage return as "\r", others as "\xHH"; a
// tab stays), so one call gives exactly one line; a text longer than kMaxLogTextBytes is cut
// at a character boundary and ends in "... (<n> more bytes)". The line goes out in a single write
// so that a crash never leaves half a line behind. An empty fileName writes nothing. Raises
// EInOutError when the file cannot be opened, written or closed.
void AppendLogLine(const std::string& fileName, std::string_view text);

// Told about every line AppendLogLine could not write (file name, error text) just before
// it raises, wherever the error goes after that: a run without a log must still be able to
// say that its log is gone. Empty (the default) tells no one. Main thread only.
using TLogWriteFailureHandler = std::function<void(const std::string&, const std::string&)>;
void SetLogWriteFailureHandler(TLogWriteFailureHandler handler);

// An appender removes itself from every logger when it is destroyed, so a freed appender is
// never reached by later logging.
class TLogAppender {
 public:
  TLogAppender() = default;
  virtual ~TLogAppender();
  TLogAppender(const TLogAppender&) = delete;
  TLogAppender& operator=(const TLogAppender&) = delete;

  // Receives the line with its level prefix, without a timestamp.
  virtual void Append(const std::string& line) = 0;

  TLogLevel Level = TLogLevel::Debug;
  void SetLevelInfo() { Level = TLogLevel::Info; }
  void SetLevelDebug() { Level = TLogLevel::Debug; }
  void SetLevelError() { Level = TLogLevel::Error; }
};

class TFileLogAppender : public TLogAppender {
 public:
  explicit TFileLogAppender(std::string fileName = {}) : FileName(std::move(fileName)) {}
  void Append(const std::string& line) override;

  std::string FileName;
};

// Keeps lines in memory; with MaxLength > 0 the content is cut back to MaxLength characters
// once every 1001 appends (so it may run over by up to a thousand lines in between).
class TMemoryLogAppender : public TLogAppender {
 public:
  void Append(const std::string& line) override;
  void GetText(std::string& text) const;
  std::string Text() const;
  void Clear();
  std::size_t LineCount() const { return FLines.size(); }

  std::size_t MaxLength = 0;  // characters; 0 = no limit

 private:
  void Trim();

  std::deque<std::string> FLines;
  int FAppendCount = 0;
};

// Holds a list of appenders it does not own.
class TLogger {
 public:
  explicit TLogger(std::string name) : FName(std::move(name)) {}
  const std::string& Name() const { return FName; }

  void AddAppender(TLogAppender* appender);
  void RemoveAppender(TLogAppender* appender);
  bool HasAppender(const TLogAppender* appender) const;

  void Log(TLogLevel level, std::string_view text);
  void Debug(std::string_view text) { Log(TLogLevel::Debug, text); }
  void Info(std::string_view text) { Log(TLogLevel::Info, text); }
  void Error(std::string_view text) { Log(TLogLevel::Error, text); }

 private:
  std::string FName;
  std::vector<TLogAppender*> FAppenders;
};

// Process-wide registry of loggers by name (letter case ignored). Main thread only.
class TLog {
 public:
  static TLogger& GetLogger(std::string_view name = "Global");
  // Detaches an appender from every registered logger.
  static void DetachEverywhere(const TLogAppender* appender);
};

// The whole-process debug memory log on "Global" and the set of marked texts.
class TDebugHelper {
 public:
  static constexpr std::size_t DebugLogMaxLength = 524288;
  // Creates the debug memory log and attaches it to "Global"; called once at start-up, and
  // harmless when called again.
  static void Initialize();
  static void GetDebugLog(std::string& text);
  static std::string DebugLog();
  static void ClearDebugLog();
  static void Mark(std::string_view text);
  static bool IsMarked(std::string_view text);
};

// The error memory log that collects Error and Fatal lines during the interactive run.
class TExceptionStat {
 public:
  static constexpr std::size_t ErrorLogMaxLength = 1024;
  static void Attach();
  static void Detach();
  // The error log while attached, or null.
  static TMemoryLogAppender* ErrorLog();
  // Shows the collected errors through the installed reporter (if any) and clears them;
  // returns whether there was anything to show.
  static bool ShowIfAny(std::string_view text);
  using TReporter = std::function<void(const std::string& title, const std::string& errors)>;
  // Installed by InstallUserInterface; empty removes it.
  static void SetReporter(TReporter reporter);
};

}  // namespace lumbrix
