/*
 * Splits a SQL script into statements, expands its &name macros and runs the statements one by one
 * through a query. TScriptSplitter makes a single left-to-right pass, skipping literals and
 * comments through sqltext. It tracks the BEGIN/CASE/END nesting depth, the statement's first and
 * last token and the current line. Finish emits each statement and resets that per-statement
 * state. FindScriptMacros and ExpandScriptMacros share ScanMacros, and Execute expands the macros
 * before splitting, so a macro value may itself contain delimiters.
 */
#include "db/access/DBScript.h"

#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/access/SqlText.h"

namespace lumbrix {

namespace {

using sqltext::IsIdentChar;
using sqltext::IsIdentStart;

// The word starting at or after i (skipping blanks), upper-cased; empty at ";" or the end.
std::string NextWord(std::string_view text, std::size_t i) {
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
    ++i;
  std::size_t j = i;
  while (j < text.size() && IsIdentChar(text[j]))
    ++j;
  // Returns an empty word when the next character cannot be part of an identifier, such as ';', so
  // "BEGIN;" counts as a transaction.
  return UpperCase(text.substr(i, j - i));
}

bool IsOneOf(const std::string& word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (word == w)
      return true;
  return false;
}

// True when the line starting at `start` holds only "/" or "@"; `end` gets its end.
bool IsDelimiterLine(std::string_view text, std::size_t start, std::size_t& end) {
  // The last line, when it has no newline, ends at the end of the text.
  end = text.find('\n', start);
  if (end == std::string_view::npos)
    end = text.size();
  std::string_view line = TrimView(text.substr(start, end - start));
  return line == "/" || line == "@";
}

class TScriptSplitter {
 public:
  explicit TScriptSplitter(std::string_view text) : FText(text) {}

  std::vector<TScriptStatement> Run() {
    std::size_t i = 0;
    const std::size_t n = FText.size();
    while (i < n) {
      // Delimiter lines are recognised only at the start of a line. The statement ends at i and
      // the next one starts at the line's newline, which Finish later trims away and counts into
      // its line.
      if (i == 0 || FText[i - 1] == '\n') {
        std::size_t end;
        if (IsDelimiterLine(FText, i, end)) {
          Finish(i);
          FDepth = 0;
          i = end;
          FStart = i;
          continue;
        }
      }
      const std::size_t skipped = sqltext::SkipLiteralOrComment(FText, i);
      if (skipped != i) {
        // A quoted literal or identifier marks the statement as holding code and becomes its last
        // token. A comment does neither, so a statement holding only comments is dropped.
        if (FText[i] == '\'' || FText[i] == '"') {
          FHasCode = true;
          FLastToken.clear();
          FLastToken.push_back('\'');
        }
        // Literals and comments can span lines, so their newlines are counted here to keep FLine
        // right.
        CountLines(i, skipped);
        i = skipped;
        continue;
      }
      const char c = FText[i];
      // A ';' inside a BEGIN ... END block does not end the statement.
      if (c == ';' && FDepth == 0) {
        Finish(i);
        FStart = ++i;
        continue;
      }
      // Letters that follow an identifier character directly are not read as a new word.
      if (IsIdentStart(c) && (i == 0 || !IsIdentChar(FText[i - 1]))) {
        std::size_t j = i;
        while (j < n && IsIdentChar(FText[j]))
          ++j;
        std::string word = UpperCase(FText.substr(i, j - i));
        Word(word, j);
        FHasCode = true;
        FLastToken = std::move(word);
        i = j;
        continue;
      }
      if (c == '\n')
        ++FLine;
      // Any other non-blank character is code and becomes the last token. For example, a ','
      // before BEGIN makes that BEGIN a name.
      if (static_cast<unsigned char>(c) > ' ') {
        FHasCode = true;
        FLastToken.clear();
        FLastToken.push_back(c);
      }
      ++i;
    }
    // The text after the last delimiter is a statement too.
    Finish(n);
    return std::move(FStatements);
  }

