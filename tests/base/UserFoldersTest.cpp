/*
 * Checks how the per-user folders are found under the temporary home that ScopedUserHome sets up.
 * The application data and config folders come from XDG_DATA_HOME and XDG_CONFIG_HOME, or from
 * their defaults under home when those are unusable. They end in a slash and are created when they
 * are looked up. The documents folder comes from XDG_DOCUMENTS_DIR, then from the user-dirs file,
 * then from a default. Each setenv or unsetenv stays in force for the rest of its test, so the
 * order of steps inside a test matters.
 */
#include "base/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/Errors.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::ScopedUserHome;
using test::WriteWholeFile;

TEST(UserFoldersTest, AppDataFolderIsCreatedWithTrailingSlash) {
  ScopedUserHome home;
  // The trailing slash is part of the returned string, and the folder exists once the call
  // returns.
  const std::string expected = (home.Path() / ".local/share/Lumbrix/").string();
  EXPECT_EQ(GetAppDataFolder("Lumbrix"), expected);
  EXPECT_TRUE(fs::is_directory(expected));

  unsetenv("XDG_DATA_HOME");  // falls back to ~/.local/share
  EXPECT_EQ(GetAppDataFolder("Other"), (home.Path() / ".local/share/Other/").string());
  // A relative value gives the same result as an unset one.
  setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
  EXPECT_EQ(GetAppDataFolder("Other"), (home.Path() / ".local/share/Other/").string());
  // Worked example: an XDG_DATA_HOME ending in "data/" gives ".../data/Lumbrix/" with no doubled
  // slash.
  setenv("XDG_DATA_HOME", (home.Path() / "data/").c_str(), 1);
  EXPECT_EQ(GetAppDataFolder("Lumbrix"), (home.Path() / "data/Lumbrix/").string());
}

TEST(UserFoldersTest, FolderThatCannotBeCreatedRaises) {
  ScopedUserHome home;
  const fs::path blocker = home.Path() / "blocker";
  // A plain file sits where the parent folder should be, so creating the folder beneath it must
  // fail.
  WriteWholeFile(blocker.string(), "");
  setenv("XDG_DATA_HOME", blocker.c_str(), 1);
  setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  const std::string folder = blocker.string() + "/Lumbrix/";
  for (auto get : {&GetAppDataFolder, &GetConfigFolder}) {
    try {
      get("Lumbrix");
      // ADD_FAILURE is used rather than FAIL, because FAIL would return from the test and skip the
      // second getter.
      ADD_FAILURE() << "no exception";
    } catch (const ELumbrixError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create \"" + folder + "\"");
    }
  }
}

TEST(UserFoldersTest, ConfigFolder) {
  ScopedUserHome home;
  EXPECT_EQ(GetConfigFolder("Corvane"), (home.Path() / ".config/Corvane/").string());
  EXPECT_TRUE(fs::is_directory(home.Path() / ".config/Corvane"));
}

TEST(UserFoldersTest, DocumentsFolderSources) {
  ScopedUserHome home;
  const std::string root = home.Path().string();
  EXPECT_EQ(GetDocumentsFolder(), root + "/Documents");  // from XDG_DOCUMENTS_DIR
  // The trailing slash of the variable's value is dropped from the result.
  setenv("XDG_DOCUMENTS_DIR", (root + "/Docs/").c_str(), 1);
  EXPECT_EQ(GetDocumentsFolder(), root + "/Docs");

  unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_EQ(GetDocumentsFolder(), root + "/Documents");  // no user-dirs file: the default
  fs::create_directories(home.Path() / ".config");
  const std::string userDirs = root + "/.config/user-dirs.dirs";
  struct Case {
    const char* Line;
    std::string Expected;
  };
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", root + "/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"/srv/docs\"", "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"", root},
      {"# XDG_DOCUMENTS_DIR=\"/nope\"", root + "/Documents"},
      {"XDG_DOCUMENTS_DIR=\"relative\"", root + "/Documents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    // A line for another key comes first, so the parser must pick out the matching key rather than
    // take the first line; each pass overwrites the whole file.
    WriteWholeFile(userDirs, std::string("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n") + c.Line + "\n");
    EXPECT_EQ(GetDocumentsFolder(), c.Expected);
  }
}

}  // namespace
}  // namespace lumbrix
