/*
 * Keeps a TIniDocument cached from one file and in step with it. Every read calls Refresh, which
 * reparses the file when its stamp has changed; every edit calls Refresh(true) to reparse first,
 * applies the edit to the document, then calls Changed. Changed writes through at once or, with
 * auto-update off, leaves FModified set until UpdateFile. While FModified is set, Refresh keeps
 * the in-memory document, so pending edits are not lost to a reload.
 */
#include "base/IniFile.h"

#include <charconv>

#include "base/Log.h"
#include "base/StrUtils.h"

namespace lumbrix {

namespace {

// At most eight digits, so the value fits 32 bits and "$1FFFFFFFF" gives nullopt. A minus sign
// negates in unsigned arithmetic: "-0x1" gives -1 and "-$80000000" gives INT32_MIN.
std::optional<int> ParseHex(std::string_view digits, bool negative) {
  if (digits.empty() || digits.size() > 8)
    return std::nullopt;
  std::uint32_t v = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
  if (ec != std::errc() || ptr != digits.data() + digits.size())
    return std::nullopt;
  // Eight hex digits fill the 32 bits: "0xFFFFFFFF" is -1, as the platform reads it.
  return static_cast<int>(negative ? 0u - v : v);
}

std::optional<int> ParseIniInteger(std::string_view text) {
  bool negative = false;
  std::string_view rest = text;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
    return ParseHex(rest.substr(2), negative);
  if (rest.size() > 1 && rest[0] == '$')
    return ParseHex(rest.substr(1), negative);
  // The decimal path passes the whole text, sign included, and rejects results outside 32 bits, so
  // "3000000000" gives nullopt.
  const auto v = TryStrToInt64(text);
  if (!v || *v < INT32_MIN || *v > INT32_MAX)
    return std::nullopt;
  return static_cast<int>(*v);
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

// Only edits left pending with auto-update off are written here; a failure is logged to "Global"
// instead of thrown, since an exception leaving a destructor would end the program.
TIniFile::~TIniFile() {
  if (!FModified)
    return;
  try {
    UpdateFile();
  } catch (const std::exception& e) {
    TLog::GetLogger("Global").Error(e.what());
  }
}

void TIniFile::Refresh(bool forWriting) const {
  if (FModified)
    return;  // pending changes of our own win until UpdateFile
  // Taking the stamp before reading means a rewrite between the two leaves a stale stamp, so the
  // next read reloads instead of missing it.
  const TFileStamp stamp = GetFileStamp(FFileName);
  // A write always starts from the file itself: a recycled inode with the same size and a
  // coarse timestamp could make a stamp match by chance, and the write would drop a key.
  if (FLoaded && stamp == FStamp && !forWriting)
    return;
  const auto content = ReadFileIfExists(FFileName);
  if (content)
    FDocument.Parse(*content);
  else
    FDocument.Clear();
  FStamp = content ? stamp : TFileStamp{};
  FLoaded = true;
}

// Scans the raw text line by line without regard to sections, so such a key anywhere counts; a
// commented ";Password=x" does not, because its key keeps the ";", and "Password=" with only
// blanks after it does not either.
bool IniTextHoldsPassword(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
      const std::string key = Trim(line.substr(0, equals));
      const std::string value = Trim(line.substr(equals + 1));
      if ((SameText(key, "Password") || SameText(key, "SSHPassword")) && !value.empty())
        return true;
    }
    start = end + 1;
  }
  return false;
}

void TIniFile::Changed(bool textChanged) {
  // Unchanged text never marks the file modified, so writing the value a key already has costs no
  // disk write.
  if (!textChanged)
    return;
  FModified = true;
  if (!FAutoUpdate)
    return;
  try {
    UpdateFile();
  } catch (...) {
    // The write did not happen: forget it, so that the next call sees the file as it is.
    FModified = false;
    FLoaded = false;
    throw;
  }
}

void TIniFile::UpdateFile() {
  if (!FModified)
    return;
  const std::string text = FDocument.Serialize();
  // Password detection runs on the serialized text, so the file mode follows what is actually
  // written.
  WriteFileAtomically(FFileName, text, IniTextHoldsPassword(text));
  FModified = false;
  // Taking the stamp of our own write keeps the next Refresh from reparsing the file just saved.
  FStamp = GetFileStamp(FFileName);
}

void TIniFile::SetAutoUpdate(bool value) {
  FAutoUpdate = value;
  // Turning auto-update back on flushes pending edits at once.
  if (FAutoUpdate)
    UpdateFile();
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  Refresh();
  auto value = FDocument.FindValue(section, key);
  // def is used only when the key is absent; a key present with an empty value gives an empty
  // string.
  return value ? std::move(*value) : std::string(def);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Refresh(true);
  Changed(FDocument.WriteValue(section, key, value));
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  Refresh();
  const auto value = FDocument.FindValue(section, key);
  if (!value)
    return def;
  // A present value that is not a 32-bit integer also gives def, as for "abc" or "99999999999".
  return ParseIniInteger(*value).value_or(def);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Reads against 1 or 0, so "2" and "-1" are true and "0" is false.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const {
  Refresh();
  return FDocument.HasSection(section);
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  Refresh();
  return FDocument.HasKey(section, key);
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  Refresh();
  return FDocument.KeyNames(section);
}

std::vector<std::string> TIniFile::ReadSections() const {
  Refresh();
  return FDocument.SectionNames();
}

TNameValueList TIniFile::ReadSectionValues(std::string_view section) const {
  Refresh();
  TNameValueList list;
  // Each value is looked up again by key, so for a key repeated in the section only its first
  // value appears.
  for (const std::string& key : FDocument.KeyNames(section))
    list.Add(key, FDocument.FindValue(section, key).value_or(""));
  return list;
}

void TIniFile::EraseSection(std::string_view section) {
  // Edits reparse the file first, so keys written by others since the last read survive the
  // rewrite.
  Refresh(true);
  Changed(FDocument.EraseSection(section));
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  Refresh(true);
  Changed(FDocument.DeleteKey(section, key));
}

}  // namespace lumbrix
