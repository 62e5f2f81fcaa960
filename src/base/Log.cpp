/*
 * Provides named loggers that pass each message to their attached appenders, a file appender that
 * appends one timestamped, escaped line per message, and memory appenders used for a debug log and
 * an error collector. Loggers live in a process-wide registry keyed by name through TextLess;
 * appenders are held by raw pointer and detach themselves from every logger when destroyed.
 * TLogger::Log builds the "[level]\t" line once and hands it to each appender whose Level the
 * message reaches. The debug and error memory appenders belong to a static state object and are
 * attached to "Global" by Initialize and Attach.
 */
#include "base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <unordered_set>

#include "base/Errors.h"
#include "base/SafeFile.h"
#include "base/StrUtils.h"
#include "base/Utf8.h"

namespace lumbrix {

// Any level not listed gets the debug prefix.
const char* LogLevelPrefix(TLogLevel level) {
  switch (level) {
    case TLogLevel::Info:
      return "[info]\t";
    case TLogLevel::Warn:
      return "[warn]\t";
    case TLogLevel::Error:
      return "[error]\t";
    case TLogLevel::Fatal:
      return "[fatal]\t";
    default:
      return "[debug]\t";
  }
}

// Local time as YYYY-MM-DD hh:mm:ss:mmm, with milliseconds after a colon; seconds and milliseconds
// come from the same time point, so they agree.
std::string LogTimestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d:%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis));
  return buffer;
}

