/*
 * Builds sessions and their option parts from registries keyed by convert type, by extension, and
 * by source or destination type plus role. LoadSession works out a file's convert type and
 * concrete destination type, and NewSession builds and configures the session. The New...Options
 * methods turn a type and role into a class short name, then into a qualified name that the class
 * registry instantiates. A subclass fills the registries from its constructor through Register's
 * four hooks. The executor creator and the global factory pointer are process-wide and shared by
 * every factory.
 */
#include "session/SessionObjectFactory.h"

#include <filesystem>

#include "base/Errors.h"
#include "session/ConvertSession.h"
#include "session/Outputer.h"
#include "session/SessionExecutor.h"

namespace lumbrix {

namespace {

// Shared by all factory instances; empty until SetExecutorCreator, which NewExecutor checks.
TConvertSessionObjectFactory::TExecutorCreator gExecutorCreator;
// Not owned; only stored and returned.
TConvertSessionObjectFactory* gGlobalFactory = nullptr;

std::string ExtensionOf(const std::string& fileName) {
  return std::filesystem::path(fileName).extension().string();
}

// The file type of a session whose destination is chosen in the file ("SelectFile").
std::string ReadSelectedFileType(const std::string& fileName) {
  TMyIniFile ini(fileName);
  // DestType "SelectFile" with FileType "CSV" gives "Txt"; a DestType other than empty or
  // "SelectFile" is returned as read.
  std::string type = ini.ReadString("Unload", "DestType", "");
  if (type.empty() || type == "SelectFile")
    type = ini.ReadString("Unload", "FileType", "");
  return SameText(type, "CSV") ? "Txt" : type;
}

}  // namespace

TConvertSessionObjectFactory::TConvertSessionObjectFactory() = default;
TConvertSessionObjectFactory::~TConvertSessionObjectFactory() = default;

void TConvertSessionObjectFactory::Register() {
  // Each registry is cleared before its hook runs, so calling Register again rebuilds the
  // registries; without the clear the extension vector would hold each pair twice.
  FExtensionTypes.clear();
  RegisterFileExtensions();
  FSessionFileSettings.clear();
  RegisterSessionFileSettings();
  FDialogClasses.clear();
  RegisterDialogClasses();
  FSourceParts.clear();
  FDestParts.clear();
  RegisterPartClasses();
}

void TConvertSessionObjectFactory::SetExecutorCreator(TExecutorCreator creator) {
  gExecutorCreator = std::move(creator);
}

bool TConvertSessionObjectFactory::IsSessionFile(const std::string& fileName) const {
  // The extension keeps its dot: "orders.jif" looks up ".jif", and a file with no extension looks
  // up empty text.
  return !GetConvertTypeOfExtension(ExtensionOf(fileName)).empty();
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::LoadSession(
    const std::string& fileName) {
  // Options written in the file win; the extension is only the fallback when the file gives none.
  std::unique_ptr<TConvertTypeOptions> options = TConvertTypeOptions::CreateFromFile(fileName);
  if (!options)
    options = TConvertTypeOptions::CreateFromConvertType(
        GetConvertTypeOfExtension(ExtensionOf(fileName)));
  // Without it the session would get no file setting and look for its keys in the wrong
  // section.
  if (options->ConvertType.empty())
    options->ConvertType = options->SourceType + "To" + options->DestType;
  // This runs after ConvertType was built, so a composed name keeps the DestType as read;
  // "SelectFileSet" with FileType "Json" becomes "JsonSet".
  if (options->DestType == "SelectFile")
    options->DestType = ReadSelectedFileType(fileName);
  else if (options->DestType == "SelectFileSet")
    options->DestType = ReadSelectedFileType(fileName) + "Set";
  std::unique_ptr<TConvertSession> session = NewSession(*options);
  // The session loads the file only after its options and file setting are in place, so it reads
  // its keys from the right section.
  session->LoadFromFile(fileName);
  return session;
}

std::unique_ptr<TSessionExecutor> TConvertSessionObjectFactory::NewExecutor(
    const std::string& fileName) {
  // Raises instead of returning null, so callers need not check the result.
  if (!gExecutorCreator)
    throw ELumbrixError("TConvertSessionObjectFactory.NewExecutor Error: no executor registered");
  return gExecutorCreator(fileName);
}

std::unique_ptr<TOutputer> TConvertSessionObjectFactory::NewOutputer(
    const std::string& /*sessionFileName*/, const std::string& logFileName) {
  auto outputer = std::make_unique<TLogConvertOutputer>();
  outputer->SetLogFile(logFileName);
  return outputer;
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::NewSession(
    const TConvertTypeOptions& options) {
  // An unregistered convert type applies a setting with all fields empty.
  auto session = std::make_unique<TConvertSession>(*this, options.Clone());
  session->ApplyFileSetting(GetSessionFileSetting(options.ConvertType));
  return session;
}

void TConvertSessionObjectFactory::RegisterSourcePart(const std::string& sourceType,
                                                      const std::string& role,
                                                      const std::string& className) {
  // Per role, a name-value list from type to class short name; operator[] creates the role's list
  // on first use.
  FSourceParts[role].SetValue(sourceType, className);
}

void TConvertSessionObjectFactory::RegisterDestPart(const std::string& destType,
                                                    const std::string& role,
                                                    const std::string& className) {
  FDestParts[role].SetValue(destType, className);
}

void TConvertSessionObjectFactory::RegisterFileExtension(const std::string& extension,
                                                         const std::string& convertType) {
  // Appended, not replaced: lookups take the first match, so a later registration of the same
  // extension has no effect.
  FExtensionTypes.emplace_back(extension, convertType);
}

void TConvertSessionObjectFactory::RegisterSessionFileSetting(const std::string& convertType,
                                                              const TSessionFileSetting& setting) {
  // Replaces any setting already registered for the convert type.
  FSessionFileSettings[convertType] = setting;
}

std::string TConvertSessionObjectFactory::GetPartClass(const TPartRegistry& parts,
                                                       const char* operation, const char* typeLabel,
                                                       const std::string& type,
                                                       const std::string& role) const {
  const std::string prefix = std::string("TConvertSessionObjectFactory.") + operation;
  const std::string suffix =
      std::string(" Error ") + typeLabel + "/ClassType: " + type + "/" + role;
  // Both failures raise with the same tail; no class for Xml as SourceOptions gives
  // "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error SourceType/ClassType:
  // Xml/SourceOptions".
  const auto list = parts.find(role);
  if (list == parts.end())
    throw ELumbrixError(prefix + " TryGetValue False" + suffix);
  // Only these exact spellings are mapped, and the error text shows the type as passed in, not the
  // mapped one.
  const std::string lookup = type == "Csv" || type == "Tsv" ? "Txt" : type;
  std::string className = list->second.Value(lookup);
  if (className.empty())
    throw ELumbrixError(prefix + " Result Empty" + suffix);
  return className;
}

std::string TConvertSessionObjectFactory::GetSourceTypeClass(const std::string& sourceType,
                                                             const std::string& role) const {
  return GetPartClass(FSourceParts, "GetSourceTypeClass", "SourceType", sourceType, role);
}

std::string TConvertSessionObjectFactory::GetDestTypeClass(const std::string& destType,
                                                           const std::string& role) const {
  return GetPartClass(FDestParts, "GetDestTypeClass", "DestType", destType, role);
}

TSessionFileSetting TConvertSessionObjectFactory::GetSessionFileSetting(
    const std::string& convertType) const {
  const auto it = FSessionFileSettings.find(convertType);
  // Returns a copy, so callers cannot change the registry through it.
  return it == FSessionFileSettings.end() ? TSessionFileSetting{} : it->second;
}

std::string TConvertSessionObjectFactory::GetConvertTypeOfExtension(
    const std::string& extension) const {
  // Linear scan with exact comparison, so ".JIF" does not match ".jif".
  for (const auto& [ext, type] : FExtensionTypes)
    if (ext == extension)
      return type;
  return {};
}

bool TConvertSessionObjectFactory::IsFileType(const std::string& typeName) {
  // Exact comparison, so "csv" is not a file type here.
  static const char* const fileTypes[] = {"Txt",   "Csv", "Tsv",  "Ini",
                                          "Excel", "Xml", "Json", "Rdf"};
  for (const char* type : fileTypes)
    if (typeName == type)
      return true;
  return false;
}

std::string TConvertSessionObjectFactory::GetItemTypeWord(const std::string& typeName) {
  if (typeName == "TableSet")
    return "tables";
  if (typeName == "MongoCollectionSet")
    return "collections";
  // Every other type, including unknown ones, counts as files.
  return "files";
}

std::string TConvertSessionObjectFactory::QualifiedClassName(const std::string& shortName) {
  // "JsonSourceOptions" gives "UJsonSourceOptions.TJsonSourceOptions".
  return "U" + shortName + ".T" + shortName;
}

std::unique_ptr<TSourceOptions> TConvertSessionObjectFactory::NewSourceOptions(
    const std::string& sourceType) {
  // Role "SourceOptions" picks the short name, which is qualified and then created through the
  // class registry as the requested base type.
  return TRttiUtil::CreateAs<TSourceOptions>(
      QualifiedClassName(GetSourceTypeClass(sourceType, "SourceOptions")));
}

std::unique_ptr<TSourceSetChoiceOptions> TConvertSessionObjectFactory::NewSourceSetChoiceOptions(
    const std::string& sourceType) {
  return TRttiUtil::CreateAs<TSourceSetChoiceOptions>(
      QualifiedClassName(GetSourceTypeClass(sourceType, "SourceSetChoiceOptions")));
}

std::unique_ptr<TDestOptions> TConvertSessionObjectFactory::NewDestOptions(
    const std::string& destType) {
  return TRttiUtil::CreateAs<TDestOptions>(
      QualifiedClassName(GetDestTypeClass(destType, "DestOptions")));
}

std::unique_ptr<TDestSetContainOptions> TConvertSessionObjectFactory::NewDestSetContainOptions(
    const std::string& destType) {
  return TRttiUtil::CreateAs<TDestSetContainOptions>(
      QualifiedClassName(GetDestTypeClass(destType, "DestSetContainOptions")));
}

void TConvertSessionObjectFactory::RaiseKindError(const char* operation,
                                                  const TConvertTypeOptions& options) {
  throw ELumbrixError(std::string("TConvertSessionObjectFactory.") + operation +
                      " Error ConvertTypeOptions: " + options.GetTypeText());
}

std::unique_ptr<TSourceSetOptions> TConvertSessionObjectFactory::NewSourceSetOptions(
    const TConvertTypeOptions& options) {
  // One-to-one keeps the full source type; the set kinds pass the base type with the set-type
  // label the part needs.
  if (options.Is1To1())
    return std::make_unique<T1ItemSourceSetOptions>(*this, options.SourceType);
  const std::string base = TConvertTypeOptions::BaseTypeOf(options.SourceType);
  if (options.IsNTo1())
    return std::make_unique<TNItemSourceSetOptions>(*this, base, "SetTypeNTo1");
  if (options.IsNToN())
    return std::make_unique<TNItemSourceSetOptions>(*this, base, "SetTypeNToN");
  // Reached when none of the three kinds holds; RaiseKindError never returns.
  RaiseKindError("NewSourceSetOptions", options);
}

std::unique_ptr<TDestSetOptions> TConvertSessionObjectFactory::NewDestSetOptions(
    const TConvertTypeOptions& options) {
  // N-to-1 writes to a single destination, so it shares the one-item destination set with 1-to-1.
  if (options.Is1To1() || options.IsNTo1())
    return std::make_unique<T1ItemDestSetOptions>(*this, options.DestType);
  if (options.IsNToN())
    return std::make_unique<TNItemDestSetOptions>(
        *this, TConvertTypeOptions::BaseTypeOf(options.DestType));
  RaiseKindError("NewDestSetOptions", options);
}

std::unique_ptr<TItemMapOptions> TConvertSessionObjectFactory::NewItemMapOptions(
    const TConvertTypeOptions& options) {
  if (options.Is1To1())
    return std::make_unique<T1To1ItemMapOptions>();
  if (options.IsNTo1())
    return std::make_unique<TNTo1ItemMapOptions>();
  // No many-to-many map exists in this program; its destination set fails before this.
  RaiseKindError("NewItemMapOptions", options);
}

// ---------------------------------------------------------------------------------------
// TLumbrinSessionObjectFactory

TLumbrinSessionObjectFactory::TLumbrinSessionObjectFactory() {
  // Called here, not in the base constructor, because the hooks are virtual and only dispatch to
  // this class's overrides once its construction has begun.
  Register();
}

void TLumbrinSessionObjectFactory::RegisterFileExtensions() {
  // The extension keeps its dot, matching what IsSessionFile looks up.
  RegisterFileExtension(".jif", "JsonToTable");
  RegisterFileExtension(".jin", "JsonSetToTable");
}

void TLumbrinSessionObjectFactory::RegisterSessionFileSettings() {
  // Fields are the list name, the dialog filter, the default extension without dot and the INI
  // section "Load".
  RegisterSessionFileSetting(
      "JsonToTable",
      {"1To1SessionList", "1 To 1 Json Import Session (*.jif)|*.jif", "jif", "Load"});
  RegisterSessionFileSetting(
      "JsonSetToTable",
      {"NTo1SessionList", "N To 1 Json Import Session (*.jin)|*.jin", "jin", "Load"});
}

void TLumbrinSessionObjectFactory::RegisterPartClasses() {
  // Only names here: the classes enter the class registry at start-up with the rest of
  // their module (the source options with the source classes, the user-interface library's
  // packages and controllers with the windows).
  RegisterSourcePart("Json", "SourceUIPackage", "JsonSourceUIPackage");
  RegisterSourcePart("Json", "SourceOptions", "JsonSourceOptions");
  RegisterSourcePart("Json", "SourceController", "JsonSourceController");
  RegisterDestPart("Table", "DestUIPackage", "TableDestUIPackage");
  RegisterDestPart("Table", "DestOptions", "TableDestOptions");
  RegisterDestPart("Table", "DestController", "TableDestController");
  // The set form of a Json source chooses a folder, so its set-choice roles take the folder choice
  // classes.
  RegisterSourcePart("Json", "SourceSetChoiceUIPackage", "FolderChoiceUIPackage");
  RegisterSourcePart("Json", "SourceSetChoiceOptions", "FolderChoiceOptions");
  RegisterSourcePart("Json", "SourceSetChoiceController", "FolderChoiceController");
}

std::unique_ptr<TConvertSessionObjectFactory> CreateSessionObjectFactory() {
  // The caller owns the factory; publishing it globally is a separate
  // SetGlobalSessionObjectFactory call.
  return std::make_unique<TLumbrinSessionObjectFactory>();
}

TConvertSessionObjectFactory* GlobalSessionObjectFactory() {
  return gGlobalFactory;
}

// Stores the pointer only; passing null unpublishes the factory.
void SetGlobalSessionObjectFactory(TConvertSessionObjectFactory* factory) {
  gGlobalFactory = factory;
}

}  // namespace lumbrix
