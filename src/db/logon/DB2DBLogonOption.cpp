/*
 * Moves DB2 logon values between command-line parameters, a connection, the settings store and INI
 * sections, and checks them before a connect. Values are held as text fields; AssignToConnection
 * is where the port and array size are parsed, so bad numbers raise before any connect. Each
 * registry and INI read or write runs the base class first, which covers the password, Unicode and
 * SSH values, and then adds the DB2 keys. The CLI driver folder is kept apart from any server,
 * under the list key shared by the static getter and setter.
 */
#include "db/logon/DB2DBLogonOption.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/Log.h"
#include "base/SafeFile.h"
#include "base/SettingsStore.h"
#include "db/access/DBConnection.h"

namespace lumbrix {

namespace {

// Both GetCLIDriverFolder and SaveCLIDriverFolder open this key with creation allowed.
constexpr char kDB2ListKey[] = "\\Software\\Corvane\\DB2List";

// The trimmed value of the first name, or of the second when the first gives nothing.
std::string ParamValue(const TNameValueList& params, std::string_view first,
                       std::string_view second) {
  // A first name that is present but blank still falls back: db2_password="" with password=x gives
  // x.
  std::string value = Trim(params.Value(first));
  // An empty second name means no fallback lookup is made.
  if (value.empty() && !second.empty())
    value = Trim(params.Value(second));
  return value;
}

// A blank port is no port (0): a catalogued data source needs none, and the command line
// leaves it blank unless db2_port is given. Other text must be a number.
int PortNumber(const std::string& text) {
  if (TrimView(text).empty())
    return 0;
  // Parsed as 64 bits first, so a value outside int such as 4294967296 is refused rather than cut
  // down by the cast.
  const auto value = TryStrToInt64(text);
  if (!value || *value < INT32_MIN || *value > INT32_MAX)
    throw ELumbrixError("'" + text + "' is not a valid integer value");
  return static_cast<int>(*value);
}

// The password of a file that only its owner may read (the first line, without its line
// break): a password on the command line is visible to every user in the process list.
std::string PasswordFromFile(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0)
    throw ELumbrixError("The password file " + fileName +
                        " cannot be read: " + std::strerror(errno));
  // Any group or other permission bit refuses the file: 0640 & 077 is 040, so it raises, while
  // 0600 and 0400 pass.
  if ((st.st_mode & 077) != 0)
    throw ELumbrixError("The password file " + fileName +
                        " may be read by other users; make it readable by its owner only "
                        "(chmod 600).");
  // The content is read only after the mode check, so a password in a file open to others is never
  // loaded.
  const std::optional<std::string> text = ReadFileIfExists(fileName);
  if (!text)
    throw ELumbrixError("The password file " + fileName + " cannot be read.");
  const std::string_view content(*text);
  // With no line break find_first_of gives npos and the whole text is kept; "pw\r\nrest" gives
  // "pw".
  return std::string(content.substr(0, content.find_first_of("\r\n")));
}

// Blank is no array size (the commit interval); other text must be a count from 0 up.
void CheckArraySize(const std::string& text) {
  if (TrimView(text).empty())
    return;
  // Only a check: the connection later receives the trimmed text itself, not this number.
  const auto value = TryStrToInt64(Trim(text));
  // Zero passes as the commit interval; -1 or 2147483648 raise.
  if (!value || *value < 0 || *value > INT32_MAX)
    throw ELumbrixError("'" + text + "' is not a valid integer value");
}

}  // namespace

// Fields are checked in this order and only the first missing one is reported; FErrorMessage is
// left unchanged when all three are set.
bool TDB2DBLogonOption::Validate() {
  if (FUsername.empty())
    FErrorMessage = "Please enter Username.";
  else if (FPassword.empty())
    FErrorMessage = "Please enter Password.";
  else if (FDatabase.empty())
    FErrorMessage = "Please choose/enter Server.";
  else
    return true;
  return false;
}

