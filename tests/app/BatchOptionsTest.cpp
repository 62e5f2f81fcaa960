/*
 * Checks the batch-file options behind the dialog: validation of the three required names, default
 * names derived from the session, the quoted command line, and the script written to disk.
 * TLogonBatchOptions adds a source and a destination logon (the source is null in every case
 * here); the dialog shows the logon's own validation, its kind text and its masked logon text.
 * Creating the batch file writes a shell script with the owner-execute bit and stores the logon in
 * the session's TargetDB section. TLogonBatchFileCreator builds the options from a logon supplier
 * and hands them to the dialog set through TUserInterfaceGuard.
 */
#include "app/BatchOptions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/LogonBatchFileCreator.h"
#include "app/UserInterface.h"
#include "base/IniFile.h"
#include "db/logon/DB2DBLogonOption.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

TEST(BatchOptionsTest, ValidationNamesTheFirstMissingValue) {
  struct Case {
    const char* Session;
    const char* Log;
    const char* Batch;
    const char* Message;
  };
  // Each case fills one more name, so each shows that the first missing name is the one reported,
  // in the order session, log, batch. With all three set, Validate succeeds and the message is
  // empty.
  const Case cases[] = {
      {"", "a.log", "a.sh", "Please enter sessoin file name."},
      {"a.jif", "", "a.sh", "Please enter log file name."},
      {"a.jif", "a.log", "", "Please enter batch file name."},
      {"a.jif", "a.log", "a.sh", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    TBatchOptions options;
    options.SessionFile = c.Session;
    options.LogFile = c.Log;
    options.BatchFile = c.Batch;
    // *c.Message is '\0' only in the complete case, the one expected to validate.
    EXPECT_EQ(options.Validate(), *c.Message == '\0');
    EXPECT_EQ(options.ErrorMessage, c.Message);
  }
}

TEST(BatchOptionsTest, DestinationLogonThatFailsItsValidationPreventsTheFile) {
  // The three names are filled, so the failure can only come from this logon, and its message
  // becomes ErrorMessage.
  TSqliteDBLogonOption logon;  // no database file named
  TLogonBatchOptions options(nullptr, &logon);
  options.SessionFile = "a.jif";
  options.LogFile = "a.log";
  options.BatchFile = "a.sh";
  EXPECT_FALSE(options.Validate());
  EXPECT_EQ(options.ErrorMessage, "Please choose/enter Database File.");
}

TEST(BatchOptionsTest, DefaultNamesAndTheOneCommandLine) {
  // The defaults keep the session's folder and base name and swap the extension for .log and .sh.
  EXPECT_EQ(TBatchOptions::DefaultLogFileOf("/data/imports/orders.jif"),
            "/data/imports/orders.log");
  EXPECT_EQ(TBatchOptions::DefaultBatchFileOf("/data/imports/orders.jif"),
            "/data/imports/orders.sh");
  TBatchOptions options;
  // The constructor presets ExeName, so a caller need not set it.
  EXPECT_FALSE(options.ExeName.empty());
  options.ExeName = "/opt/lumbrix/lumbrix";
  options.SessionFile = "/data/imports/orders.jif";
  options.LogFile = "/data/imports/orders.log";
  // Two spaces follow the quoted program, and each value is wrapped in double quotes after its
  // key.
  EXPECT_EQ(options.GetCommandLine(),
            "\"/opt/lumbrix/lumbrix\"  session=\"/data/imports/orders.jif\" "
            "logfile=\"/data/imports/orders.log\"");
  // Characters the shell would still expand inside double quotes are escaped.
  options.SessionFile = "/data/$HOME/`x`/\"q\"\\.jif";
  // $HOME becomes \$HOME, `x` becomes \`x\`, each " becomes \", and the lone backslash is doubled.
  EXPECT_EQ(options.GetCommandLine(),
            "\"/opt/lumbrix/lumbrix\"  session=\"/data/\\$HOME/\\`x\\`/\\\"q\\\"\\\\.jif\" "
            "logfile=\"/data/imports/orders.log\"");
}

TEST(BatchOptionsTest, CreatesAnExecutableScriptAndStoresTheLogonInTheSession) {
  test::TempDir dir;
  const std::string session = dir.File("orders.jif");
  // The session already holds a Load section, which creating the batch file must leave in place.
  test::WriteWholeFile(session, "[Load]\nConvertType=JsonToTable\n");
  TSqliteDBLogonOption logon;
  logon.FDatabase = dir.File("demo.db");
  TLogonBatchOptions options(nullptr, &logon);
  options.ExeName = "/opt/lumbrix/lumbrix";
  options.SessionFile = session;
  options.LogFile = TBatchOptions::DefaultLogFileOf(session);
  options.BatchFile = TBatchOptions::DefaultBatchFileOf(session);
  ASSERT_TRUE(options.Validate());
  options.CreateBatchFile();
  // The script is a #!/bin/sh line followed by the command line and a newline.
  EXPECT_EQ(test::ReadWholeFile(options.BatchFile),
            "#!/bin/sh\n\"/opt/lumbrix/lumbrix\"  session=\"" + session + "\" logfile=\"" +
                dir.File("orders.log") + "\"\n");
  struct stat info {};
  ASSERT_EQ(::stat(options.BatchFile.c_str(), &info), 0);
  // The owner-execute bit must be set so the script can be run directly.
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  TIniFile ini(session);
  EXPECT_EQ(ini.ReadString("Load", "ConvertType", ""), "JsonToTable");
  // The Sqlite logon is saved as DBType and Database under TargetDB.
  EXPECT_EQ(ini.ReadString("TargetDB", "DBType", ""), "Sqlite");
  EXPECT_EQ(ini.ReadString("TargetDB", "Database", ""), dir.File("demo.db"));
}

TEST(BatchOptionsTest, DialogTextsMaskThePassword) {
  TDB2DBLogonOption db2;
  TNameValueList params;
  params.Add("db2_username", "ann");
  params.Add("db2_password", "s3cret");
  params.Add("db2_server", "SAMPLE");
  // The logon takes its values from db2_-prefixed parameters, the same names as on the command
  // line.
  db2.LoadFromParams(params);
  TLogonBatchOptions options(nullptr, &db2);
  EXPECT_EQ(options.GetDestKindText(), "DB2 (Target DB)");
  EXPECT_EQ(options.GetSourceKindText(), "");
  const std::string text = options.GetDestLogonText();
  // The password appears masked, and its clear text appears nowhere in the dialog text.
  EXPECT_NE(text.find("db2_password=\"******\""), std::string::npos) << text;
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  EXPECT_NE(text.find("db2_server=\"SAMPLE\""), std::string::npos);
  // With no source logon, both source texts are empty.
  EXPECT_EQ(options.GetSourceLogonText(), "");
}

TEST(BatchOptionsTest, CreatorPresetsTheDefaultNamesForTheDialog) {
  TSqliteDBLogonOption logon;
  // The creator is given a function that returns the logon, not the logon itself.
  TLogonBatchFileCreator creator(nullptr, [&logon] { return &logon; });
  std::string seen;
  TUserInterfaceGuard ui({.BatchFileDialog = [&](TLogonBatchOptions& options, const std::string&) {
    seen = options.LogFile + "|" + options.BatchFile + "|" + options.GetDestKindText();
  }});
  // A .jin session gets the same default .log and .sh names in its own folder before the dialog is
  // shown.
  creator.ShowDialog("/x/orders.jin");
  EXPECT_EQ(seen, "/x/orders.log|/x/orders.sh|Sqlite (Target DB)");
}

}  // namespace
}  // namespace lumbrix
