/*
 * Holds an INI file as a list of sections, each a raw header line plus its raw lines, so that it
 * can be read with profile lookup rules and written back unchanged except for edited lines. Parse
 * splits the text into sections and lines, tagging key=value lines through ParseLine. Lookups go
 * through FindEntry, which scans only headed sections in file order and returns the first match.
 * Edits change, insert or erase TLine and TSection objects, and Serialize joins everything again
 * with the file's own line break.
 */
#include "base/IniDocument.h"

#include <set>

#include "base/StrUtils.h"
#include "base/Utf8.h"

namespace lumbrix {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Quotes are stripped only when the same quote character opens and closes the trimmed value: a
// value written as "x" gives x, while 'abc" keeps both quotes, and a lone quote character is kept.
std::string_view ValueOf(std::string_view text) {
  std::string_view v = TrimView(text);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// A "]" would end the header early on reading and a line break would split it into two lines.
void CheckSectionName(std::string_view name) {
  if (name.empty() || HasLineBreak(name) || name.find(']') != std::string_view::npos)
    throw EIniFileException("Invalid INI section name \"" + std::string(name) + "\"");
}

// A key starting with "[" would read back as a section header and one starting with ";" as a
// comment; an "=" would move the split point.
void CheckKeyName(std::string_view key) {
  if (key.empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos ||
      key.front() == '[' || key.front() == ';')
    throw EIniFileException("Invalid INI key name \"" + std::string(key) + "\"");
}

}  // namespace

void TIniDocument::Clear() {
  FSections.clear();
  FLineBreak = "\n";
  FHasBom = false;
}

// A line is an entry when, after leading blanks, it is non-empty, does not start with ";" and has
// an "="; the key is the text before the first "=", trimmed. ValueStart indexes the untrimmed
// line: for "  a = 1" the key is "a" and ValueStart is 5.
TIniDocument::TLine TIniDocument::ParseLine(std::string line) {
  TLine result;
  const std::string_view content = TrimLeftView(line);
  const std::size_t eq = line.find('=');
  if (!content.empty() && content.front() != ';' && eq != std::string::npos) {
    result.IsEntry = true;
    result.Key = Trim(std::string_view(line).substr(0, eq));
    result.ValueStart = eq + 1;
  }
  result.Text = std::move(line);
  return result;
}

void TIniDocument::Parse(std::string_view bytes) {
  Clear();
  // The mark is remembered rather than kept in the text, so Serialize can put it back.
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    FHasBom = true;
    bytes.remove_prefix(kUtf8Bom.size());
  }
  std::string decoded;  // only for text that is not UTF-8 throughout
  std::string_view text = bytes;
  // A converted copy is made only for text that is not valid UTF-8; text then views decoded, which
  // must stay alive for the whole loop.
  if (!IsValidUtf8(bytes)) {
    decoded = ToValidUtf8(bytes);
    text = decoded;
  }
  // The first line alone decides the line ending: if it ends in CRLF, the whole file is treated as
  // CRLF, though later bare-LF lines still split.
  const std::size_t firstBreak = text.find('\n');
  if (firstBreak != std::string::npos && firstBreak > 0 && text[firstBreak - 1] == '\r')
    FLineBreak = "\r\n";
  const bool crlf = FLineBreak == "\r\n";

  // Collects every line before the first header; Serialize writes it without a header line.
  FSections.emplace_back();  // the lines before the first section header
  std::size_t start = 0;
  // The loop stops when start reaches the end, so "a\n" yields one line, not an extra empty one; a
  // text without a final break gains one when serialized.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::size_t len = end - start;
    // Only a CRLF file loses the "\r" before each "\n"; in an LF file a stray "\r" stays
    // part of its line, so that writing the text back gives the same bytes.
    if (crlf && len > 0 && text[start + len - 1] == '\r')
      --len;
    std::string line(text.substr(start, len));
    start = end + 1;

    const std::string_view content = TrimLeftView(line);
    if (!content.empty() && content.front() == '[') {
      TSection section;
      // A header without "]" takes the rest of the line as its name; for "[a] x" the name is "a"
      // and the trailing text survives only in Header.
      const std::size_t close = content.find(']');
      section.Name =
          Trim(content.substr(1, close == std::string_view::npos ? content.npos : close - 1));
      section.Header = std::move(line);
      section.HasHeader = true;
      FSections.push_back(std::move(section));
    } else {
      FSections.back().Lines.push_back(ParseLine(std::move(line)));
    }
  }
}

std::string TIniDocument::Serialize() const {
  std::size_t size = FHasBom ? kUtf8Bom.size() : 0;
  for (const TSection& section : FSections) {
    size += section.Header.size() + FLineBreak.size();
    for (const TLine& line : section.Lines)
      size += line.Text.size() + FLineBreak.size();
  }
  std::string out;
  out.reserve(size);
  if (FHasBom)
    out += kUtf8Bom;
  for (const TSection& section : FSections) {
    if (section.HasHeader)
      out.append(section.Header).append(FLineBreak);
    for (const TLine& line : section.Lines)
      out.append(line.Text).append(FLineBreak);
  }
  return out;
}

// Names are trimmed once here, so callers may pass untrimmed ones. Every same-named section is
// searched in order, so a key that appears only in a second "[a]" block is still found.
const TIniDocument::TLine* TIniDocument::FindEntry(std::string_view section,
                                                   std::string_view key) const {
  section = TrimView(section);
  key = TrimView(key);
  for (const TSection& s : FSections) {
    if (!s.HasHeader || !SameText(s.Name, section))
      continue;
    for (const TLine& line : s.Lines)
      if (line.IsEntry && SameText(line.Key, key))
        return &line;
  }
  return nullptr;
}

