// Logon values in their stored forms: INI sections, the per-user settings store, command-line
// parameters, batch parameters and captions; the password cipher; the kind names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/Startup.h"
#include "base/DBKindNames.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/SettingsStore.h"
#include "db/access/DBConnection.h"
#include "db/logon/DB2DBLogonOption.h"
#include "db/logon/PasswordCipher.h"
#include "db/logon/SSHConnectionOption.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::ErrorOf;

TEST(PasswordCipherTest, RoundTripsAndWritesLowercaseHexBlocks) {
  // The inputs include an empty password, one of exactly 8 characters, one longer than a block,
  // non-ASCII UTF-8 text, quotes, and ";" and "=".
  const char* passwords[] = {
      "", "a", "secret", "exactly8", "longer than one block!", "pa'ss\"wörd €", "semi;colon=value"};
  for (const char* password : passwords) {
    SCOPED_TRACE(password);
    const std::string hex = EncryptPassword(password);
    // Two hex digits encode one byte, so a length that is a multiple of 16 means whole 8-byte
    // units; output is lowercase hex only.
    EXPECT_EQ(hex.size() % 16, 0u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DecryptPassword(hex), password);
  }
  // Passwords differing only in letter case encipher differently.
  EXPECT_NE(EncryptPassword("secret"), EncryptPassword("secreT"));
  // Upper-case hex written by hand reads back as well.
  std::string upper = EncryptPassword("secret");
  // Hex is read without regard to case.
  for (char& c : upper)
    c = AsciiUpper(c);
  EXPECT_EQ(DecryptPassword(upper), "secret");
}

TEST(PasswordCipherTest, RefusesTrailingNulAndTextThatIsNotHex) {
  // A password whose last character is NUL is refused before enciphering.
  EXPECT_EQ(ErrorOf([] { EncryptPassword(std::string("abc\0", 4)); }),
            "Error: the last char is NULL char.");
  // The inputs refused here are letters that are not hex, a "g" in an otherwise valid string, and
  // odd lengths of 15 and 3 digits.
  for (const char* bad : {"xyz", "0123456789abcdeg", "0123456789abcde", "123"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ErrorOf([&] { DecryptPassword(bad); }), "Error: not a Hex String");
  }
}

TEST(DBKindNamesTest, NormalizesKindsAndBuildsClassNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"DB2", "DB2"},     {"PostgreSQL", "Postgres"}, {"SQL Server", "MsSql"},
      {"MySQL", "Mysql"}, {"SQLite", "Sqlite"},       {"sqlite3 file", "Sqlite"},
      {"DBF", "DBF"},     {"Oracle", "Oracle"},       {"", ""}};
  // Display names map to kind names: "PostgreSQL" to "Postgres", "SQL Server" to "MsSql", and any
  // name with "sqlite" in it, such as "sqlite3 file", to "Sqlite". Unknown names such as "Oracle"
  // stay as given, and empty stays empty.
  for (const auto& [name, kind] : cases)
    EXPECT_EQ(NormalizeDBType(name), kind) << name;
  // Class names take the form "U<Kind><Part>.T<Kind><Part>", built after normalizing, so "SQLite"
  // gives USqliteDBDictionary.
  EXPECT_EQ(GetDBClassName("DB2", "DBHelper"), "UDB2DBHelper.TDB2DBHelper");
  EXPECT_EQ(GetDBClassName("SQLite", "DBDictionary"), "USqliteDBDictionary.TSqliteDBDictionary");
  EXPECT_EQ(GetProviderNameOfKind("Sqlite"), "SQLite");
  EXPECT_EQ(GetProviderNameOfKind("DB2"), "DB2");
}

class LogonOptionTest : public ::testing::Test {
 protected:
  void SetUp() override { RunUnitStartup(); }