void TDB2DBLogonOption::LoadFromParams(const TNameValueList& params) {
  FUsername = ParamValue(params, "db2_username", "username");
  FPassword = ParamValue(params, "db2_password", "password");
  // A password given as a parameter wins. The file is tried next, and the environment variable
  // only when no file is named, so an unreadable or open file raises instead of falling back.
  if (FPassword.empty()) {
    const std::string file = ParamValue(params, "db2_password_file", "");
    if (!file.empty())
      FPassword = PasswordFromFile(file);
    else if (const char* fromEnvironment = std::getenv(kPasswordVariable))
      FPassword = fromEnvironment;
  }
  FDatabase = ParamValue(params, "db2_server", "server");
  FProtocol = ParamValue(params, "db2_protocol", "protocol");
  if (FProtocol.empty())
    FProtocol = "Standard";
  FHostname = ParamValue(params, "db2_hostname", "hostname");
  FPort = ParamValue(params, "db2_port", "port");
  // Lower-cased, so "TRUE" is kept as "true"; UseUnicodeIsTrue ignores case either way.
  FUseUnicode = LowerCase(ParamValue(params, "db2_unicode", ""));
  if (FUseUnicode.empty())
    FUseUnicode = "False";
  // The array values have no unprefixed alias and stay empty when absent, which GetParamsText and
  // both writers treat as unset.
  FArraySize = ParamValue(params, "db2_array_size", "");
  FArrayMode = ParamValue(params, "db2_array_mode", "");
}

std::string TDB2DBLogonOption::GetParamsText() const {
  // Pointers to this object's fields, so the text always shows the current values, each in double
  // quotes as it stands.
  const std::pair<const char*, const std::string*> pairs[] = {
      {"db2_username", &FUsername}, {"db2_password", &FPassword}, {"db2_server", &FDatabase},
      {"db2_protocol", &FProtocol}, {"db2_hostname", &FHostname}, {"db2_port", &FPort},
      {"db2_unicode", &FUseUnicode}};
  std::string text;
  // Every entry starts with a space, so the result begins with one, e.g. ` db2_username="u"
  // db2_password="p" ...`.
  for (const auto& [name, value] : pairs)
    text += std::string(" ") + name + "=\"" + *value + "\"";
  // Only when set: a batch file without them keeps the writer's defaults.
  if (!FArraySize.empty())
    text += " db2_array_size=\"" + FArraySize + "\"";
  if (!FArrayMode.empty())
    text += " db2_array_mode=\"" + FArrayMode + "\"";
  return text;
}

// The connection's server text is read as "Database=...;Protocol=...;Hostname=...;Port=...".
void TDB2DBLogonOption::AssignFromConnection(TDBConnection& connection) {
  FUsername = connection.Username();
  FPassword = connection.Password();
  // The Unicode and array values come from the connection's specific options; the rest is unpacked
  // from the server text below.
  FUseUnicode = connection.SpecificOptions().Value("UseUnicode");
  FArraySize = connection.SpecificOptions().Value("ArraySize");
  FArrayMode = connection.SpecificOptions().Value("ArrayMode");
  TNameValueList server;
  // Each ';' part is added as a name=value line, so "Database=S;Port=50000" gives database S and
  // port 50000, and a name not present leaves its field empty.
  for (const std::string& part : SplitString(connection.Server(), ';'))
    server.AddLine(part);
  FDatabase = server.Value("Database");
  FProtocol = server.Value("Protocol");
  FHostname = server.Value("Hostname");
  FPort = server.Value("Port");
}

void TDB2DBLogonOption::AssignToConnection(TDBConnection& connection) {
  connection.SetServer(FHostname);
  // A blank port sets 0; non-numeric text raises here, once the server has already been set.
  connection.SetPort(PortNumber(FPort));
  // Only validated here; the value itself is handed over as trimmed text below.
  CheckArraySize(FArraySize);
  connection.SetDatabase(FDatabase);
  connection.SetUsername(FUsername);
  connection.SetPassword(FPassword);
  connection.SpecificOptions().SetValue("UseUnicode", FUseUnicode);
  connection.SpecificOptions().SetValue("Protocol", FProtocol);
  // Reads the settings store on every assignment, and the first time may also write an empty
  // CLIDriverFolder value.
  connection.SpecificOptions().SetValue("CliDriverFolder", GetCLIDriverFolder());
  connection.SpecificOptions().SetValue("ArraySize", Trim(FArraySize));
  connection.SpecificOptions().SetValue("ArrayMode", Trim(FArrayMode));
}

std::string TDB2DBLogonOption::GetConnectionCaption(const TDBConnection&) const {
  // Only the exact text "Standard" takes the short form; "TCPIP" or an empty protocol read from a
  // store gives user@host:port:database.
  if (FProtocol == "Standard")
    return FUsername + "@" + FDatabase;
  return FUsername + "@" + FHostname + ":" + FPort + ":" + FDatabase;
}

