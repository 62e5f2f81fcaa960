/*
 * Keeps a tree of keys holding named string and integer values in memory, mirrored to one text
 * file. Reads go through Refresh, which reloads the whole tree with Load and Parse whenever the
 * file's stamp differs from the one seen last. Writes go through Modify, which takes the lock
 * file, always reloads, runs an edit and, only when the edit reports a change, writes the whole
 * tree back through SerializeKey and Save. FCurrentPath is the open key: Resolve places relative
 * paths below it, and every value operation acts on it. The const readers change only the mutable
 * cache fields.
 */
#include "base/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "base/Log.h"
#include "base/StrUtils.h"
#include "base/UserFolders.h"

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// Written at the top of every saved file. Parse skips these lines because they start with ';'
// rather than '[' or '"'.
constexpr std::string_view kFileHeader =
    "; Per-user settings of Corvane programs. Each \"[key path]\" line starts a key; its\n"
    "; values follow as \"name\"=\"text\" or \"name\"=dword:<8 hex digits>.\n";

// Holds an exclusive lock on "<store>.lock" for its lifetime. The store itself is replaced by
// rename on every write, so it cannot carry the lock. Without a lock file (a read-only
// folder) it locks nothing; the write that follows fails on its own.
class TStoreLock {
 public:
  // O_CREAT makes the first writer create the lock file. flock is retried only while a signal
  // interrupts the wait; any other failure leaves the constructor without a lock.
  explicit TStoreLock(const std::string& storeFile)
      : FFd(::open((storeFile + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                   0600)) {
    if (FFd >= 0)
      while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~TStoreLock() {
    if (FFd >= 0)
      ::close(FFd);  // closing releases the lock
  }
  TStoreLock(const TStoreLock&) = delete;
  TStoreLock& operator=(const TStoreLock&) = delete;

 private:
  // Negative when the lock file could not be opened, so the destructor has nothing to close.
  int FFd;
};

// Escapes backslash, quote, line breaks, tab and other control bytes so that each value stays on
// one line of the file, and ReadQuoted reverses it. For example, byte 0x01 becomes \x01. Bytes
// from 0x80 up pass through unchanged, so UTF-8 text stays readable.
void AppendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20 || u == 0x7F) {
          out += "\\x";
          out += kHex[u >> 4];
          out += kHex[u & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Reads a quoted text starting at line[pos] == '"'; moves pos past the closing quote.
std::optional<std::string> ReadQuoted(std::string_view line, std::size_t& pos) {
  std::string text;
  for (++pos; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      ++pos;
      return text;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash as the last character of the line leaves the escape unfinished, and the whole
    // text is rejected.
    if (++pos >= line.size())
      return std::nullopt;
    switch (line[pos]) {
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 't':
        text += '\t';
        break;
      case 'x': {
        // \x needs two more characters on the line. Both must be hex digits, or the text is
        // rejected.
        if (pos + 2 >= line.size())
          return std::nullopt;
        const int hi = HexDigitValue(line[pos + 1]), lo = HexDigitValue(line[pos + 2]);
        if (hi < 0 || lo < 0)
          return std::nullopt;
        text += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      default:
        text += line[pos];
    }
  }
  // The line ended before a closing quote. Parse then skips the line.
  return std::nullopt;
}

// Empty parts are dropped, so "a\\b", "\a\b\" and "a\b" all give {"a", "b"}, and "\" alone gives
// an empty path, which is the root.
std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  for (std::string& part : SplitString(path, '\\'))
    if (!part.empty())
      parts.push_back(std::move(part));
  return parts;
}

// A key name with a CR or LF could not be written back as a single header line, so it is refused
// before any lookup.
void CheckKeyPath(std::string_view key) {
  if (key.find_first_of("\r\n") != std::string_view::npos)
    throw ERegistryException("Invalid key name \"" + std::string(key) + "\"");
}

std::string JoinPath(const std::vector<std::string>& path) {
  return JoinStrings(path, "\\");
}

}  // namespace

TSettingsStore::TSettingsStore() : TSettingsStore(DefaultFileName()) {}

TSettingsStore::TSettingsStore(std::string fileName) : FFileName(std::move(fileName)) {}

TSettingsStore::~TSettingsStore() = default;

std::string TSettingsStore::DefaultFileName() {
  return GetConfigHome() + "/Corvane/registry.conf";
}

// ---- file form ----

void TSettingsStore::Parse(TKey& root, std::string_view text) {
  // Value lines that come before the first header belong to the root.
  TKey* current = &root;
  for (std::string_view line : SplitString(text, '\n')) {
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.empty())
      continue;
    if (line.front() == '[') {
      // A header that no key could have written: its values are skipped with it.
      const std::size_t close = line.rfind(']');
      const std::string_view path =
          close == std::string_view::npos ? std::string_view() : line.substr(1, close - 1);
      bool created = false;
      // A header with an embedded CR (a trailing one was stripped above) is refused, as
      // CheckKeyPath would refuse it.
      current = close == std::string_view::npos || path.find('\r') != std::string_view::npos
                    ? nullptr
                    : CreateKey(root, SplitKeyPath(path), created);
      continue;
    }
    if (!current || line.front() != '"')
      continue;  // comments and anything unreadable
    std::size_t pos = 0;
    auto name = ReadQuoted(line, pos);
    // The name must be followed directly by '='. A space before it makes the line unreadable, and
    // the line is skipped.
    if (!name || pos >= line.size() || line[pos] != '=')
      continue;
    ++pos;
    TValue value;
    value.Name = std::move(*name);
    if (pos < line.size() && line[pos] == '"') {
      auto text = ReadQuoted(line, pos);
      if (!text)
        continue;
      value.Text = std::move(*text);
    } else if (line.substr(pos, 6) == "dword:") {
      const std::string_view digits = line.substr(pos + 6);
      std::uint32_t v = 0;
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
      // At most 8 digits are accepted, and from_chars rejects overflow and any sign. For example,
      // "dword:ffffffff" gives v = 4294967295, which the cast stores as -1.
      if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.size() > 8)
        continue;
      value.IsInteger = true;
      value.Integer = static_cast<int>(v);
    } else {
      continue;
    }
    // A name repeated within one key in the file keeps the position of its first line and the
    // content, including the spelling, of its last.
    if (const TValue* existing = FindValue(*current, value.Name))
      const_cast<TValue&>(*existing) = std::move(value);
    else
      current->Values.push_back(std::move(value));
  }
}

