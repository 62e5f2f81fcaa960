#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"
#include "base/SafeFile.h"
#include "base/StrUtils.h"

namespace lumbrix {

class ERegistryException : public ELumbrixError {
 public:
  using ELumbrixError::ELumbrixError;
};

// The per-user settings store that stands where the current user's registry stood: a tree of
// keys (paths such as "Software\Corvane\Lumbrix", parts separated by "\" and matched without
// letter case) holding named string and integer values, kept in one text file (by default
// $XDG_CONFIG_HOME/Corvane/registry.conf).
//
// Used like the platform's registry object: open a key, read and write its values, close it.
// A path starting with "\" is absolute; any other path is taken below the open key (below
// the root when none is open). Sub-key names list in alphabetical order without case, value
// names in the order they were first written, as the registry lists them.
//
// Every write reaches the disk before the call returns, crash-safely (temporary file, flush,
// rename). Writes are serialised between processes with a lock file beside the store and
// always start from the file's current content, so two programs that write one after the
// other, or at the same time, both keep their values. Reads pick up another process's writes
// (one stat call per read).
class TSettingsStore {
 public:
  // The default store of this user.
  TSettingsStore();
  explicit TSettingsStore(std::string fileName);
  ~TSettingsStore();
  TSettingsStore(const TSettingsStore&) = delete;
  TSettingsStore& operator=(const TSettingsStore&) = delete;

  // $XDG_CONFIG_HOME/Corvane/registry.conf. Nothing is created before the first write, which
  // creates the folder when missing.
  static std::string DefaultFileName();
  const std::string& FileName() const { return FFileName; }

  // Opens the key, creating it (and its parents) when missing and canCreate is set. False
  // when the key is missing and may not or cannot be created (the reason goes to the "Global"
  // log at Debug); the open key stays as it was.
  bool OpenKey(std::string_view key, bool canCreate);
  void CloseKey();
  // The open key's path without a leading "\", empty when none is open.
  std::string CurrentPath() const;

  bool KeyExists(std::string_view key) const;
  // Deletes the key with all its sub-keys and values; false when it did not exist.
  bool DeleteKey(std::string_view key);
  std::vector<std::string> GetKeyNames() const;
  bool HasSubKeys() const;

  std::vector<std::string> GetValueNames() const;
  bool ValueExists(std::string_view name) const;
  bool DeleteValue(std::string_view name);
  // A missing value reads as empty; an integer value reads as its decimal text.
  std::string ReadString(std::string_view name) const;
  // A missing value raises "Failed to get data for '<name>'"; a string value is accepted when
  // it holds a decimal integer, otherwise "Invalid data type for '<name>'" is raised.
  int ReadInteger(std::string_view name) const;
  // ReadInteger(name) != 0.
  bool ReadBool(std::string_view name) const;
  void WriteString(std::string_view name, std::string_view value);
  void WriteInteger(std::string_view name, int value);
  // An integer value 1 or 0, as the registry object stores booleans.
  void WriteBool(std::string_view name, bool value);

 private:
  struct TValue {
    std::string Name;
    bool IsInteger = false;
    std::string Text;
    int Integer = 0;
  };
  struct TKey {
    std::string Name;
    std::map<std::string, std::unique_ptr<TKey>, TextLess> SubKeys;
    std::vector<TValue> Values;
  };
  using TPath = std::vector<std::string>;

  TPath Resolve(std::string_view key) const;
  static TKey* FindKey(TKey& root, const TPath& path);
  static TKey* CreateKey(TKey& root, const TPath& path, bool& created);
  static const TValue* FindValue(const TKey& key, std::string_view name);
  const TValue* CurrentValue(std::string_view name) const;
  static void Parse(TKey& root, std::string_view text);
  static void SerializeKey(const TKey& key, const std::string& path, std::string& out);
  void Refresh() const;
  void Load() const;
  void Save();
  // Runs `edit` on the freshly read tree under the lock; saves when it reports a change.
  template <typename Edit>
  void Modify(std::string_view what, Edit edit);
  void SetValue(std::string_view name, TValue value);

  std::string FFileName;
  TPath FCurrentPath;
  mutable TFileStamp FStamp;
  mutable bool FLoaded = false;
  mutable TKey FRoot;
};

}  // namespace lumbrix
