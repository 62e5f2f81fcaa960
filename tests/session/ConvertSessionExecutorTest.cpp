/*
 * Runs TConvertSessionExecutor over JSON sessions from TSessionTestEnv and checks what reaches the
 * writer and the two outputers. The constructor registers TRecordingDestOptions as the "Table"
 * destination options, so each session's writer is a TRecordingWriter whose counters and
 * Pending/Committed lists show whether BeforeWork and AfterWork ran and which rows they enclosed.
 * TLinesOutputer keeps every log line and TRecordingBatchOutputer keeps per-item statuses and row
 * counts. Run wires all three into the executor and then calls Execute. The tests cover a one-file
 * run, file sets where an item fails, the error limit, unparsable lines, an exception partway
 * through an item, and Stop.
 */
#include "session/ConvertSessionExecutor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "app/UserInterface.h"
#include "session/BatchOutputer.h"
#include "session/ConvertSession.h"
#include "session/Outputer.h"
#include "source/json/JsonSourceOptions.h"
#include "source/text/FolderChoiceOptions.h"
#include "support/SessionTestSupport.h"

namespace lumbrix {
namespace {

namespace fs = std::filesystem;
using test::TSessionTestEnv;

// Keeps rows written since BeforeWork apart from those its AfterWork committed, and fails
// SetValue for the value "bad".
class TRecordingWriter : public TDataWriter {
 public:
  explicit TRecordingWriter(std::vector<std::string> names) : FNames(std::move(names)) {}
  const std::vector<std::string>& GetFieldNames() override { return FNames; }
  std::string GetDescription() override { return "recording writer"; }
  // Clearing here means a row only counts as written once the AfterWork of the same work moves it
  // to Committed.
  void BeforeWork() override {
    ++BeforeWorkCount;
    Pending.clear();
  }
  void AfterWork() override {
    ++AfterWorkCount;
    // Rows written after a BeforeWork that never reaches AfterWork stay in Pending, so Committed
    // shows exactly what a finished work covered.
    Committed.insert(Committed.end(), Pending.begin(), Pending.end());
    Pending.clear();
  }
  void BeginRecord() override { FRecord.clear(); }
  void SetValue(int /*index*/, std::string_view value) override {
    ++SetValueCount;
    // The count is taken before the throw, so refused values are counted too. In the error-limit
    // test each row fails on its first value, which makes this count equal the number of rows
    // tried.
    if (value == "bad")
      throw std::runtime_error("value refused");
    FRecord.emplace_back(value);
  }
  // A record whose SetValue threw never reaches Write, so it appears in neither Pending nor
  // Committed.
  void Write() override { Pending.push_back(FRecord); }

  int BeforeWorkCount = 0;
  int AfterWorkCount = 0;
  int SetValueCount = 0;
  std::vector<std::vector<std::string>> Pending;
  std::vector<std::vector<std::string>> Committed;

 private:
  std::vector<std::string> FNames;
  std::vector<std::string> FRecord;
};

class TRecordingDestOptions : public test::TTestTableDestOptions {
 public:
  // Counts every writer creation, so a test can tell whether the items of a set shared one writer.
  void CreateDataWriter() override {
    ++WritersCreated;
    FDataWriter = std::make_unique<TRecordingWriter>(FFieldNames);
  }
  // A reference dynamic_cast throws std::bad_cast if the session's writer is not a
  // TRecordingWriter.
  TRecordingWriter& Writer() { return dynamic_cast<TRecordingWriter&>(*GetDataWriter()); }
};

class TLinesOutputer : public TLogConvertOutputer {
 public:
  void Output(std::string_view text) override { Lines.emplace_back(text); }
  bool Has(const std::string& line) const {
    return std::find(Lines.begin(), Lines.end(), line) != Lines.end();
  }
  std::vector<std::string> Lines;
};

class TRecordingBatchOutputer : public TBatchOutputer {
 public:
  void SetItemSource(std::string_view) override {}
  void SetItemStatus(std::string_view status) override { Statuses.emplace_back(status); }
  void SetItemRows(std::int64_t count) override { Rows.push_back(count); }
  void SetItemDest(std::string_view) override {}
  void StartBatch() override {}
  void SetItemCount(int) override {}
  void EndBatch(std::int64_t total) override { Total = total; }
  std::vector<std::string> Statuses;
  std::vector<std::int64_t> Rows;
  // -1 shows that EndBatch was never called.
  std::int64_t Total = -1;
};

class ConvertSessionExecutorTest : public ::testing::Test {
 protected:
  // Sessions made by Env after this mapping get the recording destination in place of the
  // registered table options.
  ConvertSessionExecutorTest() {
    TRttiUtil::RegisterClass<TRecordingDestOptions>();
    Env.Factory.RegisterDestPart("Table", "DestOptions", "RecordingDestOptions");
  }

