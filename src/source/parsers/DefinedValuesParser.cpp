/*
 * Expands "&&name" uses in script lines with values collected from DEFINE statements.
 * CollectDefines gathers name=value tokens into FValues. Substitute then replaces each defined
 * name across all lines, taking the names in order of first use, so CollectDefines must run first.
 * AskValue gets a value from the user through the optional ask handler.
 */
#include "source/parsers/DefinedValuesParser.h"

#include <unordered_set>

namespace lumbrix {

namespace {

bool IsNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '|';
}

// Calls found(start, end) for every "&&name" in line, left to right, where [start, end)
// spans the "&&" and the name.
template <class TFound>
void ForEachUse(std::string_view line, TFound found) {
  std::size_t i = 0;
  // A use needs "&&" plus at least one name character. For "&&&x" the match is found at the second
  // '&'.
  while (i + 2 < line.size()) {
    if (line[i] != '&' || line[i + 1] != '&' || !IsNameChar(line[i + 2])) {
      ++i;
      continue;
    }
    std::size_t end = i + 2;
    while (end < line.size() && IsNameChar(line[end]))
      ++end;
    found(i, end);
    i = end;
  }
}

// Replaces each "&&" + name that is not followed by a further name character, so that
// "&&tab" leaves "&&tabx" alone.
std::string ReplaceUse(const std::string& line, std::string_view name, std::string_view value) {
  std::string result;
  std::size_t from = 0;
  ForEachUse(line, [&](std::size_t start, std::size_t end) {
    if (std::string_view(line).substr(start + 2, end - start - 2) != name)
      return;
    result.append(line, from, start - from);
    result += value;
    from = end;
  });
  // from stays 0 only when nothing matched, because every match moves it past at least three
  // characters.
  if (from == 0)
    return line;
  result.append(line, from);
  return result;
}

}  // namespace

std::vector<std::string> SplitCommandLineTokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  const std::size_t n = text.size();
  for (;;) {
    for (;;) {
      // Any character up to and including space separates tokens, control characters included.
      while (i < n && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
      // An empty quoted pair where a token would start is skipped, so a lone "" yields no empty
      // token.
      if (i + 1 < n && text[i] == '"' && text[i + 1] == '"')
        i += 2;
      else
        break;
    }
    if (i >= n)
      return tokens;
    std::string token;
    while (i<n&& static_cast<unsigned char>(text[i])> ' ') {
      if (text[i] == '"') {
        ++i;
        while (i < n && text[i] != '"')
          token += text[i++];
        // An unclosed quote takes the rest of the text into the token; the quotes themselves are
        // dropped.
        if (i < n)
          ++i;
      } else {
        token += text[i++];
      }
    }
    tokens.push_back(std::move(token));
  }
}

void TDefinedValuesParser::CollectDefines() {
  FValues.Clear();
  for (const std::string& line : FLines) {
    const std::size_t at = line.find("DEFINE");
    if (at == std::string::npos)
      continue;
    // Closing up one space on each side of '=' keeps "a = 1" as the single token "a=1" rather than
    // three tokens.
    std::string text = ReplaceAll(std::string_view(line).substr(at), " =", "=");
    text = ReplaceAll(text, "= ", "=");
    const std::vector<std::string> tokens = SplitCommandLineTokens(text);
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      // A token without "=" names nothing that a use could find.
      if (tokens[i].find('=') != std::string::npos)
        FValues.AddLine(tokens[i]);
    }
  }
}

void TDefinedValuesParser::Substitute() {
  if (FValues.Empty())
    return;
  // Names in order of use in the script as it stood; each replacement works on the current
  // text.
  for (const std::string& name : UsedNames()) {
    const int index = FValues.IndexOfName(name);
    if (index < 0)
      continue;
    const std::string& value = FValues.ValueAt(static_cast<std::size_t>(index));
    for (std::string& line : FLines)
      line = ReplaceUse(line, name, value);
  }
}

std::vector<std::string> TDefinedValuesParser::UsedNames() const {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const std::string& line : FLines) {
    ForEachUse(line, [&](std::size_t start, std::size_t end) {
      std::string name = line.substr(start + 2, end - start - 2);
      if (seen.insert(name).second)
        names.push_back(std::move(name));
    });
  }
  return names;
}

std::string TDefinedValuesParser::AskValue(const std::string& name) const {
  std::string value;
  // When there is no handler or the prompt is declined, the result is empty and ignores any text
  // the handler may have left in value.
  if (!FAskHandler || !FAskHandler("Set Value", "Enter value for \"" + name + "\"", value))
    return {};
  return value;
}

}  // namespace lumbrix