// Every sub-key gets a header even when it has no values, so that empty keys survive a reload. The
// root gets one ("[]") only when it holds values.
void TSettingsStore::SerializeKey(const TKey& key, const std::string& path, std::string& out) {
  if (!path.empty() || !key.Values.empty())
    out.append("[").append(path).append("]\n");
  for (const TValue& value : key.Values) {
    AppendQuoted(out, value.Name);
    out += '=';
    if (value.IsInteger) {
      char hex[9];
      // Writes the int's bit pattern as 8 lowercase hex digits (for example, -1 becomes ffffffff),
      // which Parse reads back to the same int.
      std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(value.Integer));
      out.append("dword:").append(hex);
    } else {
      AppendQuoted(out, value.Text);
    }
    out += '\n';
  }
  // Sub-keys come out in TextLess order, and each full path uses the spelling stored in the key's
  // Name.
  for (const auto& [name, sub] : key.SubKeys)
    SerializeKey(*sub, path.empty() ? sub->Name : path + "\\" + sub->Name, out);
}

void TSettingsStore::Load() const {
  FRoot = TKey{};
  // The stamp is taken before the read. If the file is replaced between the two calls, the stored
  // stamp no longer matches, and the next Refresh reads the file again.
  FStamp = GetFileStamp(FFileName);
  // A missing file leaves the tree empty, and the store still counts as loaded.
  if (const auto content = ReadFileIfExists(FFileName))
    Parse(FRoot, *content);
  FLoaded = true;
}

void TSettingsStore::Refresh() const {
  // One stamp check per read. The file is parsed again only on the first read or after some other
  // writer has replaced it.
  if (!FLoaded || GetFileStamp(FFileName) != FStamp)
    Load();
}

void TSettingsStore::Save() {
  std::string out(kFileHeader);
  SerializeKey(FRoot, "", out);
  WriteFileAtomically(FFileName, out, true);
  // The stamp is taken after the store's own write, so that the next Refresh does not reload what
  // this process just wrote.
  FStamp = GetFileStamp(FFileName);
}