// Unlike FindEntry this does not trim the name; WriteValue hands it an already trimmed one.
TIniDocument::TSection* TIniDocument::FirstSection(std::string_view section) {
  for (TSection& s : FSections)
    if (s.HasHeader && SameText(s.Name, section))
      return &s;
  return nullptr;
}

std::optional<std::string> TIniDocument::FindValue(std::string_view section,
                                                   std::string_view key) const {
  const TLine* line = FindEntry(section, key);
  if (!line)
    return std::nullopt;
  return std::string(ValueOf(std::string_view(line->Text).substr(line->ValueStart)));
}

bool TIniDocument::HasSection(std::string_view section) const {
  section = TrimView(section);
  for (const TSection& s : FSections)
    if (s.HasHeader && SameText(s.Name, section))
      return true;
  return false;
}

bool TIniDocument::HasKey(std::string_view section, std::string_view key) const {
  return FindEntry(section, key) != nullptr;
}

std::vector<std::string> TIniDocument::SectionNames() const {
  std::vector<std::string> names;
  // The set holds views into FSections strings, which stay in place because nothing is modified
  // during the scan; with TextLess, later spellings of a name already seen are skipped.
  std::set<std::string_view, TextLess> seen;
  for (const TSection& s : FSections)
    if (s.HasHeader && seen.insert(s.Name).second)
      names.push_back(s.Name);
  return names;
}

std::vector<std::string> TIniDocument::KeyNames(std::string_view section) const {
  section = TrimView(section);
  std::vector<std::string> names;
  std::set<std::string_view, TextLess> seen;
  for (const TSection& s : FSections) {
    if (!s.HasHeader || !SameText(s.Name, section))
      continue;
    for (const TLine& line : s.Lines)
      if (line.IsEntry && seen.insert(line.Key).second)
        names.push_back(line.Key);
  }
  return names;
}

// For Lines "a=1", "", "; next" this returns 1, so a new key lands after "a=1" and before the
// blank and the comment; a section holding only blanks and comments gives 0.
std::size_t TIniDocument::InsertPosition(const TSection& section) {
  // After the last line that carries content, so that blank lines and comments that lead
  // into the next section stay in front of it.
  for (std::size_t i = section.Lines.size(); i > 0; --i) {
    const std::string_view content = TrimView(section.Lines[i - 1].Text);
    if (!content.empty() && content.front() != ';')
      return i;
  }
  return 0;
}

bool TIniDocument::WriteValue(std::string_view sectionText, std::string_view keyText,
                              std::string_view valueText) {
  // What is written must read back the same, so bytes that are not UTF-8 are stored the way
  // the reader would take them.
  const std::string sectionUtf8 = ToValidUtf8(sectionText);
  const std::string keyUtf8 = ToValidUtf8(keyText);
  const std::string valueUtf8 = ToValidUtf8(valueText);
  std::string_view section = TrimView(sectionUtf8);
  std::string_view key = TrimView(keyUtf8);
  const std::string_view value = valueUtf8;
  CheckSectionName(section);
  CheckKeyName(key);
  if (HasLineBreak(value))
    throw EIniFileException("The value of INI key \"" + std::string(key) +
                            "\" contains a line break");

  // The const_cast is possible because FindEntry points into FSections, which this non-const
  // method owns. The line is rebuilt from the stored trimmed Key, dropping old spacing around "=";
  // if the result equals the old text, false tells the caller there is nothing to write.
  if (TLine* line = const_cast<TLine*>(FindEntry(section, key))) {
    std::string text = line->Key + "=" + std::string(value);
    if (text == line->Text)
      return false;
    line->Text = std::move(text);
    // The rebuilt line has no blanks before the key, so the value starts right after Key and "=".
    line->ValueStart = line->Key.size() + 1;
    return true;
  }
  TSection* target = FirstSection(section);
  if (!target) {
    // Restores the headerless leading section that Parse would have created, so a document emptied
    // by Clear keeps the same layout as a parsed one.
    if (FSections.empty())
      FSections.emplace_back();
    TSection added;
    added.Name = std::string(section);
    added.Header = "[" + added.Name + "]";
    added.HasHeader = true;
    FSections.push_back(std::move(added));
    // The pointer is taken after push_back, because growing the vector invalidates earlier
    // pointers into it.
    target = &FSections.back();
  }
  // Parsing the built text sets Key, IsEntry and ValueStart exactly as for a line read from the
  // file.
  TLine line = ParseLine(std::string(key) + "=" + std::string(value));
  target->Lines.insert(target->Lines.begin() + std::ptrdiff_t(InsertPosition(*target)),
                       std::move(line));
  return true;
}

bool TIniDocument::EraseSection(std::string_view section) {
  section = TrimView(section);
  const auto before = FSections.size();
  // Removes every section with that name, not only the first, together with all their lines.
  std::erase_if(FSections,
                [&](const TSection& s) { return s.HasHeader && SameText(s.Name, section); });
  return FSections.size() != before;
}

bool TIniDocument::DeleteKey(std::string_view section, std::string_view key) {
  section = TrimView(section);
  key = TrimView(key);
  bool changed = false;
  for (TSection& s : FSections) {
    if (!s.HasHeader || !SameText(s.Name, section))
      continue;
    // Deletes the key from every same-named section, so no later duplicate can surface as the
    // value afterwards.
    changed |= std::erase_if(s.Lines, [&](const TLine& line) {
                 return line.IsEntry && SameText(line.Key, key);
               }) > 0;
  }
  return changed;
}

}  // namespace lumbrix
