/*
 * Checks that RunUnitStartup reads defaultfieldtype from config.ini under the home's
 * .local/share/Lumbrix, with CRLF line ends and its quotes removed. It also checks that start-up
 * attaches the debug log, which must then catch a Global debug line.
 */
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Log.h"
#include "support/TestSupport.h"

using namespace lumbrix;

// Start-up runs once per process, so this executable holds this one test.
TEST(StartupTest, ReadsTheDefaultFieldTypeAndAttachesTheDebugLog) {
  test::ScopedUserHome home;
  const auto folder = home.Path() / ".local/share/Lumbrix";
  std::filesystem::create_directories(folder);
  test::WriteWholeFile((folder / "config.ini").string(),
                       "[dbimport]\r\ndefaultfieldtype = \"varchar(500)\"\r\n");
  RunUnitStartup();
  EXPECT_EQ(DefaultFieldTypeSetting(), "varchar(500)");
  TLog::GetLogger("Global").Debug("after start-up");
  EXPECT_NE(TDebugHelper::DebugLog().find("[debug]\tafter start-up"), std::string::npos);
}
