#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/IniDocument.h"
#include "base/SafeFile.h"
#include "base/StrUtils.h"

namespace lumbrix {

// An INI file read and written with the Windows profile rules (see TIniDocument).
//
// Like the platform's writer, every write reaches the disk before the call returns, so two
// objects on the same file, or a crash right after a save, never lose a written key. Each
// rewrite replaces the whole file crash-safely (temporary file, flush, rename). A read checks
// the file (one stat call) and reads it again when someone else has rewritten it; a write
// always reads it again first.
//
// With SetAutoUpdate(false) writes collect in memory until UpdateFile; the caller then owns
// the file until it calls UpdateFile, and changes made by others meanwhile are overwritten.
// Writers of many keys at once (a whole session) should use it: each write-through costs a
// flush to disk (several milliseconds), and one UpdateFile also makes the whole save atomic,
// so a crash halfway never leaves half-old, half-new keys.
//
// A missing file reads as empty and is created by the first write (its folder must exist).
// A file that exists but cannot be read raises EInOutError on first use rather than reading
// as empty. Values are read whole, whatever their length.
class TIniFile {
 public:
  explicit TIniFile(std::string fileName);
  virtual ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const { return FFileName; }

  virtual std::string ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Decimal, or hexadecimal after "0x" or "$"; a text that is not a 32-bit integer gives def.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  void WriteInteger(std::string_view section, std::string_view key, int value);
  // Any non-zero integer is true; a text that is not an integer gives def.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // Writes "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // True when the file has a header for the section, even an empty one.
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Key names of the section (first spelling of each, in file order).
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> ReadSections() const;
  // "name=value" for every key of the section, values processed as ReadString does.
  TNameValueList ReadSectionValues(std::string_view section) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  // Writes pending changes (only with auto-update off); nothing when there are none.
  void UpdateFile();
  void SetAutoUpdate(bool value);
  bool AutoUpdate() const { return FAutoUpdate; }

 private:
  void Refresh(bool forWriting = false) const;
  void Changed(bool textChanged);

  std::string FFileName;
  bool FAutoUpdate = true;
  bool FModified = false;
  mutable bool FLoaded = false;
  mutable TFileStamp FStamp;
  mutable TIniDocument FDocument;
};

// True when an INI text gives a logon's "Password" or "SSHPassword" a value: such a file is
// kept from other users (0600), whatever form the password is stored in.
bool IniTextHoldsPassword(std::string_view text);

// The reader through which option loading goes. The platform's profile reader stops a value
// at a fixed buffer (2,047 characters, or 307,200 in the long-value reader) and silently cuts
// what lies beyond; here every value loads whole whatever its length, so a long column list
// can never come back shortened.
class TMyIniFile : public TIniFile {
 public:
  using TIniFile::TIniFile;
};

}  // namespace lumbrix
