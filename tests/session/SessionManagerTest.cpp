/*
 * Tests the session manager's save question and save-dialog loop, the save/load agent that moves
 * page contents into and out of a session, and the workspace file list. A scripted prompt stands
 * in for the user interface through TUserInterfaceGuard: it answers yes/no from a flag and the
 * save dialog from a queue of choices, and it records every question, message, request and batch
 * file. The fixture builds a JsonToTable session whose source is a two-line JSON file and whose
 * destination table is ORDERS, so it starts changed and not blank.
 */
#include "session/SessionManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "app/UserInterface.h"
#include "base/UserFolders.h"
#include "session/Workspace.h"
#include "source/json/JsonSourceOptions.h"
#include "support/SessionTestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::TSessionTestEnv;

// Answers from a script and records what was asked.
class TScriptedPrompt : public TSessionPrompt {
 public:
  bool AskYesNo(const std::string& message) override {
    Questions.push_back(message);
    return Yes;
  }
  void ShowMessage(const std::string& message) override { Messages.push_back(message); }
  TSessionSaveChoice AskSaveFileName(const TSessionSaveRequest& request,
                                     std::string& fileName) override {
    Requests.push_back(request);
    // An empty queue answers Cancel, so the dialog loop ends once the script has no answers left.
    if (Answers.empty())
      return TSessionSaveChoice::Cancel;
    auto [choice, name] = Answers.front();
    Answers.pop_front();
    fileName = name;
    return choice;
  }
  void MakeBatchFile(const std::string& sessionFileName) override {
    BatchFiles.push_back(sessionFileName);
  }

  bool Yes = true;
  std::deque<std::pair<TSessionSaveChoice, std::string>> Answers;
  std::vector<std::string> Questions, Messages, BatchFiles;
  std::vector<TSessionSaveRequest> Requests;
};

// Page mapper double that counts copies in each direction; Fail makes CopyToSession throw after
// counting, and Valid is the answer ValidatePages gives.
class TScriptedPages : public TSessionFormMapper {
 public:
  void CopyToSession() override {
    ++ToSession;
    if (Fail)
      throw ELumbrixError("page error");
  }
  void CopyFromSession() override { ++FromSession; }
  bool ValidatePages() override { return Valid; }

  int ToSession = 0, FromSession = 0;
  bool Valid = true, Fail = false;
};

class SessionManagerTest : public ::testing::Test {
 protected:
  SessionManagerTest() {
    Session = Env.NewSession("JsonToTable");
    dynamic_cast<TJsonSourceOptions&>(Session->SourceSetOptions().GetSourceOptions())
        .SetSourceFile(Env.WriteJsonLines("orders.json", 2));
    TSessionTestEnv::Dest(*Session).DestTable = "ORDERS";
  }

  TSessionTestEnv Env;
  std::unique_ptr<TConvertSession> Session;
  TScriptedPrompt Prompt;
  // Installs Prompt as the session prompt for the life of the test; it is declared after Prompt,
  // so it is built after Prompt and destroyed before it.
  TUserInterfaceGuard Ui{{.SessionPrompt = &Prompt}};
  TSessionManager Manager;
};

TEST_F(SessionManagerTest, ConfirmSaveAsksOnlyForChangedSessions) {
  // The question shows the source and the destination joined by CRLF.
  const std::string display = "From : " + Env.Dir.File("orders.json") + "\r\nTo : ORDERS";
  EXPECT_TRUE(Manager.ConfirmSave(*Session));
  ASSERT_EQ(Prompt.Questions.size(), 1u);
  EXPECT_EQ(Prompt.Questions[0], "Save changed session now?\r\n" + display);
  Prompt.Yes = false;
  // A "No" answer makes ConfirmSave return false.
  EXPECT_FALSE(Manager.ConfirmSave(*Session));

  // A blank session is never offered for saving.
  auto blank = Env.NewSession("JsonToTable");
  EXPECT_TRUE(blank->IsBlank());
  Prompt.Yes = true;
  // Even with Yes set, a blank session gives false.
  EXPECT_FALSE(Manager.ConfirmSave(*blank));

  // Saved and unchanged: no question.
  Session->SaveToFile(Env.Dir.File("s.jif"));
  Prompt.Questions.clear();
  EXPECT_FALSE(Manager.ConfirmSave(*Session));
  EXPECT_TRUE(Prompt.Questions.empty());
}

