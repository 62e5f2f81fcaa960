/*
 * Checks that CoreLibraries reports six libraries, each with a licence and a digit-led version,
 * with SQLite first matching the linked sqlite3_libversion(). It also checks that
 * FormatLibraryList writes one line per library.
 */
#include "app/LibraryVersions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>

namespace lumbrix {
namespace {

TEST(LibraryVersionsTest, CoreLibrariesAreAskedAtRunTime) {
  const std::vector<TLibraryInfo> libraries = CoreLibraries();
  ASSERT_EQ(libraries.size(), 6u);
  for (const TLibraryInfo& library : libraries) {
    EXPECT_FALSE(library.Version.empty()) << library.Name;
    EXPECT_FALSE(library.Licence.empty()) << library.Name;
    // A version starts with its number ("2.3 (ODBC 3.52)", "10.42 2022-12-11").
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(library.Version[0]))) << library.Name;
  }
  EXPECT_EQ(libraries[0].Name, "SQLite");
  EXPECT_EQ(libraries[0].Version, sqlite3_libversion());
}

TEST(LibraryVersionsTest, ListHasOneLinePerLibrary) {
  // An empty version drops its number and space: "B (BSD)".
  EXPECT_EQ(FormatLibraryList({{"A", "MIT", "1.2"}, {"B", "BSD", ""}}), "A 1.2 (MIT)\nB (BSD)\n");
}

}  // namespace
}  // namespace lumbrix
