/*
 * Tests a registry-like settings store kept in a text file. Keys form backslash-separated paths,
 * and OpenKey selects one, creating it on request. A path is relative to the open key unless it
 * starts with a backslash. Typed values are written and read under the open key. Separate
 * instances and processes writing one after another keep each other's values. Names compare
 * without case, subkeys list alphabetically and values in write order, damaged lines are skipped
 * on load, and failures show as false from OpenKey or as ERegistryException.
 */
#include "base/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::ReadWholeFile;
using test::ScopedUserHome;
using test::TempDir;
using test::WriteWholeFile;

using Names = std::vector<std::string>;

TEST(SettingsStoreTest, KeysAndValuesPersistAcrossInstances) {
  TempDir dir;
  const std::string file = dir.File("registry.conf");
  {
    TSettingsStore reg(file);
    ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\DB2List\\db2@h:50000:SAMPLE", true));
    reg.WriteBool("Save Password", true);
    reg.WriteString("Password", "");
    reg.WriteInteger("SSHPort", 22);
    // Quotes, backslashes, a line break, a tab and a control byte must survive the file format.
    reg.WriteString("Hostname", "h \"quoted\" \\ back\nslash\t\x01");
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\DB2List", true));
    reg.WriteString("LastServer", "db2@h:50000:SAMPLE");
    ASSERT_TRUE(reg.OpenKey("LastTime", true));  // relative to the open key
    // CurrentPath has no leading backslash.
    EXPECT_EQ(reg.CurrentPath(), "Software\\Corvane\\DB2List\\LastTime");
  }
  TSettingsStore reg(file);
  // Without create, a missing key returns false.
  EXPECT_FALSE(reg.OpenKey("Software\\Corvane\\Missing", false));
  ASSERT_TRUE(reg.OpenKey("software\\CORVANE\\db2list", false));
  // Subkeys keep the spelling they were created with.
  EXPECT_EQ(reg.GetKeyNames(), (Names{"db2@h:50000:SAMPLE", "LastTime"}));
  EXPECT_EQ(reg.ReadString("lastserver"), "db2@h:50000:SAMPLE");
  reg.CloseKey();
  // A leading backslash starts from the root, and the key case still does not matter.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Corvane\\DB2List\\DB2@H:50000:SAMPLE", false));
  EXPECT_EQ(reg.GetValueNames(), (Names{"Save Password", "Password", "SSHPort", "Hostname"}));
  EXPECT_TRUE(reg.ReadBool("save password"));
  EXPECT_EQ(reg.ReadInteger("SSHPort"), 22);
  // An integer value can also be read as a decimal string.
  EXPECT_EQ(reg.ReadString("SSHPort"), "22");
  EXPECT_EQ(reg.ReadString("Hostname"), "h \"quoted\" \\ back\nslash\t\x01");
  EXPECT_TRUE(reg.ValueExists("Password"));
  // An empty string value exists, unlike UseSSH below, though both read as empty.
  EXPECT_EQ(reg.ReadString("Password"), "");
  EXPECT_FALSE(reg.ValueExists("UseSSH"));
  EXPECT_EQ(reg.ReadString("UseSSH"), "");
}

TEST(SettingsStoreTest, SubKeysListAlphabeticallyValuesInWriteOrder) {
  TempDir dir;
  TSettingsStore reg(dir.File("registry.conf"));
  for (const char* name : {"zeta", "Alpha", "beta"})
    ASSERT_TRUE(reg.OpenKey(std::string("\\Software\\Corvane\\Lumbrix\\") + name, true));
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\Lumbrix", false));
  // Sorted without case: Alpha, beta, zeta.
  EXPECT_EQ(reg.GetKeyNames(), (Names{"Alpha", "beta", "zeta"}));
  EXPECT_TRUE(reg.HasSubKeys());
  reg.WriteString("b", "1");
  reg.WriteString("a", "2");
  reg.WriteString("B", "3");  // same value: rewritten in place, first spelling kept
  EXPECT_EQ(reg.GetValueNames(), (Names{"b", "a"}));
  EXPECT_EQ(reg.ReadString("b"), "3");
}