  std::unique_ptr<TConvertSession> OneFileSession(const std::string& file) {
    auto session = Env.NewSession("JsonToTable");
    dynamic_cast<TJsonSourceOptions&>(session->SourceSetOptions().GetSourceOptions())
        .SetSourceFile(file);
    Dest(*session).SetFields({"ID", "NAME"});
    return session;
  }

  // The folder is scanned once, in Refresh. A file removed after that stays an item, and its
  // ConfigOne fails during the run.
  std::unique_ptr<TConvertSession> FolderSession(const std::vector<std::string>& files) {
    fs::create_directories(Env.Dir.Path() / "in");
    for (const std::string& name : files)
      test::WriteWholeFile(Env.Dir.File("in/" + name), "{\"id\":1,\"name\":\"x\"}\n");
    auto session = Env.NewSession("JsonSetToTable");
    auto& choice = dynamic_cast<TFolderChoiceOptions&>(
        dynamic_cast<TNItemSourceSetOptions&>(session->SourceSetOptions()).GetChoice());
    choice.FDataFolder = Env.Dir.File("in");
    choice.FFilter = "*.json";
    choice.Refresh();
    Dest(*session).SetFields({"ID", "NAME"});
    return session;
  }

  static TRecordingDestOptions& Dest(TConvertSession& session) {
    return dynamic_cast<TRecordingDestOptions&>(session.DestSetOptions().GetDestOptions());
  }

  // The executor is reused across runs within a test, so its links are set again before each
  // Execute.
  bool Run(TConvertSession& session) {
    Executor.SetSession(&session);
    Executor.SetOutputer(&Out);
    Executor.SetBatchOutputer(&Batch);
    return Executor.Execute();
  }