  // The password holds a quote and a semicolon so that each stored form has to keep them intact.
  // SavePassword is off, and the fields are set directly.
  static void FillDB2(TDB2DBLogonOption& o) {
    o.SetUsername("db2inst1");
    o.SetPassword("pa'ss;word");
    o.SetSavePassword(false);
    o.SetUseUnicode("True");
    o.FDatabase = "SAMPLE";
    o.FProtocol = "TCPIP";
    o.FHostname = "db.example.org";
    o.FPort = "50000";
  }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
};

TEST_F(LogonOptionTest, IniSectionRoundTripsInTheDesignedKeyOrder) {
  TDB2DBLogonOption saved;
  FillDB2(saved);
  saved.SetUseSSH(true);
  saved.SSHOption().FSSHHost = "gate.example.org";
  saved.SSHOption().FSSHPort = 2222;
  saved.SSHOption().FSSHUserName = "tunnel";
  saved.SSHOption().FSSHPassword = "ssh-secret";
  const std::string file = FDir.File("session.jif");
  // The file already holds a [Load] section; saving TargetDB must leave it alone.
  test::WriteWholeFile(file, "[Load]\nConvertType=JsonToTable\n");
  saved.SaveToIniFile(file, "TargetDB");

  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("Load", "ConvertType", ""), "JsonToTable");  // other sections stay
  // ReadSection gives keys in file order. The common logon keys come first, then DBType, then the
  // SSH keys, then the DB2 keys.
  const std::vector<std::string> keys = {"SavePassword",
                                         "PasswordEncrypted",
                                         "Password",
                                         "UseUnicode",
                                         "UseSSH",
                                         "DBType",
                                         "SSHHost",
                                         "SSHPort",
                                         "SSHUserName",
                                         "SSHSavePassword",
                                         "SSHPasswordEncrypted",
                                         "SSHPassword",
                                         "Hostname",
                                         "Port",
                                         "Username",
                                         "Database",
                                         "Protocol"};
  EXPECT_EQ(ini.ReadSection("TargetDB"), keys);
  // Stored enciphered although SavePassword is off: a batch run needs it.
  EXPECT_EQ(ini.ReadString("TargetDB", "SavePassword", ""), "0");
  EXPECT_EQ(DecryptPassword(ini.ReadString("TargetDB", "Password", "")), "pa'ss;word");
  EXPECT_EQ(DecryptPassword(ini.ReadString("TargetDB", "SSHPassword", "")), "ssh-secret");
  EXPECT_EQ(ini.ReadString("TargetDB", "DBType", ""), "DB2");
  // UseUnicode "True" is written as 1 and reads back as "True".
  EXPECT_EQ(ini.ReadString("TargetDB", "UseUnicode", ""), "1");

  TDB2DBLogonOption loaded;
  loaded.LoadFromIniFile(file, "TargetDB");
  EXPECT_EQ(loaded.Password(), "pa'ss;word");
  // Loading an enciphered password deciphers it and sets PasswordEncrypted.
  EXPECT_TRUE(loaded.PasswordEncrypted());
  EXPECT_EQ(loaded.Username(), "db2inst1");
  EXPECT_EQ(loaded.FDatabase, "SAMPLE");
  EXPECT_EQ(loaded.FProtocol, "TCPIP");
  EXPECT_EQ(loaded.FHostname, "db.example.org");
  EXPECT_EQ(loaded.FPort, "50000");
  EXPECT_EQ(loaded.UseUnicode(), "True");
  EXPECT_TRUE(loaded.UseSSH());
  EXPECT_EQ(loaded.SSHOption().FSSHHost, "gate.example.org");
  EXPECT_EQ(loaded.SSHOption().FSSHPort, 2222);
  EXPECT_EQ(loaded.SSHOption().FSSHPassword, "ssh-secret");
}

