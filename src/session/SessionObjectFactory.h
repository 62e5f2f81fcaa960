#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/RttiUtil.h"
#include "base/StrUtils.h"
#include "session/SessionExecutor.h"

namespace lumbrix {

class TConvertSession;
class TConvertTypeOptions;
class TDestOptions;
class TDestSetContainOptions;
class TDestSetOptions;
class TItemMapOptions;
class TOutputer;
class TSourceOptions;
class TSourceSetChoiceOptions;
class TSourceSetOptions;

// What a convert type's session files look like and where they are remembered.
struct TSessionFileSetting {
  std::string ListName;     // most-recently-used list
  std::string Filter;       // file dialog filter
  std::string DefaultExt;   // without dot
  std::string SectionName;  // INI section of the session's keys
};

class TSessionObjectFactory : public TObject {
 public:
  // By the extension alone (with dot, letter case significant); the file is not opened.
  virtual bool IsSessionFile(const std::string& fileName) const = 0;
  virtual std::unique_ptr<TConvertSession> LoadSession(const std::string& fileName) = 0;
  virtual std::unique_ptr<TSessionExecutor> NewExecutor(const std::string& fileName) = 0;
  virtual std::unique_ptr<TOutputer> NewOutputer(const std::string& sessionFileName,
                                                 const std::string& logFileName) = 0;
};

// Builds the objects of a session by its convert type and keeps the registries they are
// found in: extension -> convert type, convert type -> session-file setting, and per role
// the class short name for each source or destination type. The core builds option objects,
// sessions, executors and outputers; the user-interface library builds its packages,
// controllers and dialogs from the same part registries and the class registry.
//
// A subclass fills the registries; its constructor must call Register once it is complete.
class TConvertSessionObjectFactory : public TSessionObjectFactory {
 public:
  using TExecutorCreator =
      std::function<std::unique_ptr<TSessionExecutor>(const std::string& fileName)>;

  TConvertSessionObjectFactory();
  ~TConvertSessionObjectFactory() override;

  // The executor module installs its creator at start-up; NewExecutor raises until then.
  static void SetExecutorCreator(TExecutorCreator creator);

  bool IsSessionFile(const std::string& fileName) const override;
  // The kind from the file's own section, else from its extension; then a new session of
  // that kind loads the file.
  std::unique_ptr<TConvertSession> LoadSession(const std::string& fileName) override;
  std::unique_ptr<TSessionExecutor> NewExecutor(const std::string& fileName) override;
  // A log outputer writing to logFileName.
  std::unique_ptr<TOutputer> NewOutputer(const std::string& sessionFileName,
                                         const std::string& logFileName) override;
  std::unique_ptr<TConvertSession> NewSession(const TConvertTypeOptions& options);

  // A second registration of a type and role replaces the first.
  void RegisterSourcePart(const std::string& sourceType, const std::string& role,
                          const std::string& className);
  void RegisterDestPart(const std::string& destType, const std::string& role,
                        const std::string& className);
  void RegisterFileExtension(const std::string& extension, const std::string& convertType);
  void RegisterSessionFileSetting(const std::string& convertType,
                                  const TSessionFileSetting& setting);

  // The class short name; "Csv" and "Tsv" are looked up as "Txt". Raise when the role has
  // no list, or the type has no class in it.
  std::string GetSourceTypeClass(const std::string& sourceType, const std::string& role) const;
  std::string GetDestTypeClass(const std::string& destType, const std::string& role) const;
  // All fields empty when the convert type is not registered.
  TSessionFileSetting GetSessionFileSetting(const std::string& convertType) const;
  // Extension with dot; empty text when not registered.
  std::string GetConvertTypeOfExtension(const std::string& extension) const;
  static bool IsFileType(const std::string& typeName);
  // "tables", "collections" or "files": what the run summary counts.
  static std::string GetItemTypeWord(const std::string& typeName);
  // "U" + name + ".T" + name.
  static std::string QualifiedClassName(const std::string& shortName);

  // Single parts, by the class registered for the type and role.
  std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string& sourceType);
  std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const std::string& sourceType);
  std::unique_ptr<TDestOptions> NewDestOptions(const std::string& destType);
  std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(const std::string& destType);

  // Parts by the kind of session; an invalid kind raises
  // "TConvertSessionObjectFactory.<operation> Error ConvertTypeOptions: " + type text.
  std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& options);
  std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& options);
  std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& options);

  // When false the field map page hides its fifth column.
  virtual bool ShowAllFieldMapColumns() const { return true; }

  const std::vector<std::pair<std::string, std::string>>& ExtensionTypes() const {
    return FExtensionTypes;
  }

 protected:
  // Creates the registries and fills them through the four registration operations.
  void Register();
  virtual void RegisterFileExtensions() = 0;
  virtual void RegisterSessionFileSettings() = 0;
  virtual void RegisterDialogClasses() = 0;
  virtual void RegisterPartClasses() = 0;

 private:
  using TPartRegistry = std::map<std::string, TNameValueList, TextLess>;
  std::string GetPartClass(const TPartRegistry& parts, const char* operation, const char* typeLabel,
                           const std::string& type, const std::string& role) const;
  [[noreturn]] static void RaiseKindError(const char* operation,
                                          const TConvertTypeOptions& options);

  std::vector<std::pair<std::string, std::string>> FExtensionTypes;
  std::map<std::string, TSessionFileSetting> FSessionFileSettings;
  // Dialog classes by name; the user-interface library fills it.
  std::map<std::string, std::string, TextLess> FDialogClasses;
  TPartRegistry FSourceParts;
  TPartRegistry FDestParts;
};

// The program's factory: one JSON file to one table (".jif") and the JSON files of a folder
// to one table (".jin").
class TLumbrinSessionObjectFactory : public TConvertSessionObjectFactory {
 public:
  TLumbrinSessionObjectFactory();

 protected:
  void RegisterFileExtensions() override;
  void RegisterSessionFileSettings() override;
  void RegisterDialogClasses() override {}
  void RegisterPartClasses() override;
};

std::unique_ptr<TConvertSessionObjectFactory> CreateSessionObjectFactory();

// The process-wide factory that the application object owns; null when none is published.
TConvertSessionObjectFactory* GlobalSessionObjectFactory();
void SetGlobalSessionObjectFactory(TConvertSessionObjectFactory* factory);

}  // namespace lumbrix