 private:
  // BEGIN opens a block only where one can stand: as the statement's first word, and in the
  // body of a CREATE TRIGGER, PROCEDURE or FUNCTION or inside a block unless it stands
  // where a name or a value goes (after a comma, an operator, SELECT, SET, WHERE ...).
  // There it is a name (a column "begin"), and counting it would swallow the rest of the
  // script into one statement.
  bool BlockCanStartHere() const {
    // An empty last token means BEGIN is the statement's first word.
    if (FLastToken.empty())
      return true;
    // Outside a block and outside a routine body, a BEGIN that is not the first word is taken as a
    // name.
    if (FDepth == 0 && !FRoutine)
      return false;
    return !IsOneOf(FLastToken, {",",      "(",        ".",     "=",       "<",      ">",   "+",
                                 "-",      "*",        "/",     "|",       "SELECT", "SET", "BY",
                                 "AS",     "DISTINCT", "WHERE", "AND",     "OR",     "ON",  "INTO",
                                 "UPDATE", "FROM",     "JOIN",  "NOT",     "IS",     "IN",  "TABLE",
                                 "VALUES", "RETURN",   "LIKE",  "BETWEEN", "CALL",   "WHEN"});
  }

  void Word(const std::string& word, std::size_t after) {
    // The first word of a statement is kept. A statement that began with CREATE becomes a routine
    // once a later word at depth 0 is TRIGGER, PROCEDURE or FUNCTION, as in CREATE OR REPLACE
    // TRIGGER.
    if (FLastToken.empty())
      FFirstWord = word;
    else if (FFirstWord == "CREATE" && FDepth == 0 &&
             IsOneOf(word, {"TRIGGER", "PROCEDURE", "FUNCTION"}))
      FRoutine = true;
    if (word == "BEGIN") {
      const std::string next = NextWord(FText, after);
      // A BEGIN followed by nothing, by ';' or by a transaction keyword starts a transaction, not
      // a block.
      const bool transaction =
          next.empty() ||
          IsOneOf(next, {"TRANSACTION", "TRAN", "WORK", "DEFERRED", "IMMEDIATE", "EXCLUSIVE"});
      if (!transaction && BlockCanStartHere())
        ++FDepth;
    } else if (word == "CASE") {
      // A CASE is counted only inside a block. A CASE at depth 0 needs no count, because its END
      // at depth 0 is ignored.
      if (FDepth > 0)
        ++FDepth;
    } else if (word == "END") {
      // END IF, END LOOP and the like close control statements, not BEGIN or CASE, so they leave
      // the depth alone.
      if (FDepth > 0 && !IsOneOf(NextWord(FText, after), {"IF", "LOOP", "WHILE", "FOR", "REPEAT"}))
        --FDepth;
    }
  }

  void CountLines(std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k)
      if (FText[k] == '\n')
        ++FLine;
  }

  void Finish(std::size_t end) {
    if (FHasCode) {
      std::string_view raw = FText.substr(FStart, end - FStart);
      std::size_t lead = 0;
      while (lead < raw.size() && static_cast<unsigned char>(raw[lead]) <= ' ')
        ++lead;
      int line = FStartLine;
      for (std::size_t k = 0; k < lead; ++k)
        if (raw[k] == '\n')
          ++line;
      FStatements.push_back({Trim(raw), line});
    }
    // The reset happens even when nothing was emitted, so each statement starts with fresh state.
    FHasCode = false;
    FDepth = 0;
    FStartLine = FLine;
    FLastToken.clear();
    FFirstWord.clear();
    FRoutine = false;
  }