TEST_F(LogonOptionTest, IniSectionDefaultsAndPlainPasswords) {
  const std::string file = FDir.File("logon.ini");
  test::WriteWholeFile(file,
                       "[TargetDB]\nUsername=u\nPassword=plain\nDatabase=D\nUseSSH=0\n"
                       "SSHHost=ignored\n");
  TDB2DBLogonOption o;
  o.LoadFromIniFile(file, "TargetDB");
  // A missing port loads as "3306", and a missing UseUnicode as "False".
  EXPECT_EQ(o.FPort, "3306");
  EXPECT_EQ(o.Password(), "plain");  // not marked as enciphered
  EXPECT_EQ(o.UseUnicode(), "False");
  EXPECT_FALSE(o.UseSSH());
  // With UseSSH=0 the SSH host in the file is not read.
  EXPECT_EQ(o.SSHOption().FSSHHost, "");
  EXPECT_EQ(o.FProtocol, "");

  // With PasswordEncrypted=1 the password must be hex, so "nothex" makes the load throw the
  // cipher's error.
  test::WriteWholeFile(file, "[TargetDB]\nPasswordEncrypted=1\nPassword=nothex\n");
  EXPECT_EQ(ErrorOf([&] { o.LoadFromIniFile(file, "TargetDB"); }), "Error: not a Hex String");
}

TEST_F(LogonOptionTest, SettingsStoreEntriesRoundTripAndListAsRecentServers) {
  TDB2DBLogonOption saved;
  FillDB2(saved);
  const std::string caption = saved.GetConnectionCaption(TDBConnection());
  // The caption is user@host:port:database when the protocol is not "Standard".
  EXPECT_EQ(caption, "db2inst1@db.example.org:50000:SAMPLE");
  saved.SaveToRegistry(caption);
  // The logon is stored under the caption, and the caption is recorded as the last server for the
  // "Dest" role.
  saved.SetLastServer(caption, "Dest");

  TSettingsStore store;
  // Opening with false does not create the key. The value names follow write order, and no SSH
  // values appear because UseSSH is off.
  ASSERT_TRUE(store.OpenKey("\\Software\\Corvane\\DB2List\\" + caption, false));
  const std::vector<std::string> values = {
      "Save Password", "PasswordEncrypted", "Password", "UseUnicode", "UseSSH", "Hostname",
      "Port",          "Username",          "Database", "Protocol"};
  EXPECT_EQ(store.GetValueNames(), values);
  EXPECT_EQ(store.ReadString("Password"), "");  // "Save Password" is off

  // With SavePassword on, the password is stored and loads back.
  saved.SetSavePassword(true);
  saved.SaveToRegistry(caption);
  TDB2DBLogonOption loaded;
  loaded.LoadFromRegistry(caption);
  EXPECT_EQ(loaded.Password(), "pa'ss;word");
  EXPECT_TRUE(loaded.SavePassword());
  EXPECT_EQ(loaded.FHostname, "db.example.org");
  EXPECT_EQ(loaded.UseUnicode(), "True");
  EXPECT_EQ(loaded.GetLastServer("Dest"), caption);
  // An empty role has no last server.
  EXPECT_EQ(loaded.GetLastServer(""), "");

  // A backslash is kept as "//" in the key name and listed back; "_$slash$_" too; LastTime
  // never appears.
  saved.SaveToRegistry("user@DOMAIN\\host");
  // These keys are created directly in the store to show how GetRecentServers reads existing
  // names.
  ASSERT_TRUE(store.OpenKey("\\Software\\Corvane\\DB2List\\old_$slash$_name", true));
  ASSERT_TRUE(store.OpenKey("\\Software\\Corvane\\DB2List\\LastTime", true));
  // The backslash in the name passed to SaveToRegistry is stored as "//" in the key name.
  EXPECT_TRUE(store.KeyExists("\\Software\\Corvane\\DB2List\\user@DOMAIN//host"));
  const std::vector<std::string> recent = loaded.GetRecentServers();
  // Listed names turn "//" and "_$slash$_" back into a backslash, and the LastTime key is left
  // out.
  EXPECT_EQ(recent, (std::vector<std::string>{caption, "old\\name", "user@DOMAIN\\host"}));
}