template <typename Edit>
void TSettingsStore::Modify(std::string_view what, Edit edit) {
  try {
    // The store may hold passwords: its folders and files are the user's alone.
    const fs::path folder = fs::path(FFileName).parent_path();
    // The folder is empty when the file name has no directory part, and there is then nothing to
    // create.
    if (!folder.empty())
      CreatePrivateFolders(folder.string());
    // The folders must exist first, because the lock file lives beside the store.
    TStoreLock lock(FFileName);
    Load();  // under the lock, always from the file: a stamp could match by chance
    // The edit returns whether it changed the tree. An unchanged tree is not written.
    if (edit())
      Save();
  } catch (const EInOutError& e) {
    // The tree in memory may hold an edit that never reached the file, so the next read reloads
    // it.
    FLoaded = false;
    throw ERegistryException("Failed to set data for '" + std::string(what) + "': " + e.what());
  }
}

// ---- tree ----

TSettingsStore::TPath TSettingsStore::Resolve(std::string_view key) const {
  // This check throws ERegistryException. OpenKey catches it, but KeyExists and the other callers
  // pass it on.
  CheckKeyPath(key);
  TPath path;
  // A relative path extends the open key. With no key open, FCurrentPath is empty and the path
  // starts at the root.
  if (!key.starts_with('\\'))
    path = FCurrentPath;
  for (std::string& part : SplitKeyPath(key))
    path.push_back(std::move(part));
  return path;
}

// An empty path yields the root itself. Each step matches without letter case through the TextLess
// map.
TSettingsStore::TKey* TSettingsStore::FindKey(TKey& root, const TPath& path) {
  TKey* key = &root;
  for (const std::string& part : path) {
    const auto it = key->SubKeys.find(part);
    if (it == key->SubKeys.end())
      return nullptr;
    key = it->second.get();
  }
  return key;
}

// A missing part takes the spelling given here. Later lookups with other letter cases find that
// key. `created` is only ever set to true, so callers start it as false.
TSettingsStore::TKey* TSettingsStore::CreateKey(TKey& root, const TPath& path, bool& created) {
  TKey* key = &root;
  for (const std::string& part : path) {
    auto it = key->SubKeys.find(part);
    if (it == key->SubKeys.end()) {
      auto sub = std::make_unique<TKey>();
      sub->Name = part;
      it = key->SubKeys.emplace(part, std::move(sub)).first;
      created = true;
    }
    key = it->second.get();
  }
  return key;
}

// Linear scan, first match without letter case. Values keep the order in which they were first
// written.
const TSettingsStore::TValue* TSettingsStore::FindValue(const TKey& key, std::string_view name) {
  for (const TValue& value : key.Values)
    if (SameText(value.Name, name))
      return &value;
  return nullptr;
}

const TSettingsStore::TValue* TSettingsStore::CurrentValue(std::string_view name) const {
  Refresh();
  const TKey* key = FindKey(FRoot, FCurrentPath);
  // The open key may have been deleted by another process since it was opened. Every value then
  // reads as missing.
  return key ? FindValue(*key, name) : nullptr;
}

// ---- keys ----

bool TSettingsStore::OpenKey(std::string_view key, bool canCreate) {
  TPath path;
  try {
    path = Resolve(key);
    if (canCreate) {
      // The file is written only when at least one part of the path had to be created.
      Modify(key, [&] {
        bool created = false;
        CreateKey(FRoot, path, created);
        return created;
      });
    } else {
      Refresh();
      if (!FindKey(FRoot, path))
        return false;
    }
  } catch (const ELumbrixError& e) {
    // Opening reports failure by its result, as the registry's does; callers test it.
    TLog::GetLogger("Global").Debug("Cannot open settings key \"" + std::string(key) +
                                    "\": " + e.what());
    return false;
  }
  // Reached only on success. A failed open leaves the previous key open.
  FCurrentPath = std::move(path);
  return true;
}

void TSettingsStore::CloseKey() {
  FCurrentPath.clear();
}

std::string TSettingsStore::CurrentPath() const {
  return JoinPath(FCurrentPath);
}

bool TSettingsStore::KeyExists(std::string_view key) const {
  const TPath path = Resolve(key);
  Refresh();
  return FindKey(FRoot, path) != nullptr;
}