namespace {

TLogWriteFailureHandler gLogWriteFailureHandler;

// The error is built once so the handler receives exactly the text that is then thrown.
[[noreturn]] void RaiseIOError(const std::string& fileName, int error) {
  EInOutError failure("I/O error " + std::to_string(error) + ": " + OutputFileErrorText(error) +
                          " (" + fileName + ")",
                      error);
  if (gLogWriteFailureHandler)
    gLogWriteFailureHandler(fileName, failure.what());
  throw failure;
}

// A log is never opened through a link: one planted beside the session would have the run
// append to whatever it leads to. A new log is created exclusively; two runs that create
// the same log at once both end up appending to it.
int OpenForAppend(const std::string& fileName) {
  // A second attempt covers the case where the exclusive create meets a log another run has just
  // created (EEXIST); the retry then appends to it. Any other failure returns the negative result
  // with errno left for the caller.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = OpenOutputFile(fileName, TOutputOpen::Append, 0644);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

}  // namespace

void SetLogWriteFailureHandler(TLogWriteFailureHandler handler) {
  gLogWriteFailureHandler = std::move(handler);
}

namespace {

// Control characters written as escapes, so that a value can never start a line of its own
// and pass for the program's; a very long text is cut (a bad row keeps its whole value in
// the bad-row file, the log only needs to recognise it).
void AppendLogText(std::string& line, std::string_view text) {
  // The cut is stepped back over continuation bytes (10xxxxxx) so the kept text never ends
  // mid-character: if the first dropped byte is the second byte of a two-byte character, one byte
  // fewer is kept.
  std::size_t keep = std::min(text.size(), kMaxLogTextBytes);
  while (keep < text.size() && keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
    --keep;  // not inside a character
  const std::string_view kept = text.substr(0, keep);
  for (const char c : kept) {
    const auto u = static_cast<unsigned char>(c);
    // Tabs pass through, while CR, LF, other bytes below 0x20 and DEL become escapes; a byte 0x1B
    // is written as \x1B.
    if (u >= 0x20 && u != 0x7F) {
      line += c;
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += '\t';
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      line += "\\x";
      line += kHex[u >> 4];
      line += kHex[u & 15];
    }
  }
  // The dropped count is in bytes of the raw text, before any escaping.
  if (kept.size() < text.size())
    line += "... (" + std::to_string(text.size() - kept.size()) + " more bytes)";
}

}  // namespace

void AppendLogLine(const std::string& fileName, std::string_view text) {
  if (fileName.empty())
    return;
  std::string line;
  line.reserve(std::min(text.size(), kMaxLogTextBytes) + 64);
  line += '[';
  line += LogTimestamp();
  line += "] ";
  AppendLogText(line, text);
  line += '\n';
  // The file is opened anew for each line; errno from a failed open becomes the raised error.
  const int fd = OpenForAppend(fileName);
  if (fd < 0)
    RaiseIOError(fileName, errno);
  struct stat before {};
  // The size before writing is taken only for a regular file; on a pipe or device, no rollback is
  // tried.
  const bool sized = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      const int error = errno;
      // A full disk took only part of the line: take it back, unless another writer has
      // appended since, so that the log still ends on a whole line.
      struct stat now {};
      // Rolls back only if the file grew by exactly what this call wrote, e.g. 100 bytes before
      // and 40 written gives 140; any other size means another writer appended, and truncating
      // would cut their data.
      if (written > 0 && sized && ::fstat(fd, &now) == 0 &&
          now.st_size == before.st_size + static_cast<off_t>(written)) {
        [[maybe_unused]] const int truncated = ::ftruncate(fd, before.st_size);
      }
      ::close(fd);
      RaiseIOError(fileName, error);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0)
    RaiseIOError(fileName, errno);
}

// ---------------------------------------------------------------------------------------
// Registry

namespace {

// Set when the registry is destroyed at exit, so appenders destroyed later skip detaching instead
// of touching a map that no longer exists.
bool gRegistryGone = false;

struct LoggerRegistry {
  std::map<std::string, std::unique_ptr<TLogger>, TextLess> Loggers;
  ~LoggerRegistry() { gRegistryGone = true; }
};

// A function-local static, built on first use, so loggers can be requested before main and from
// any file.
LoggerRegistry& Registry() {
  static LoggerRegistry registry;
  return registry;
}

}  // namespace

// Creates the logger on first request; the reference stays valid while the registry lives, since
// the map owns it through unique_ptr.
TLogger& TLog::GetLogger(std::string_view name) {
  auto& loggers = Registry().Loggers;
  auto it = loggers.find(name);
  if (it == loggers.end())
    it = loggers.emplace(std::string(name), std::make_unique<TLogger>(std::string(name))).first;
  return *it->second;
}

void TLog::DetachEverywhere(const TLogAppender* appender) {
  if (gRegistryGone)
    return;
  // The const_cast only fits RemoveAppender's parameter type; nothing is written through the
  // pointer.
  for (auto& [name, logger] : Registry().Loggers)
    logger->RemoveAppender(const_cast<TLogAppender*>(appender));
}

TLogAppender::~TLogAppender() {
  TLog::DetachEverywhere(this);
}

void TLogger::AddAppender(TLogAppender* appender) {
  // No duplicate check: an appender added twice receives each line twice.
  FAppenders.push_back(appender);
}

void TLogger::RemoveAppender(TLogAppender* appender) {
  // Removes every occurrence, so an appender added twice is fully detached.
  FAppenders.erase(std::remove(FAppenders.begin(), FAppenders.end(), appender), FAppenders.end());
}

bool TLogger::HasAppender(const TLogAppender* appender) const {
  return std::find(FAppenders.begin(), FAppenders.end(), appender) != FAppenders.end();
}

void TLogger::Log(TLogLevel level, std::string_view text) {
  if (FAppenders.empty())
    return;
  std::string line;
  bool built = false;
  // Copy: an appender may detach itself or others while we iterate.
  const std::vector<TLogAppender*> appenders = FAppenders;
  for (TLogAppender* appender : appenders) {
    // Messages below the appender's own Level are skipped.
    if (level < appender->Level)
      continue;
    // The line is built lazily, so when every appender filters the message out, no string is
    // built.
    if (!built) {
      line = LogLevelPrefix(level);
      line += text;
      built = true;
    }
    appender->Append(line);
  }
}

// ---------------------------------------------------------------------------------------
// Appenders

void TFileLogAppender::Append(const std::string& line) {
  // An empty FileName turns the appender off.
  if (!FileName.empty())
    AppendLogLine(FileName, line);
}

namespace {

// Byte offset at which the last `keep` characters of s begin.
std::size_t OffsetOfLastCharacters(std::string_view s, std::size_t keep) {
  // Walks back from the end counting lead bytes: for "aé" (bytes 61 C3 A9) and keep 1, pos stops
  // at 1, the C3 byte; a keep larger than the character count gives 0.
  std::size_t pos = s.size();
  while (keep > 0 && pos > 0) {
    --pos;
    if (!IsUtf8Continuation(s[pos]))
      --keep;
  }
  return pos;
}

}  // namespace

void TMemoryLogAppender::Append(const std::string& line) {
  std::string entry = LogTimestamp();
  entry += '\t';
  entry += line;
  FLines.push_back(std::move(entry));
  // MaxLength 0 means unbounded: lines are never trimmed.
  if (MaxLength == 0)
    return;
  // Trim joins and scans the whole buffer, so it runs only on every 1001st append; in between, the
  // buffer may exceed MaxLength.
  if (FAppendCount > 999) {
    FAppendCount = 0;
    Trim();
  } else {
    ++FAppendCount;
  }
}

void TMemoryLogAppender::Trim() {
  std::string joined = Text();
  if (Utf8Length(joined) <= MaxLength)
    return;
  // Keeps the last MaxLength-6 characters behind a six-dot marker so the result has MaxLength
  // characters, e.g. MaxLength 100 keeps 94. The joined text ends with a line break, so the
  // rebuilt list gets no empty last line, and its first line may be a cut one after the dots.
  const std::size_t keep = MaxLength > 6 ? MaxLength - 6 : 0;
  std::string content = "......";
  content.append(joined, OffsetOfLastCharacters(joined, keep));
  FLines.clear();
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find('\n', start);
    if (end == std::string::npos) {
      FLines.push_back(content.substr(start));
      break;
    }
    FLines.push_back(content.substr(start, end - start));
    start = end + 1;
  }
}

