// Files and folders that may hold passwords, created under the usual umask 022: the settings
// store with its folders and lock, session files that carry a logon password and their
// backups. Each is the user's alone; a session written so still loads with its password.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/IniFile.h"
#include "base/SettingsStore.h"
#include "base/UserFolders.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "session/ConvertSession.h"
#include "support/SessionTestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;

class TUmask {
 public:
  explicit TUmask(mode_t mask) : FOld(::umask(mask)) {}
  ~TUmask() { ::umask(FOld); }

 private:
  mode_t FOld;
};

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(SecretsAtRestTest, SettingsStoreAndTheProgramFoldersAreTheUsersAlone) {
  TUmask mask(022);
  test::ScopedUserHome home;
  {
    TSettingsStore reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\DB2List", true));
    reg.WriteString("Password", "stored");
  }
  const fs::path config = home.Path() / ".config";
  EXPECT_EQ(ModeOf(config), 0700u);
  EXPECT_EQ(ModeOf(config / "Corvane"), 0700u);
  EXPECT_EQ(ModeOf(config / "Corvane/registry.conf"), 0600u);
  EXPECT_EQ(ModeOf(config / "Corvane/registry.conf.lock"), 0600u);
  EXPECT_EQ(ModeOf(GetAppDataFolder("Lumbrix")), 0700u);
}

TEST(SecretsAtRestTest, SessionFilesWithAPasswordAndTheirBackupsArePrivate) {
  TUmask mask(022);
  test::TSessionTestEnv env;
  auto session = env.NewSession("JsonToTable");
  const std::string file = env.Dir.File("orders.jif");
  session->SaveToFile(file);
  EXPECT_EQ(ModeOf(file), 0644u);  // no password: as any new file

  TSqliteDBLogonOption logon;
  logon.FDatabase = env.Dir.File("demo.db");
  logon.SetPassword("s3cret");
  logon.SaveToIniFile(file, "TargetDB");
  EXPECT_EQ(ModeOf(file), 0600u);
  session->SaveToFile(file);
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(file + ".bak"), 0600u);

  // A file written by an earlier version, readable by all: its next save closes it, and the
  // backup of its content is no copy for others either.
  const std::string older = env.Dir.File("older.jif");
  test::WriteWholeFile(older, test::ReadWholeFile(file));
  fs::permissions(older, fs::perms(0644));
  session->SaveToFile(older);
  EXPECT_EQ(ModeOf(older), 0600u);
  EXPECT_EQ(ModeOf(older + ".bak"), 0600u);

  TSqliteDBLogonOption loaded;
  loaded.LoadFromIniFile(older, "TargetDB");
  EXPECT_EQ(loaded.Password(), "s3cret");
}

}  // namespace
}  // namespace lumbrix