TEST_F(SessionManagerTest, SaveDialogValidatesTheName) {
  // The blank name shows "Please choose/enter Sessoin file." and reopens the dialog, and the path
  // in a missing folder shows the system's reason. The bare name "my session" is then placed under
  // Documents/Lumbrix with the space turned into an underscore and the default extension "jif"
  // added, and the batch choice asks for a batch file for that saved path.
  Prompt.Answers = {{TSessionSaveChoice::Ok, "   "},
                    {TSessionSaveChoice::Ok, Env.Dir.File("missing/x.jif")},
                    {TSessionSaveChoice::SaveAndMakeBatchFile, "my session"}};
  EXPECT_TRUE(Manager.SaveSession(*Session));

  const std::string saved = GetDocumentsFolder() + "/Lumbrix/my_session.jif";
  EXPECT_EQ(Session->FileName(), saved);
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_EQ(Prompt.BatchFiles, std::vector<std::string>{saved});
  ASSERT_EQ(Prompt.Messages.size(), 2u);
  EXPECT_EQ(Prompt.Messages[0], "Please choose/enter Sessoin file.");
  EXPECT_EQ(Prompt.Messages[1], "Can not create Session file \"" + Env.Dir.File("missing/x.jif") +
                                    "\": No such file or directory, please select another file.");
  ASSERT_FALSE(Prompt.Requests.empty());
  const TSessionSaveRequest& first = Prompt.Requests[0];
  // The first request describes the session on one line, with two spaces between its From and To
  // parts, and carries the filter and extension of the 1-to-1 kind.
  EXPECT_EQ(first.Description,
            "Save Session (From : " + Env.Dir.File("orders.json") + "  To : ORDERS)");
  EXPECT_EQ(first.Filter, "1 To 1 Json Import Session (*.jif)|*.jif");
  EXPECT_EQ(first.DefaultExt, "jif");

  // Cancel writes nothing; the file of the earlier save still exists.
  Prompt.Answers = {{TSessionSaveChoice::Cancel, Env.Dir.File("other.jif")}};
  Prompt.BatchFiles.clear();
  // Cancel still returns true, but nothing is written and no batch file is made.
  EXPECT_TRUE(Manager.SaveSession(*Session));
  EXPECT_FALSE(fs::exists(Env.Dir.File("other.jif")));
  EXPECT_TRUE(Prompt.BatchFiles.empty());
}

TEST_F(SessionManagerTest, AgentSavesLoadsAndSwallowsErrors) {
  TScriptedPages pages;
  TConvertSessionSaveLoadAgent agent(*Session, pages, Manager);

  // Changed, confirmed, valid: saved through the dialog.
  Prompt.Answers = {{TSessionSaveChoice::Ok, Env.Dir.File("agent.jif")}};
  // SaveIfChanged copies the pages into the session once, asks the Yes/No question, runs the
  // dialog and saves; the save clears the modified flag.
  EXPECT_TRUE(agent.SaveIfChanged());
  EXPECT_EQ(pages.ToSession, 1);
  EXPECT_TRUE(fs::exists(Env.Dir.File("agent.jif")));
  EXPECT_FALSE(Session->IsModified());

  // Invalid pages keep the wizard open.
  TSessionTestEnv::Dest(*Session).DestTable = "OTHER";
  pages.Valid = false;
  // With invalid pages both calls return false, which keeps the wizard open.
  EXPECT_FALSE(agent.SaveIfChanged());
  EXPECT_FALSE(agent.SaveNow());
  // The user does not want to save: the wizard closes.
  Prompt.Yes = false;
  EXPECT_TRUE(agent.SaveIfChanged());
  // Errors on the way are swallowed.
  pages.Fail = true;
  // The exception from CopyToSession is caught, and the call returns true as if the wizard could
  // close.
  EXPECT_TRUE(agent.SaveIfChanged());

  pages.Fail = false;
  pages.Valid = true;
  Prompt.Answers = {{TSessionSaveChoice::Ok, Env.Dir.File("agent.jif")}};
  EXPECT_TRUE(agent.SaveNow());
  // Saving again over agent.jif leaves a .bak copy of the earlier file.
  EXPECT_TRUE(fs::exists(Env.Dir.File("agent.jif.bak")));

  auto other = Env.NewSession("JsonToTable");
  TConvertSessionSaveLoadAgent loader(*other, pages, Manager);
  // Loading copies the session into the pages once, and the loaded session compares equal to the
  // saved one.
  loader.LoadSessionFile(Env.Dir.File("agent.jif"));
  EXPECT_EQ(pages.FromSession, 1);
  EXPECT_TRUE(other->SameAs(*Session));
}

TEST(Workspace, OneFileNamePerLine) {
  test::TempDir dir;
  const std::string file = dir.File("w.xtw");
  // Writing drops empty names and ends each name with LF; reading accepts CRLF, keeps empty lines
  // and takes a last line that has no line ending; a missing file throws EInOutError.
  TWorkspace::WriteFileNames(file, {"/a/one.jif", "", "/b/two.jin"});
  EXPECT_EQ(test::ReadWholeFile(file), "/a/one.jif\n/b/two.jin\n");
  test::WriteWholeFile(file, "/a/one.jif\r\n\r\n/b/two.jin");
  EXPECT_EQ(TWorkspace::ReadFileNames(file),
            (std::vector<std::string>{"/a/one.jif", "", "/b/two.jin"}));
  EXPECT_THROW(TWorkspace::ReadFileNames(dir.File("none.xtw")), EInOutError);
}

}  // namespace
}  // namespace lumbrix