  TSessionTestEnv Env;
  TConvertSessionExecutor Executor;
  TLinesOutputer Out;
  TRecordingBatchOutputer Batch;
};

TEST_F(ConvertSessionExecutorTest, OneFileRunWritesAndCommitsEveryRowWithoutSetSummary) {
  auto session = OneFileSession(Env.WriteJsonLines("orders.json", 3));
  ASSERT_TRUE(Run(*session));
  TRecordingWriter& writer = Dest(*session).Writer();
  EXPECT_EQ(writer.BeforeWorkCount, 1);
  EXPECT_EQ(writer.AfterWorkCount, 1);
  ASSERT_EQ(writer.Committed.size(), 3u);
  EXPECT_EQ(writer.Committed[2], (std::vector<std::string>{"3", "n3"}));
  EXPECT_EQ(Out.Lines.front(), "Start Convert");
  EXPECT_TRUE(Out.Has("Total Convert Records: 3"));
  EXPECT_EQ(Out.Lines.back(), "End Convert");
  // The "Total N files" summary is expected only for file sets.
  EXPECT_FALSE(Out.Has("Total 1 files"));
  EXPECT_EQ(Batch.Statuses, std::vector<std::string>{"Success"});
  EXPECT_EQ(Executor.SucceededCount(), 1);
  EXPECT_EQ(Executor.Converter().GetStatus().TotalRows, 3);
}

TEST_F(ConvertSessionExecutorTest, SetWithSecondItemFailingInConfigOneSummarisesAndGoesOn) {
  auto session = FolderSession({"a.json", "b.json", "c.json"});
  fs::remove(Env.Dir.File("in/b.json"));  // gone after the scan: its ConfigOne fails
  ASSERT_TRUE(Run(*session));
  TRecordingWriter& writer = Dest(*session).Writer();
  // For the whole set the writer is prepared once and committed once, even though one item fails.
  EXPECT_EQ(writer.BeforeWorkCount, 1);
  EXPECT_EQ(writer.AfterWorkCount, 1);
  EXPECT_EQ(writer.Committed.size(), 2u);
  // The last six lines are the set summary. "Converted" counts all three items, including the
  // failed one, whose path is listed last.
  const std::vector<std::string> tail(Out.Lines.end() - 6, Out.Lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Total 3 files", "Converted 3 files",
                                            "Succeeded 2 files", "Failed (partly) 1 files",
                                            "Failed (partly) files:", Env.Dir.File("in/b.json")}));
  EXPECT_TRUE(Out.Has("ConvertSessionExecutor.Convert ConvertSession.ConfigOne(1) Exception"));
  EXPECT_EQ(Batch.Statuses, (std::vector<std::string>{"Success", "Failed", "Success"}));
}

TEST_F(ConvertSessionExecutorTest, SetWhoseFirstItemFailsStillPreparesTheWriter) {
  auto session = FolderSession({"a.json", "b.json"});
  fs::remove(Env.Dir.File("in/a.json"));
  ASSERT_TRUE(Run(*session));
  TRecordingWriter& writer = Dest(*session).Writer();
  // BeforeWork still runs once when the first item fails, and the second file's row is committed.
  EXPECT_EQ(writer.BeforeWorkCount, 1);
  EXPECT_EQ(writer.AfterWorkCount, 1);
  EXPECT_EQ(writer.Committed.size(), 1u);
}

// Each of the 80 rows has "bad" as its first value, so each row fails at SetValue. With 50
// allowed, the 51st error ends the item. With 0, all 80 rows are tried and no limit message
// appears.
TEST_F(ConvertSessionExecutorTest, ErrorLimitStopsAfterOneMoreThanAllowed) {
  std::string text;
  for (int i = 0; i < 80; ++i)
    text += "{\"id\":\"bad\",\"name\":\"x\"}\n";
  const std::string file = Env.Dir.File("bad.json");
  test::WriteWholeFile(file, text);
  struct Case {
    int Allowed;
    int Attempted;
  };
  for (const Case c : {Case{50, 51}, Case{0, 80}}) {
    SCOPED_TRACE(c.Allowed);
    auto session = OneFileSession(file);
    session->MiscOptions().ErrorsToAllow = c.Allowed;
    Batch.Statuses.clear();
    Out.Lines.clear();
    ASSERT_TRUE(Run(*session));
    EXPECT_EQ(Dest(*session).Writer().SetValueCount, c.Attempted);
    EXPECT_EQ(Batch.Statuses, std::vector<std::string>{"Partly"});
    EXPECT_EQ(Out.Has("Maxinum error count (50) exceeded. "), c.Allowed == 50);
    EXPECT_EQ(Executor.FailedCount(), 1);
  }
  EXPECT_TRUE(fs::exists(Env.Dir.File("bad_bad.txt")));
}