void TMemoryLogAppender::GetText(std::string& text) const {
  // Each line is followed by a line break, including the last.
  text.clear();
  for (const auto& line : FLines) {
    text += line;
    text += '\n';
  }
}

std::string TMemoryLogAppender::Text() const {
  std::string text;
  GetText(text);
  return text;
}

void TMemoryLogAppender::Clear() {
  FLines.clear();
  // Resetting the count puts the next Trim 1001 appends away.
  FAppendCount = 0;
}

// ---------------------------------------------------------------------------------------
// Debug helper and exception statistics

namespace {

struct DebugState {
  std::unique_ptr<TMemoryLogAppender> DebugLog;
  std::unordered_set<std::string, TextHash, TextEqual> Marks;
  std::unique_ptr<TMemoryLogAppender> ErrorLog;
  TExceptionStat::TReporter Reporter;
};

DebugState& State() {
  // Constructed after the logger registry (which Initialize touches first), so destroyed
  // before it: the appenders detach from a registry that still exists.
  static DebugState state;
  return state;
}

}  // namespace

void TDebugHelper::Initialize() {
  TLogger& global = TLog::GetLogger("Global");
  DebugState& state = State();
  // A second call keeps the existing debug log and its contents.
  if (state.DebugLog)
    return;
  state.DebugLog = std::make_unique<TMemoryLogAppender>();
  state.DebugLog->SetLevelDebug();
  state.DebugLog->MaxLength = DebugLogMaxLength;
  global.AddAppender(state.DebugLog.get());
}

void TDebugHelper::GetDebugLog(std::string& text) {
  if (State().DebugLog)
    State().DebugLog->GetText(text);
  else
    text.clear();
}

std::string TDebugHelper::DebugLog() {
  std::string text;
  GetDebugLog(text);
  return text;
}

void TDebugHelper::ClearDebugLog() {
  if (State().DebugLog)
    State().DebugLog->Clear();
  // Marks are cleared even when Initialize never ran.
  State().Marks.clear();
}

void TDebugHelper::Mark(std::string_view text) {
  // Marks are stored through TextHash and TextEqual, so marking the same text twice keeps one
  // entry.
  State().Marks.emplace(text);
}

bool TDebugHelper::IsMarked(std::string_view text) {
  const auto& marks = State().Marks;
  return marks.find(std::string(text)) != marks.end();
}

void TExceptionStat::Attach() {
  TLogger& global = TLog::GetLogger("Global");
  DebugState& state = State();
  if (state.ErrorLog)
    return;
  state.ErrorLog = std::make_unique<TMemoryLogAppender>();
  state.ErrorLog->SetLevelError();
  state.ErrorLog->MaxLength = ErrorLogMaxLength;
  global.AddAppender(state.ErrorLog.get());
}

void TExceptionStat::Detach() {
  // Destroying the appender runs its destructor, which detaches it from every logger, so "Global"
  // is left with no pointer to it.
  State().ErrorLog.reset();
}

TMemoryLogAppender* TExceptionStat::ErrorLog() {
  return State().ErrorLog.get();
}

// Returns false when not attached or nothing was logged; otherwise the caller's text and the
// collected errors go to the reporter if one is set, and the log is cleared so each error is
// reported only once.
bool TExceptionStat::ShowIfAny(std::string_view text) {
  TMemoryLogAppender* log = ErrorLog();
  if (!log || log->LineCount() == 0)
    return false;
  if (State().Reporter)
    State().Reporter(std::string(text), log->Text());
  log->Clear();
  return true;
}

void TExceptionStat::SetReporter(TReporter reporter) {
  State().Reporter = std::move(reporter);
}

}  // namespace lumbrix
