/*
 * Checks that a whole JSON document read by streaming gives the same columns, row count and rows
 * as the parsed path. It also covers row errors, cut documents and deferred row counts.
 * SetWholeDocumentStreamThreshold picks the path: with 0 these small files are streamed, with 64
 * MiB they are parsed. The threshold and TSourceCaches are process-wide, so the fixture resets the
 * caches around each test and restores the threshold afterwards. ReadAll opens a TJsonReader,
 * records each row or row error, and closes it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "base/SafeFile.h"
#include "source/SourceCaches.h"
#include "source/json/JsonArrayStream.h"
#include "source/json/JsonReader.h"
#include "source/json/JsonStreamCursor.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::TempDir;
using test::WriteWholeFile;

using TRows = std::vector<std::vector<std::string>>;

// 64 << 20 = 67,108,864 bytes, the threshold restored after each test.
constexpr std::int64_t kDefaultThreshold = std::int64_t(64) << 20;

struct TRead {
  std::vector<std::string> Columns;
  std::int64_t RowCount = 0;
  TRows Rows;
  // "row N: first line of the message" for each row that did not parse.
  std::vector<std::string> RowErrors;
};

// Every row as the executor reads it, row errors stepped over.
TRead ReadAll(const std::string& file, const std::string& dataItem, int sublevel) {
  TRead read;
  TJsonReader reader;
  reader.SetFileName(file);
  reader.SetDataItem(dataItem);
  reader.SetSublevel(sublevel);
  reader.Open();
  for (int i = 0; i < reader.ColumnCount(); ++i) {
    read.Columns.emplace_back(reader.ColumnName(i));
  }
  read.RowCount = reader.RowCount();
  // Only EJsonRecordParseError is caught and recorded, with the row number, the error's line and
  // the failed text; any other error leaves ReadAll.
  const auto step = [&](auto action) {
    try {
      action();
    } catch (const EJsonRecordParseError& e) {
      read.RowErrors.push_back("row " + std::to_string(reader.GetRowNo()) + " line " +
                               std::to_string(e.LineNo()) + ": " + reader.FailedRecordText());
    }
  };
  if (reader.RowCount() > 0) {
    // Row indexes start at 1, and an empty result skips positioning.
    step([&] { reader.GotoIndex(1); });
  }
  while (reader.HasNext() && reader.GetRowNo() <= reader.RowCount()) {
    // A row whose record failed was already recorded by step, so it adds no values.
    if (!reader.RecordFailed()) {
      std::vector<std::string>& row = read.Rows.emplace_back();
      for (int i = 0; i < reader.ColumnCount(); ++i) {
        row.emplace_back(reader.FilteredValue(i));
      }
    }
    step([&] { reader.Next(); });
  }
  reader.Close();
  return read;
}

class JsonStreamedDocumentTest : public ::testing::Test {
 protected:
  // Kept counts and other cached results live in TSourceCaches. Resetting before and after keeps
  // them from leaking between tests.
  void SetUp() override { TSourceCaches::Process().Reset(); }
  void TearDown() override {
    SetWholeDocumentStreamThreshold(kDefaultThreshold);
    TSourceCaches::Process().Reset();
  }
  std::string Write(const std::string& name, const std::string& content) {
    const std::string file = FDir.File(name);
    WriteWholeFile(file, content);
    return file;
  }
  TempDir FDir;
};

TEST_F(JsonStreamedDocumentTest, StreamedRowsEqualParsedRows) {
  std::string fifteen = "[";
  for (int i = 0; i < 15; ++i) {
    // A member first met after the column sample has no column; repeated names keep the last.
    fifteen += (i ? ",\n" : "") + std::string("{\"id\":") + std::to_string(i) +
               (i == 12 ? ",\"late\":1" : "") + ",\"v\":\"x\",\"v\":\"" + std::to_string(i) + "\"}";
  }
  fifteen += "]";
  const std::string groups =
      "{\"meta\":{\"x\":[1,{\"y\":\"]\"}]},\"groups\":[{\"items\":[{\"a\":1}]},"
      "{\"items\":[{\"a\":2,\"b\":{\"c\":\"q\\\"}\"}},{\"a\":3,\"b\":[{\"c\":4}]}]}]}";
  // Comments holding brackets, a NaN value and a trailing comma before "]" check that streaming is
  // as lenient as parsing.
  const std::string lenient = "[ /* [ */ {\"v\":NaN, \"w\":1}, // ]\n {\"v\":\"s\",\"w\":true},\n]";
  struct TCase {
    std::string Document;
    std::string DataItem;
    int Sublevel;
  };
  const std::vector<TCase> cases = {
      {groups, "{}|groups^1|items", 1},
      {groups, "{}|groups^1|items", 2},
      {groups, "{}|groups", 3},
      {groups, "{}|groups|1|items", 2},
      {groups, "{}|groups^5|items", 1},
      {lenient, "[]", 1},
      {lenient, "", 1},
      {fifteen, "[]", 1},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.DataItem + " sublevel " + std::to_string(c.Sublevel));
    const std::string file = Write("doc" + std::to_string(n++) + ".json", c.Document);
    SetWholeDocumentStreamThreshold(kDefaultThreshold);
    const TRead parsed = ReadAll(file, c.DataItem, c.Sublevel);
    SetWholeDocumentStreamThreshold(0);
    const TRead streamed = ReadAll(file, c.DataItem, c.Sublevel);
    EXPECT_EQ(streamed.Columns, parsed.Columns);
    EXPECT_EQ(streamed.RowCount, parsed.RowCount);
    EXPECT_EQ(streamed.Rows, parsed.Rows);
    // Both readers yielding nothing would also compare equal, so rows are required.
    EXPECT_FALSE(streamed.Rows.empty());
  }
}