TEST(SettingsStoreTest, DeletesKeysAndValues) {
  TempDir dir;
  TSettingsStore reg(dir.File("registry.conf"));
  // Creating the deepest key creates all the keys above it.
  ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\DB2List\\s1\\deeper", true));
  reg.WriteString("v", "x");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\DB2List", true));
  reg.WriteString("CLIDriverFolder", "/opt/clidriver");
  EXPECT_TRUE(reg.DeleteValue("clidriverfolder"));
  // Deleting a value that is already gone returns false.
  EXPECT_FALSE(reg.DeleteValue("clidriverfolder"));
  EXPECT_TRUE(reg.KeyExists("S1\\Deeper"));
  EXPECT_TRUE(reg.DeleteKey("s1"));  // with everything below it
  EXPECT_FALSE(reg.DeleteKey("s1"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Corvane\\DB2List\\s1\\deeper"));
  // Deleting s1 left its parent keys in place.
  EXPECT_TRUE(reg.KeyExists("\\Software\\Corvane"));
  // A fresh instance confirms the deletion reached the file.
  EXPECT_EQ(TSettingsStore(dir.File("registry.conf")).KeyExists("Software\\Corvane\\DB2List\\s1"),
            false);
}

TEST(SettingsStoreTest, ReadIntegerFailures) {
  TempDir dir;
  TSettingsStore reg(dir.File("registry.conf"));
  ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\Lumbrix", true));
  reg.WriteString("NotShowLaunch", "-1");
  reg.WriteString("Text", "yes");
  EXPECT_EQ(reg.ReadInteger("NotShowLaunch"), -1);
  // A string holding -1 parses as an integer and reads as true.
  EXPECT_TRUE(reg.ReadBool("NotShowLaunch"));
  // Non-numeric text and a missing value fail with different messages.
  const std::pair<const char*, const char*> cases[] = {
      {"Text", "Invalid data type for 'Text'"},
      {"Missing", "Failed to get data for 'Missing'"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    try {
      reg.ReadInteger(name);
      ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(SettingsStoreTest, TwoWritersOneAfterTheOtherKeepBothValues) {
  TempDir dir;
  const std::string file = dir.File("registry.conf");
  TSettingsStore first(file);
  TSettingsStore second(file);
  ASSERT_TRUE(first.OpenKey("Software\\Corvane\\Lumbrix", true));
  ASSERT_TRUE(second.OpenKey("Software\\Corvane\\DB2List", true));
  first.WriteString("A", "1");
  second.WriteString("B", "2");  // second's view predates A: it must re-read before writing
  first.WriteString("C", "3");
  TSettingsStore check(file);
  ASSERT_TRUE(check.OpenKey("Software\\Corvane\\Lumbrix", false));
  // Only A and C are under this key: B went to its own key, and writing C did not lose A.
  EXPECT_EQ(check.GetValueNames(), (Names{"A", "C"}));
  ASSERT_TRUE(check.OpenKey("\\Software\\Corvane\\DB2List", false));
  EXPECT_EQ(check.ReadString("B"), "2");
  // first sees the key second created without reopening anything.
  EXPECT_EQ(first.KeyExists("\\Software\\Corvane\\DB2List"), true);
}

TEST(SettingsStoreTest, ConcurrentProcessesLoseNoWrite) {
  TempDir dir;
  const std::string file = dir.File("registry.conf");
  // Four child processes each write 25 values under their own key at the same time.
  constexpr int kWriters = 4, kValues = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Exit code 1 reports any exception, since a failure inside a forked child does not reach
      // the parent.
      int rc = 0;
      try {
        TSettingsStore reg(file);
        reg.OpenKey("Software\\Corvane\\W" + std::to_string(w), true);
        for (int i = 0; i < kValues; ++i)
          reg.WriteInteger("V" + std::to_string(i), i);
      } catch (...) {
        rc = 1;
      }
      ::_exit(rc);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TSettingsStore reg(file);
  for (int w = 0; w < kWriters; ++w) {
    ASSERT_TRUE(reg.OpenKey("\\Software\\Corvane\\W" + std::to_string(w), false));
    // Each writer's key holds all 25 values, so no concurrent rewrite dropped another's values.
    EXPECT_EQ(reg.GetValueNames().size(), std::size_t{kValues});
  }
}

TEST(SettingsStoreTest, FileIsReadableTextAndToleratesDamage) {
  TempDir dir;
  const std::string file = dir.File("registry.conf");
  {
    TSettingsStore reg(file);
    ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\Lumbrix", true));
    reg.WriteString("NotShowLaunch", "0");
    reg.WriteBool("Flag", true);
  }
  const std::string text = ReadWholeFile(file);
  // Strings are stored quoted and booleans as dword with eight hex digits.
  EXPECT_NE(text.find("[Software\\Corvane\\Lumbrix]\n\"NotShowLaunch\"=\"0\"\n"
                      "\"Flag\"=dword:00000001\n"),
            std::string::npos)
      << text;
  // A damaged line is skipped; the rest still loads.
  WriteWholeFile(
      file, text +
                "\"Broken=\n[Software\\X]\n\"n\"=dword:zz\n\"ok\"=\"1\"\n"
                "[Software\\Bad\rName]\n\"lost\"=\"1\"\n[Software\\Unclosed\n\"lost\"=\"2\"\n");
  TSettingsStore reg(file);
  ASSERT_TRUE(reg.OpenKey("Software\\X", false));
  // Only ok survives under Software\X.
  EXPECT_EQ(reg.GetValueNames(), Names{"ok"});
  ASSERT_TRUE(reg.OpenKey("\\Software", false));
  // The bad headers created no keys.
  EXPECT_EQ(reg.GetKeyNames(), (Names{"Corvane", "X"}));
}

TEST(SettingsStoreTest, DefaultStoreLivesInTheConfigFolder) {
  // Points the home folder at a temporary folder.
  ScopedUserHome home;
  EXPECT_FALSE(std::filesystem::exists(home.Path() / ".config/Corvane"));
  {
    TSettingsStore reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\Lumbrix", true));
    reg.WriteString("NotShowLaunch", "-1");
  }
  // The default file is registry.conf in the config folder under home, created on the first write.
  EXPECT_EQ(TSettingsStore::DefaultFileName(),
            (home.Path() / ".config/Corvane/registry.conf").string());
  EXPECT_TRUE(std::filesystem::exists(home.Path() / ".config/Corvane/registry.conf"));
}

TEST(SettingsStoreTest, UnwritableStoreFailsOpenAndWrite) {
  TempDir dir;
  const std::string blocker = dir.File("blocker");
  WriteWholeFile(blocker, "");  // a file where the store's folder should be
  // The folder part of the path is a regular file, so neither the folder nor the store can be
  // created.
  TSettingsStore reg(blocker + "/registry.conf");
  EXPECT_FALSE(reg.OpenKey("Software\\Corvane\\Lumbrix", true));
  // A failed open leaves no key selected.
  EXPECT_EQ(reg.CurrentPath(), "");
  try {
    reg.WriteString("NotShowLaunch", "0");
    ADD_FAILURE() << "no exception";
  } catch (const ERegistryException& e) {
    // The write error names the value first, then gives the I/O message.
    EXPECT_EQ(std::string(e.what()).rfind("Failed to set data for 'NotShowLaunch': "
                                          "Unable to write to",
                                          0),
              0u)
        << e.what();
  }
}

}  // namespace
}  // namespace lumbrix