bool TSettingsStore::DeleteKey(std::string_view key) {
  TPath path = Resolve(key);
  if (path.empty())
    return false;  // the root itself stays
  bool deleted = false;
  Modify(key, [&] {
    // The parent's path. When the parent is missing, nothing is deleted and nothing is written.
    TPath parentPath(path.begin(), path.end() - 1);
    if (TKey* parent = FindKey(FRoot, parentPath))
      deleted = parent->SubKeys.erase(path.back()) > 0;
    return deleted;
  });
  return deleted;
}

std::vector<std::string> TSettingsStore::GetKeyNames() const {
  Refresh();
  std::vector<std::string> names;
  if (const TKey* key = FindKey(FRoot, FCurrentPath))
    for (const auto& [name, sub] : key->SubKeys)
      names.push_back(sub->Name);
  return names;
}

bool TSettingsStore::HasSubKeys() const {
  Refresh();
  const TKey* key = FindKey(FRoot, FCurrentPath);
  return key && !key->SubKeys.empty();
}

// ---- values ----

std::vector<std::string> TSettingsStore::GetValueNames() const {
  Refresh();
  std::vector<std::string> names;
  if (const TKey* key = FindKey(FRoot, FCurrentPath))
    for (const TValue& value : key->Values)
      names.push_back(value.Name);
  return names;
}

bool TSettingsStore::ValueExists(std::string_view name) const {
  return CurrentValue(name) != nullptr;
}

bool TSettingsStore::DeleteValue(std::string_view name) {
  bool deleted = false;
  Modify(name, [&] {
    if (TKey* key = FindKey(FRoot, FCurrentPath))
      deleted =
          std::erase_if(key->Values, [&](const TValue& v) { return SameText(v.Name, name); }) > 0;
    return deleted;
  });
  return deleted;
}

std::string TSettingsStore::ReadString(std::string_view name) const {
  const TValue* value = CurrentValue(name);
  if (!value)
    return {};
  // An integer value is read as its decimal text, so -5 reads as "-5".
  return value->IsInteger ? std::to_string(value->Integer) : value->Text;
}

int TSettingsStore::ReadInteger(std::string_view name) const {
  const TValue* value = CurrentValue(name);
  if (!value)
    throw ERegistryException("Failed to get data for '" + std::string(name) + "'");
  if (value->IsInteger)
    return value->Integer;
  // Text may carry blanks or a '+'. " 42 " reads as 42, while "3000000000" parses but lies outside
  // int and raises the type error.
  const auto number = TryStrToInt64(value->Text);
  if (!number || *number < INT32_MIN || *number > INT32_MAX)
    throw ERegistryException("Invalid data type for '" + std::string(name) + "'");
  return static_cast<int>(*number);
}

bool TSettingsStore::ReadBool(std::string_view name) const {
  return ReadInteger(name) != 0;
}

void TSettingsStore::SetValue(std::string_view name, TValue value) {
  Modify(name, [&] {
    bool created = false;
    // Recreates the open key, or uses the root when none is open, if another process removed it.
    TKey* key = CreateKey(FRoot, FCurrentPath, created);
    if (const TValue* existing = FindValue(*key, name)) {
      TValue& target = const_cast<TValue&>(*existing);
      // Writing what is already stored leaves the file untouched. A text "5" over an integer 5
      // still counts as a change, because IsInteger differs.
      if (target.IsInteger == value.IsInteger && target.Text == value.Text &&
          target.Integer == value.Integer && !created)
        return false;
      value.Name = target.Name;  // the first spelling stays
      target = std::move(value);
    } else {
      key->Values.push_back(std::move(value));
    }
    return true;
  });
}

// The value keeps its name for a new entry. For an existing one, SetValue replaces the name with
// the stored spelling.
void TSettingsStore::WriteString(std::string_view name, std::string_view value) {
  TValue v;
  v.Name = std::string(name);
  v.Text = std::string(value);
  SetValue(name, std::move(v));
}

void TSettingsStore::WriteInteger(std::string_view name, int value) {
  TValue v;
  v.Name = std::string(name);
  v.IsInteger = true;
  v.Integer = value;
  SetValue(name, std::move(v));
}

void TSettingsStore::WriteBool(std::string_view name, bool value) {
  WriteInteger(name, value ? 1 : 0);
}

}  // namespace lumbrix