TEST_F(ConvertSessionExecutorTest, UnparsableLinesAreRowErrorsAndTheRestIsRead) {
  const std::string file = Env.Dir.File("lines.json");
  test::WriteWholeFile(
      file,
      "{\"id\":1,\"name\":\"a\"}\n{\"id\":2,\"name\":\"b\"}\n"
      "{\"id\":3,\"name\":oops}\n{\"id\":4,\"name\":\"d\"}\n{\"id\":5,\"name\":\"e\"}\n");
  auto session = OneFileSession(file);
  ASSERT_TRUE(Run(*session));
  TRecordingWriter& writer = Dest(*session).Writer();
  ASSERT_EQ(writer.Committed.size(), 4u);
  // The unparsable third line is skipped, so the third committed row holds id 4.
  EXPECT_EQ(writer.Committed[2][0], "4");
  const TConvertStatus& status = Executor.Converter().GetStatus();
  EXPECT_EQ(status.ErrorCount, 1);
  EXPECT_EQ(status.ConvertedRows, 4);
  bool logged = false;
  for (const std::string& line : Out.Lines)
    logged = logged || line.rfind("Can not parse JSON on line 3\r\n", 0) == 0;
  EXPECT_TRUE(logged);
  EXPECT_TRUE(Out.Has("Total Convert Records: 4"));
  const std::string bad = test::ReadWholeFile(Env.Dir.File("lines_bad.txt"));
  EXPECT_NE(bad.find("\"{\"\"id\"\":3,\"\"name\"\":oops}\""), std::string::npos) << bad;
  EXPECT_EQ(Batch.Statuses, std::vector<std::string>{"Partly"});
}

TEST_F(ConvertSessionExecutorTest, ItemFailingAfterRowsCommitsThemAndReportsTheCount) {
  auto session = OneFileSession(Env.WriteJsonLines("orders.json", 5));
  // Every ProcessMessages call throws. The test expects one row committed before the failure, and
  // it still expects that row counted in the log and batch outputers.
  TUserInterfaceGuard ui({.ProcessMessages = [] { throw std::runtime_error("connection lost"); }});
  ASSERT_TRUE(Run(*session));
  TRecordingWriter& writer = Dest(*session).Writer();
  EXPECT_EQ(writer.AfterWorkCount, 1);
  EXPECT_EQ(writer.Committed.size(), 1u);
  EXPECT_TRUE(Out.Has("Convert Failed"));
  EXPECT_TRUE(Out.Has("connection lost"));
  EXPECT_TRUE(Out.Has("Total Convert Records: 1"));
  bool itemLine = false;
  for (const std::string& line : Out.Lines)
    itemLine = itemLine || line.rfind("1 records    Elapsed: ", 0) == 0;
  EXPECT_TRUE(itemLine);
  EXPECT_EQ(Batch.Statuses, std::vector<std::string>{"Failed"});
  EXPECT_EQ(Batch.Rows, std::vector<std::int64_t>{1});
}

TEST_F(ConvertSessionExecutorTest, StopEndsTheSetAndCommitsAndTheExecutorRunsAgain) {
  auto session = FolderSession({"a.json", "b.json", "c.json"});
  {
    // Stop is requested from the first ProcessMessages call. The set ends with one row, AfterWork
    // still commits it, and only one item status is reported.
    TUserInterfaceGuard ui({.ProcessMessages = [this] { Executor.Stop(); }});
    ASSERT_TRUE(Run(*session));
    TRecordingWriter& writer = Dest(*session).Writer();
    EXPECT_EQ(writer.Committed.size(), 1u);  // the work of the set is not left open
    EXPECT_EQ(writer.AfterWorkCount, 1);
    EXPECT_EQ(Batch.Statuses, std::vector<std::string>{"Partly"});
    EXPECT_TRUE(Out.Has("Stopped"));
  }

  // The second run on the same executor and session converts all three items, so the stop request
  // does not carry over.
  Batch.Statuses.clear();
  ASSERT_TRUE(Run(*session));
  EXPECT_EQ(Batch.Statuses, (std::vector<std::string>{"Success", "Success", "Success"}));
}

}  // namespace
}  // namespace lumbrix