TEST_F(LogonOptionTest, OldEntriesKeepTheDatabaseUnderServer) {
  TSettingsStore store;
  ASSERT_TRUE(store.OpenKey("\\Software\\Corvane\\DB2List\\old entry", true));
  // In an old entry the database sits under "Server" while "Database" is empty; loading takes the
  // Server value.
  store.WriteString("Server", "LEGACYDB");
  store.WriteString("Database", "");
  TDB2DBLogonOption o;
  o.LoadFromRegistry("old entry");
  EXPECT_EQ(o.FDatabase, "LEGACYDB");
  // A missing UseUnicode value loads as "0" from the settings store, while the INI default above
  // is "False".
  EXPECT_EQ(o.UseUnicode(), "0");  // no UseUnicode value in the entry
  EXPECT_FALSE(o.SavePassword());

  // Reading an entry that does not exist creates it and yields empty values.
  TDB2DBLogonOption empty;
  // The name has never been saved, so loading it yields empty values.
  empty.LoadFromRegistry("never saved");
  EXPECT_EQ(empty.FDatabase, "");
  EXPECT_TRUE(store.KeyExists("\\Software\\Corvane\\DB2List\\never saved"));
}

TEST_F(LogonOptionTest, SSHValuesAreStoredOnlyWithUseSSH) {
  TDB2DBLogonOption o;
  FillDB2(o);
  o.SetUseSSH(true);
  o.SSHOption().FSSHHost = "gate";
  o.SSHOption().FSSHUserName = "t";
  o.SSHOption().FSSHPassword = "p";
  o.SSHOption().FSSHSavePassword = true;
  // The same logon is stored twice, once with the tunnel on and once with it off.
  o.SaveToRegistry("with ssh");
  o.SetUseSSH(false);
  o.SaveToRegistry("without ssh");
  TSettingsStore store;
  ASSERT_TRUE(store.OpenKey("\\Software\\Corvane\\DB2List\\without ssh", false));
  // With UseSSH off, no SSH value is written.
  EXPECT_FALSE(store.ValueExists("SSHHost"));
  TDB2DBLogonOption loaded;
  loaded.LoadFromRegistry("with ssh");
  EXPECT_TRUE(loaded.UseSSH());
  EXPECT_EQ(loaded.SSHOption().FSSHHost, "gate");
  // The port was never set here, so it loads as 22. The SSH password is stored because
  // FSSHSavePassword is on.
  EXPECT_EQ(loaded.SSHOption().FSSHPort, 22);
  EXPECT_EQ(loaded.SSHOption().FSSHPassword, "p");
}

