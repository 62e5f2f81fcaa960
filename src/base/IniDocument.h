#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"

namespace lumbrix {

// Raised for INI files that cannot be read or written, and for names or values that the
// format cannot hold.
class EIniFileException : public ELumbrixError {
 public:
  using ELumbrixError::ELumbrixError;
};

// The text of an INI file held line by line, read and edited with the Windows profile rules:
// - "[name]" starts a section; section and key names are matched without letter case and
//   without the blanks around them;
// - "key=value" (split at the first "="), the value trimmed and one pair of matching single or
//   double quotes around the whole value dropped;
// - lines starting with ";" are comments; comments, blank lines, lines before the first
//   section and lines that are neither a section nor "key=value" are kept but never read;
// - a key (or section) that occurs twice: the first occurrence wins on reading;
// - writing rewrites the first occurrence of a key in place as "key=value" (keeping its
//   spelling), adds a new key after the last entry of its section and a new section at the
//   end of the file; every other line stays byte for byte.
// The text is UTF-8: a UTF-8 byte-order mark is skipped (and written back), bytes that are not
// UTF-8 are read as Windows-1252. The file's own line ending (the first one found) is kept;
// a new document uses "\n".
class TIniDocument {
 public:
  void Parse(std::string_view bytes);
  std::string Serialize() const;
  void Clear();

  // The processed value (trimmed, unquoted), or nullopt when the key is absent.
  std::optional<std::string> FindValue(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  bool HasKey(std::string_view section, std::string_view key) const;
  // Section names in file order, each once, spelled as at their first occurrence.
  std::vector<std::string> SectionNames() const;
  // Key names of the section in file order, each once, spelled as at their first occurrence.
  std::vector<std::string> KeyNames(std::string_view section) const;

  // The edits return whether the text changed. Names and values that would not read back as
  // written (a line break anywhere, "=" in a key, "]" in a section name, an empty name, a key
  // that would read as a comment or a section) raise EIniFileException before anything
  // changes.
  bool WriteValue(std::string_view section, std::string_view key, std::string_view value);
  bool EraseSection(std::string_view section);
  bool DeleteKey(std::string_view section, std::string_view key);

 private:
  struct TLine {
    std::string Text;            // the line as in the file, without its line break
    std::string Key;             // trimmed key name; empty for lines that are not entries
    std::size_t ValueStart = 0;  // offset of the text after "=" in Text
    bool IsEntry = false;
  };
  struct TSection {
    std::string Name;    // trimmed name; the lines before the first header have none
    std::string Header;  // the header line as in the file
    bool HasHeader = false;
    std::vector<TLine> Lines;
  };

  static TLine ParseLine(std::string line);
  const TLine* FindEntry(std::string_view section, std::string_view key) const;
  TSection* FirstSection(std::string_view section);
  static std::size_t InsertPosition(const TSection& section);

  std::vector<TSection> FSections;
  std::string FLineBreak = "\n";
  bool FHasBom = false;
};

}  // namespace lumbrix