std::string TDB2DBLogonOption::GetCLIDriverFolder() {
  TSettingsStore store;
  // When the key cannot be opened even with creation allowed, the folder is empty.
  if (!store.OpenKey(kDB2ListKey, true))
    return {};
  if (store.ValueExists("CLIDriverFolder"))
    return store.ReadString("CLIDriverFolder");
  // The empty value is written so the name exists for later reads; the result is empty either way.
  try {
    store.WriteString("CLIDriverFolder", "");
  } catch (const std::exception& e) {
    // A store that cannot be written must not stop a logon that needs no CLI folder.
    TLog::GetLogger("Global").Debug(std::string("CLIDriverFolder: ") + e.what());
  }
  return {};
}

void TDB2DBLogonOption::SaveCLIDriverFolder(const std::string& folder) {
  TSettingsStore store;
  if (!store.OpenKey(kDB2ListKey, true))
    throw ERegistryException("Failed to open the settings key Software\\Corvane\\DB2List");
  store.WriteString("CLIDriverFolder", folder);
}

void TDB2DBLogonOption::ReadRegistryValues(TSettingsStore& store) {
  TDBLogonOption::ReadRegistryValues(store);
  FHostname = store.ReadString("Hostname");
  FPort = store.ReadString("Port");
  FUsername = store.ReadString("Username");
  FDatabase = store.ReadString("Database");
  // A store with only "Server", such as Server=SAMPLE and no Database, still fills the database
  // field.
  if (FDatabase.empty())
    FDatabase = store.ReadString("Server");
  FProtocol = store.ReadString("Protocol");
  FArraySize = store.ReadString("ArraySize");
  FArrayMode = store.ReadString("ArrayMode");
}

void TDB2DBLogonOption::WriteRegistryValues(TSettingsStore& store) {
  TDBLogonOption::WriteRegistryValues(store);
  store.WriteString("Hostname", FHostname);
  store.WriteString("Port", FPort);
  store.WriteString("Username", FUsername);
  store.WriteString("Database", FDatabase);
  store.WriteString("Protocol", FProtocol);
  const std::pair<const char*, const std::string*> arrays[] = {{"ArraySize", &FArraySize},
                                                               {"ArrayMode", &FArrayMode}};
  // An empty value deletes the name instead of writing "", and only when it is present, so
  // clearing an array setting removes it from the store.
  for (const auto& [name, value] : arrays) {
    if (!value->empty())
      store.WriteString(name, *value);
    else if (store.ValueExists(name))
      store.DeleteValue(name);
  }
}

void TDB2DBLogonOption::ReadIniValues(const TIniFile& ini, const std::string& section) {
  TDBLogonOption::ReadIniValues(ini, section);
  FHostname = ini.ReadString(section, "Hostname", "");
  // Port falls back to "3306" when the section lacks it, while the other values default to empty.
  FPort = ini.ReadString(section, "Port", "3306");
  FUsername = ini.ReadString(section, "Username", "");
  FDatabase = ini.ReadString(section, "Database", "");
  FProtocol = ini.ReadString(section, "Protocol", "");
  FArraySize = ini.ReadString(section, "ArraySize", "");
  FArrayMode = ini.ReadString(section, "ArrayMode", "");
}

void TDB2DBLogonOption::WriteIniValues(TIniFile& ini, const std::string& section) {
  TDBLogonOption::WriteIniValues(ini, section);
  ini.WriteString(section, "Hostname", FHostname);
  ini.WriteString(section, "Port", FPort);
  ini.WriteString(section, "Username", FUsername);
  ini.WriteString(section, "Database", FDatabase);
  ini.WriteString(section, "Protocol", FProtocol);
  // Only when set, so that a logon without them is written as before; a value cleared
  // since it was read goes.
  const std::pair<const char*, const std::string*> arrays[] = {{"ArraySize", &FArraySize},
                                                               {"ArrayMode", &FArrayMode}};
  for (const auto& [key, value] : arrays) {
    if (!value->empty())
      ini.WriteString(section, key, *value);
    else if (ini.ValueExists(section, key))
      ini.DeleteKey(section, key);
  }
}

}  // namespace lumbrix