TEST_F(JsonStreamedDocumentTest, AnElementThatDoesNotParseIsOneRowError) {
  SetWholeDocumentStreamThreshold(0);
  const TRead read =
      ReadAll(Write("bad.json", "{\"data\":[\n{\"a\":1},\n{\"a\":2,},\n{\"a\":3}]}"), "{}|data", 1);
  EXPECT_EQ(read.RowCount, 3);
  EXPECT_EQ(read.Rows, (TRows{{"1"}, {"3"}}));
  // The error names the row, the file line, and the element's own text.
  EXPECT_EQ(read.RowErrors, (std::vector<std::string>{"row 2 line 3: {\"a\":2,}"}));
}

TEST_F(JsonStreamedDocumentTest, ACutDocumentFailsAfterItsCompleteRows) {
  SetWholeDocumentStreamThreshold(0);
  const std::string file = Write("cut.json", "[{\"a\":1},\n{\"a\":2},\n{\"a\":\"th");
  TJsonReader reader;
  reader.SetFileName(file);
  reader.SetDataItem("[]");
  reader.Open();
  // The cut element counts as a row, so that reading reaches the fault.
  EXPECT_EQ(reader.RowCount(), 3);
  reader.GotoIndex(1);
  EXPECT_EQ(reader.FilteredValue(0), "1");
  reader.Next();
  EXPECT_EQ(reader.FilteredValue(0), "2");
  // The row-error handler comes first, so a row error fails the test instead of passing as a
  // general error.
  try {
    reader.Next();
    FAIL() << "no error";
  } catch (const EJsonRecordParseError& e) {
    FAIL() << "a row error: " << e.what();
  } catch (const ELumbrixError& e) {
    const std::string message = e.what();
    // The message names the file and the line where the document breaks off.
    EXPECT_NE(message.find("cut.json\" on line 3"), std::string::npos) << message;
  }
}

TEST_F(JsonStreamedDocumentTest, ADeferredRowCountIsALowerBoundUntilACountIsKept) {
  SetWholeDocumentStreamThreshold(0);
  std::string elements;
  for (int i = 0; i < 25; ++i) {
    elements += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + "}";
  }
  const std::string file = Write("doc.json", "{\"meta\":{},\"data\":[" + elements + "]}");
  const std::string small = Write("small.json", "{\"data\":[{\"id\":1},{\"id\":2}]}");
  const auto open = [](const std::string& name) {
    auto reader = std::make_unique<TJsonReader>();
    reader->SetFileName(name);
    reader->SetDataItem("{}|data");
    reader->SetColumnSampleRecords(10);
    reader->SetDeferRowCount(true);
    reader->Open();
    return reader;
  };
  // Counted only as far as the first elements read, which the preview needs.
  std::unique_ptr<TJsonReader> reader = open(file);
  EXPECT_TRUE(reader->RowCountDeferred());
  // Only the ten sample elements have been counted, so RowCount is a lower bound of 10.
  EXPECT_EQ(reader->RowCount(), 10);
  EXPECT_EQ(reader->ColumnValue(0), "0");
  // An array that ends among them is counted.
  EXPECT_FALSE(open(small)->RowCountDeferred());
  EXPECT_EQ(open(small)->RowCount(), 2);

  // The pass another thread makes, cancelled (seen at the next read of the file, so the
  // array runs past the first) or to the end; its count, kept, is the count.
  std::string many = "{\"data\":[";
  for (int i = 0; i < 200000; ++i) {
    many += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + "}";
  }
  // With cancel already set, the pass stops with EStopped; the array has 200000 elements, so the
  // stop is reached before the array ends.
  std::atomic<bool> cancel = true;
  EXPECT_THROW(TJsonArrayStream::CountPass(Write("many.json", many + "]}"), "{}|data", &cancel),
               TJsonStreamCursor::EStopped);
  // The stamp is taken before counting, so the kept count is tied to the file as it was counted.
  const TFileStamp stamp = GetFileStamp(file);
  cancel = false;
  const std::int64_t count = TJsonArrayStream::CountPass(file, "{}|data", &cancel);
  EXPECT_EQ(count, 25);
  // The kept count replaces the deferred one at the next open.
  TJsonArrayStream::KeepCount(file, "{}|data", count, stamp);
  reader = open(file);
  EXPECT_FALSE(reader->RowCountDeferred());
  EXPECT_EQ(reader->RowCount(), 25);
  // A count of the file as it was is not the count of the file as it is.
  WriteWholeFile(file, "{\"data\":[" + elements + "," + elements + "]}");
  // Rewriting the file changes its stamp, so the kept count no longer applies and the count is
  // deferred again.
  EXPECT_TRUE(open(file)->RowCountDeferred());
}

}  // namespace
}  // namespace lumbrix