TEST_F(LogonOptionTest, CommandLineFallbacks) {
  struct Case {
    const char* Name;
    std::vector<const char*> Params;
    const char* User;
    const char* Protocol;
    const char* Unicode;
    const char* Database;
  };
  // A db2_-prefixed value wins over the generic one. A blank db2_ value falls back to the generic
  // one, trimmed, so " b " gives "b". Protocol defaults to "Standard" and unicode to "False".
  // db2_unicode=TRUE loads as "true", and the server value fills the database.
  const Case cases[] = {
      {"db2 names win",
       {"db2_username=a", "username=b", "db2_server=S1", "server=S2"},
       "a",
       "Standard",
       "False",
       "S1"},
      {"empty db2 name falls back",
       {"db2_username=  ", "username= b ", "server=S2"},
       "b",
       "Standard",
       "False",
       "S2"},
      {"protocol and unicode", {"protocol=TCPIP", "db2_unicode=TRUE"}, "", "TCPIP", "true", ""},
      {"db2 protocol wins", {"db2_protocol=TCPIP", "protocol=Standard"}, "", "TCPIP", "False", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TNameValueList params;
    for (const char* p : c.Params)
      params.AddLine(p);
    TDB2DBLogonOption o;
    // UseSSH is set first, so the final check shows the command line leaves it untouched.
    o.SetUseSSH(true);
    o.LoadFromParams(params);
    EXPECT_EQ(o.Username(), c.User);
    EXPECT_EQ(o.FProtocol, c.Protocol);
    EXPECT_EQ(o.UseUnicode(), c.Unicode);
    EXPECT_EQ(o.FDatabase, c.Database);
    EXPECT_TRUE(o.UseSSH());  // the command line never touches the tunnel
  }
}

// A password on the command line shows in the process list: it may come from a file only its
// owner may read, or from the environment, and the line still wins when it has one.
TEST_F(LogonOptionTest, PasswordFromAPrivateFileOrTheEnvironment) {
  test::TempDir dir;
  // Only the file's first line is taken as the password.
  test::WriteWholeFile(dir.File("private"), "from file\nsecond line\n");
  ::chmod(dir.File("private").c_str(), 0600);
  test::WriteWholeFile(dir.File("shared"), "shared\n");
  ::chmod(dir.File("shared").c_str(), 0640);
  ::setenv(TDB2DBLogonOption::kPasswordVariable, "from environment", 1);
  // The line's password beats the file. The generic "password" name is accepted. The environment
  // variable is used only when no parameter gives a password. A missing file throws.
  const struct {
    std::vector<std::string> Params;
    const char* Password;  // nullptr: refused
  } cases[] = {
      {{"db2_password=on line", "db2_password_file=" + dir.File("private")}, "on line"},
      {{"db2_password_file=" + dir.File("private")}, "from file"},
      {{"password=short name"}, "short name"},
      {{}, "from environment"},
      {{"db2_password_file=" + dir.File("shared")}, nullptr},
      {{"db2_password_file=" + dir.File("missing")}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Params.empty() ? "environment" : c.Params.back());
    TNameValueList params;
    for (const std::string& p : c.Params)
      params.AddLine(p);
    TDB2DBLogonOption o;
    if (c.Password) {
      o.LoadFromParams(params);
      EXPECT_EQ(o.Password(), c.Password);
    } else {
      EXPECT_THROW(o.LoadFromParams(params), ELumbrixError);
    }
  }
  ::unsetenv(TDB2DBLogonOption::kPasswordVariable);
  // With the variable unset and no parameters, the password is empty.
  TDB2DBLogonOption o;
  o.LoadFromParams(TNameValueList());
  EXPECT_EQ(o.Password(), "");
}

TEST_F(LogonOptionTest, ParamsTextLogTextAndCaptions) {
  TDB2DBLogonOption o;
  FillDB2(o);
  // Each value is wrapped in double quotes after a leading space, the database goes out as
  // db2_server, and the password appears as given.
  EXPECT_EQ(o.GetParamsText(),
            " db2_username=\"db2inst1\" db2_password=\"pa'ss;word\" db2_server=\"SAMPLE\" "
            "db2_protocol=\"TCPIP\" db2_hostname=\"db.example.org\" db2_port=\"50000\" "
            "db2_unicode=\"True\"");
  // UseSSH prints as 0 when off and -1 when on.
  EXPECT_EQ(o.GetLogText(), "DBType: DB2, UseSSH: 0, UseUnicode: True");
  o.SetUseSSH(true);
  EXPECT_EQ(o.GetLogText(), "DBType: DB2, UseSSH: -1, UseUnicode: True");
  o.FProtocol = "Standard";
  // A "Standard" protocol gives user@database; any other protocol gives user@host:port:database.
  EXPECT_EQ(o.GetConnectionCaption(TDBConnection()), "db2inst1@SAMPLE");
  o.FProtocol = "";
  EXPECT_EQ(o.GetConnectionCaption(TDBConnection()), "db2inst1@db.example.org:50000:SAMPLE");
  // The registry key carries no leading backslash, while the store paths used above start with
  // one.
  EXPECT_EQ(o.GetRegistryKey(), "Software\\Corvane\\DB2List");
  EXPECT_EQ(o.GetKindName(), "DB2");

  TDBConnection c;
  // GetConnectionText gives "" with nothing set, the database alone, user@server:database, and
  // user@server:port once the port is set and the database is empty.
  EXPECT_EQ(GetConnectionText(c), "");
  c.SetDatabase("D");
  EXPECT_EQ(GetConnectionText(c), "D");
  c.SetUsername("u");
  c.SetServer("h");
  EXPECT_EQ(GetConnectionText(c), "u@h:D");
  c.SetPort(5);
  c.SetDatabase("");
  EXPECT_EQ(GetConnectionText(c), "u@h:5");
}

TEST_F(LogonOptionTest, ValidateNamesTheFirstMissingValue) {
  TDB2DBLogonOption o;
  // Validate checks username, then password, then server, stops at the first missing one and puts
  // it in ErrorMessage.
  EXPECT_FALSE(o.Validate());
  EXPECT_EQ(o.ErrorMessage(), "Please enter Username.");
  o.SetUsername("u");
  EXPECT_FALSE(o.Validate());
  EXPECT_EQ(o.ErrorMessage(), "Please enter Password.");
  o.SetPassword("p");
  EXPECT_FALSE(o.Validate());
  EXPECT_EQ(o.ErrorMessage(), "Please choose/enter Server.");
  o.FDatabase = "D";
  EXPECT_TRUE(o.Validate());

  TSqliteDBLogonOption s;
  // A SQLite logon only needs its database file.
  EXPECT_FALSE(s.Validate());
  EXPECT_EQ(s.ErrorMessage(), "Please choose/enter Database File.");
  s.FDatabase = "/tmp/x.db";
  EXPECT_TRUE(s.Validate());
}

TEST_F(LogonOptionTest, AssignToConnectionCarriesTheValuesAndTheCliDriverFolder) {
  TDB2DBLogonOption o;
  FillDB2(o);
  TDBConnection c;
  // Reading the CLI driver folder when none is stored returns "" and writes the empty value, as
  // checked just below.
  EXPECT_EQ(TDB2DBLogonOption::GetCLIDriverFolder(), "");
  TSettingsStore store;
  ASSERT_TRUE(store.OpenKey("\\Software\\Corvane\\DB2List", false));
  EXPECT_TRUE(store.ValueExists("CLIDriverFolder"));  // reading wrote the empty value
  TDB2DBLogonOption::SaveCLIDriverFolder("/opt/ibm/clidriver");
  // The port string becomes an integer, the password goes across as plain text, and the saved
  // driver folder is copied into the specific options with UseUnicode.
  o.AssignToConnection(c);
  EXPECT_EQ(c.Server(), "db.example.org");
  EXPECT_EQ(c.Port(), 50000);
  EXPECT_EQ(c.Database(), "SAMPLE");
  EXPECT_EQ(c.Password(), "pa'ss;word");
  EXPECT_EQ(c.SpecificOptions().Value("UseUnicode"), "True");
  EXPECT_EQ(c.SpecificOptions().Value("CliDriverFolder"), "/opt/ibm/clidriver");

  // No port at all is no port: a catalogued data source ("Standard") needs none, and the
  // command line leaves it empty unless db2_port is given.
  o.FPort = " ";
  // A blank port gives port 0.
  o.AssignToConnection(c);
  EXPECT_EQ(c.Port(), 0);
  // Text with a space or letters is not an integer, and AssignToConnection throws naming the
  // value.
  for (const char* port : {"50 000", "abc"}) {
    o.FPort = port;
    EXPECT_EQ(ErrorOf([&] { o.AssignToConnection(c); }),
              std::string("'") + port + "' is not a valid integer value");
  }

  TDBConnection from;
  from.SetUsername("x");
  // The Server text is read as ";"-separated key=value pairs for database, protocol, hostname and
  // port; UseUnicode comes from the specific options.
  from.SetServer("Database=DB;Protocol=TCPIP;Hostname=h;Port=1");
  from.SpecificOptions().SetValue("UseUnicode", "False");
  o.AssignFromConnection(from);
  EXPECT_EQ(o.FDatabase, "DB");
  EXPECT_EQ(o.FHostname, "h");
  EXPECT_EQ(o.FPort, "1");
  EXPECT_EQ(o.UseUnicode(), "False");
}

// The writer's array options travel with the logon: from the command line and the INI
// section to the connection and back, only written when set, and refused before any connect
// attempt when the size is no count.
TEST_F(LogonOptionTest, ArrayOptionsTravelWithTheLogon) {
  TNameValueList params;
  params.AddLine("db2_array_size= 250 ");
  params.AddLine("db2_array_mode=Columns");
  TDB2DBLogonOption o;
  // The array size is trimmed, so " 250 " gives "250".
  o.LoadFromParams(params);
  EXPECT_EQ(o.FArraySize, "250");
  EXPECT_EQ(o.FArrayMode, "Columns");
  EXPECT_NE(o.GetParamsText().find(" db2_array_size=\"250\" db2_array_mode=\"Columns\""),
            std::string::npos);

  const std::string file = FDir.File("arrays.jif");
  o.SaveToIniFile(file, "TargetDB");
  TDB2DBLogonOption loaded;
  loaded.LoadFromIniFile(file, "TargetDB");
  TDBConnection c;
  loaded.AssignToConnection(c);
  EXPECT_EQ(c.SpecificOptions().Value("ArraySize"), "250");
  EXPECT_EQ(c.SpecificOptions().Value("ArrayMode"), "Columns");
  TDB2DBLogonOption back;
  back.AssignFromConnection(c);
  EXPECT_EQ(back.FArraySize, "250");
  EXPECT_EQ(back.FArrayMode, "Columns");

  // Cleared values leave the section as a logon without them.
  loaded.FArraySize.clear();
  // Once both values are cleared, the save removes the keys that the earlier save wrote.
  loaded.FArrayMode.clear();
  loaded.SaveToIniFile(file, "TargetDB");
  TIniFile ini(file);
  EXPECT_FALSE(ini.ValueExists("TargetDB", "ArraySize"));
  EXPECT_FALSE(ini.ValueExists("TargetDB", "ArrayMode"));
  EXPECT_EQ(loaded.GetParamsText().find("db2_array"), std::string::npos);

  // A negative number, a word and an exponent form are all refused with the same message as a bad
  // port.
  for (const char* size : {"-1", "many", "1e3"}) {
    o.FArraySize = size;
    EXPECT_EQ(ErrorOf([&] { o.AssignToConnection(c); }),
              std::string("'") + size + "' is not a valid integer value");
  }
}

TEST_F(LogonOptionTest, SqliteOptionStoresItsFile) {
  TSqliteDBLogonOption o;
  TNameValueList params;
  // The database value is trimmed but keeps its inner space.
  params.AddLine("database= /data/my db.sqlite ");
  params.AddLine("dbtype=Sqlite");
  o.LoadFromParams(params);
  EXPECT_EQ(o.FDatabase, "/data/my db.sqlite");
  // For SQLite the params text carries dbtype before database.
  EXPECT_EQ(o.GetParamsText(), " dbtype=\"Sqlite\" database=\"/data/my db.sqlite\"");
  EXPECT_EQ(o.GetRegistryKey(), "Software\\Corvane\\SqliteList");
  EXPECT_EQ(o.GetConnectionCaption(TDBConnection()), "/data/my db.sqlite");

  const std::string file = FDir.File("s.jif");
  o.SaveToIniFile(file, "TargetDB");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("TargetDB", "DBType", ""), "Sqlite");
  TSqliteDBLogonOption loaded;
  loaded.LoadFromIniFile(file, "TargetDB");
  EXPECT_EQ(loaded.FDatabase, "/data/my db.sqlite");

  o.SaveToRegistry(o.FDatabase);
  TSqliteDBLogonOption fromStore;
  fromStore.LoadFromRegistry(o.FDatabase);
  EXPECT_EQ(fromStore.FDatabase, "/data/my db.sqlite");
  // The recent list shows the stored path exactly as given, slashes included.
  EXPECT_EQ(fromStore.GetRecentServers(), std::vector<std::string>{"/data/my db.sqlite"});

  TDBConnection c;
  loaded.AssignToConnection(c);
  EXPECT_EQ(c.Database(), "/data/my db.sqlite");
  // A SQLite logon leaves the connection's port at 0.
  EXPECT_EQ(c.Port(), 0);
}

}  // namespace
}  // namespace lumbrix