  std::string_view FText;
  std::vector<TScriptStatement> FStatements;
  std::size_t FStart = 0;
  int FDepth = 0;
  int FLine = 1;
  int FStartLine = 1;
  bool FHasCode = false;
  // Of the statement so far: its last word (upper-cased) or punctuation character ("'" for a
  // quoted text), its first word, and whether it creates a trigger or routine.
  std::string FLastToken;
  std::string FFirstWord;
  bool FRoutine = false;
};

// Calls found(start, end, name) for every macro outside literals and comments.
template <class F>
void ScanMacros(std::string_view text, F found) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t skipped = sqltext::SkipLiteralOrComment(text, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    // "&&name" is one macro whose name excludes both ampersands. A '&' or '&&' not followed by a
    // name stays as plain text.
    if (text[i] == '&') {
      std::size_t j = i + 1;
      if (j < text.size() && text[j] == '&')
        ++j;
      std::size_t k = j;
      while (k < text.size() && IsIdentChar(text[k]))
        ++k;
      if (k > j) {
        found(i, k, text.substr(j, k - j));
        i = k;
        continue;
      }
    }
    ++i;
  }
}

}  // namespace

std::vector<TScriptStatement> SplitSqlScript(std::string_view script) {
  return TScriptSplitter(script).Run();
}

std::vector<std::string> FindScriptMacros(std::string_view script) {
  std::vector<std::string> names;
  ScanMacros(script, [&](std::size_t, std::size_t, std::string_view name) {
    // The linear check keeps the order of first use and drops names that differ only in case.
    for (const std::string& n : names)
      if (SameText(n, name))
        return;
    names.emplace_back(name);
  });
  return names;
}

std::string ExpandScriptMacros(std::string_view script, const TNameValueList& values) {
  // With no values nothing can change, so the scan is skipped.
  if (values.Empty())
    return std::string(script);
  std::string out;
  std::size_t copied = 0;
  ScanMacros(script, [&](std::size_t start, std::size_t end, std::string_view name) {
    const int index = values.IndexOfName(name);
    // A macro without a value stays as written, because copied is not advanced past it.
    if (index < 0)
      return;
    out.append(script.substr(copied, start - copied));
    out += values.ValueAt(static_cast<std::size_t>(index));
    copied = end;
  });
  // Copies the tail that follows the last replaced macro.
  out.append(script.substr(copied));
  return out;
}

TDBScript::TDBScript() = default;
TDBScript::TDBScript(TDBConnection* connection) : FConnection(connection) {}
TDBScript::~TDBScript() = default;

TDBQuery& TDBScript::Runner() {
  // A dataset set by the caller takes precedence; otherwise the script creates its own query once
  // and reuses it.
  TDBQuery* q = FDataSet;
  if (!q) {
    if (!FOwnQuery)
      FOwnQuery = std::make_unique<TDBQuery>();
    q = FOwnQuery.get();
  }
  q->SetConnection(FConnection);
  // Parameter checking is switched off so the statements reach the driver as written. It is set on
  // every run, which also covers a dataset the caller has configured.
  q->SetParamCheck(false);
  return *q;
}

bool TDBScript::Execute() {
  const std::vector<TScriptStatement> statements =
      SplitSqlScript(ExpandScriptMacros(FSql, FMacroValues));
  TDBQuery& query = Runner();
  bool allRan = true;
  for (const TScriptStatement& statement : statements) {
    try {
      query.SetSQL(statement.Sql);
      query.Execute();
    } catch (const ELumbrixError& error) {
      allRan = false;
      // Without a handler every failure is raised. eaAbort returns false without raising, and
      // eaContinue moves on to the next statement. Only ELumbrixError is caught here.
      const TErrorAction action = OnError ? OnError(error, statement.Sql) : TErrorAction::eaFail;
      if (action == TErrorAction::eaFail)
        throw;
      if (action == TErrorAction::eaAbort)
        return false;
      continue;
    }
    // Only statements that ran without error reach OnAfterExecute. RowsAffected is -1 for a
    // statement that returned rows.
    if (OnAfterExecute)
      OnAfterExecute(statement.Sql, query.RowsAffected());
  }
  return allRan;
}

}  // namespace lumbrix
