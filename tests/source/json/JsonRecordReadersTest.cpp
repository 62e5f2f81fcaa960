/*
 * Tests the JSON format detector and its three record readers: one object per line, objects over
 * several lines, and one whole document. Most cases write content into a TempDir or use a fixture.
 * They ask the process-wide detector from TSourceCaches for a root marker and a reader, then check
 * which reader class came back, its record count, its record texts and its line numbers. Each
 * record's text is parsed on its own, so a broken record raises EdwsJSONParseError for that record
 * alone. Problems with the file as a whole, such as more JSON after a document or a file that
 * shrinks while read, raise ELumbrixError with exact messages.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/StrUtils.h"
#include "source/SourceCaches.h"
#include "source/json/JsonErrors.h"
#include "source/json/JsonParser.h"
#include "source/json/MultipleLineJsonObjectReader.h"
#include "source/json/OneLineJsonObjectReader.h"
#include "source/json/WholeJsonObjectReader.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

using test::FixturePath;
using test::TempDir;
using test::WriteWholeFile;

// The three reader classes the detector can hand back, told apart by LayoutOf.
enum class TLayout { OneLine, MultiLine, Whole };

// Maps a reader to its layout by dynamic_cast; anything that is neither the one-line nor the
// multi-line class is reported as Whole.
TLayout LayoutOf(const TJsonObjectReader& reader) {
  if (dynamic_cast<const TOneLineJsonObjectReader*>(&reader)) {
    return TLayout::OneLine;
  }
  if (dynamic_cast<const TMultipleLineJsonObjectReader*>(&reader)) {
    return TLayout::MultiLine;
  }
  return TLayout::Whole;
}

// Reads every record from the first and returns the texts.
std::vector<std::string> AllRecords(TJsonObjectReader& reader) {
  std::vector<std::string> texts;
  // A new reader already holds its first record (ReadCount is 1), and GotoRecord may have moved
  // it. Reset rewinds, so the first ReadNext in the loop yields record 0 and the result holds
  // every record exactly once.
  reader.Reset();
  while (reader.HasNextRecord()) {
    reader.ReadNext();
    texts.push_back(reader.RecordText());
  }
  return texts;
}

// Prefixes the little-endian byte-order mark and follows each input byte with a zero byte, so "{"
// becomes "{\0". Each byte becomes one 16-bit unit, so the input is meant to be ASCII.
std::string Utf16LE(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// One detector case: the file content, the reader layout expected, the GetRootMarker result ("[]"
// or "{}") and the RecordCount expected.
struct TLayoutCase {
  const char* Name;
  std::string Content;
  TLayout Layout;
  std::string RootMarker;
  std::int64_t Records;
};

TEST(JsonFormatDetectorTest, TellsTheLayoutsApart) {
  // Root marker and layout vary independently: TopLevelArray is Whole with "[]", and Empty is
  // OneLine with "{}" and no records. A single object line, even followed by a blank line, is
  // Whole. Two or more object lines are OneLine even when one is broken or ends in a comma.
  const std::vector<TLayoutCase> cases = {
      {"ThreeObjectLines", "{\"a\":1}\n{\"a\":2}\n{\"a\":3}\n", TLayout::OneLine, "[]", 3},
      {"OneObjectLine", "{\"a\":1}\n", TLayout::Whole, "{}", 1},
      {"OneObjectLineThenBlank", "{\"a\":1}\n\n", TLayout::Whole, "{}", 1},
      {"ObjectLinesWithBlankLines", "{\"a\":1}\n\n{\"a\":2},\n\n", TLayout::OneLine, "[]", 2},
      {"CommentThenObjectLines", "# head\n// note\n{\"a\":1}\r\n{\"a\":2}\r\n", TLayout::OneLine,
       "[]", 2},
      {"Utf16ObjectLines", Utf16LE("{\"a\":1}\r\n{\"a\":2}\r\n"), TLayout::OneLine, "[]", 2},
      {"MultiLine", "{\n \"a\": 1\n}\n{\n \"a\": 2\n}\n", TLayout::MultiLine, "[]", 2},
      {"MultiLineCommentsBetween", "# x\n{\n \"a\": 1\n},\n\n// y\n{\n \"a\": 2\n}\n",
       TLayout::MultiLine, "[]", 2},
      {"IndentedBracesAreNotRecords", "{\n \"a\": [\n  {\n  },\n  {\n  }\n ]\n}\n", TLayout::Whole,
       "{}", 1},
      {"PrettySingleObject", "{\n \"a\": 1\n}\n", TLayout::Whole, "{}", 1},
      {"TopLevelArray", "[{\"a\":1},\n{\"a\":2}]\n", TLayout::Whole, "[]", 1},
      {"Empty", "", TLayout::OneLine, "{}", 0},
      // Whole documents whose first lines look like records at their ends.
      {"DocumentHeadLikeARecord", "{\"meta\":{\"v\":1},\n\"data\":[\n{\"a\":1},\n{\"a\":2}\n]}\n",
       TLayout::Whole, "{}", 1},
      {"DocumentRecordsRunOnFromTheHead",
       "{\"meta\":{\"v\":1},\"data\":[{\"a\":1},\n{\"a\":2},\n{\"a\":3},\n{\"a\":4},\n{\"a\":5}]}"
       "\n",
       TLayout::Whole, "{}", 1},
      {"UnindentedNestedDocument", "{\n\"a\": [\n{\n\"x\": 1\n},\n{\n\"x\": 2\n}\n]\n}\n",
       TLayout::Whole, "{}", 1},
      {"BrokenSecondRecord", "{\"a\":1}\n{\"a\":{\"b\":1}\n{\"a\":3}\n", TLayout::OneLine, "[]", 3},
      {"BracesInStrings", "{\"a\":\"}{\"}\n{\"a\":\"\\\"}\",\"b\":[1]}\n", TLayout::OneLine, "[]",
       2},
      {"MultiLineNested", "{\n\"a\": {\n\"b\": \"}\"\n},\n\"c\": 1\n}\n{\n\"a\": {\n}\n}\n",
       TLayout::MultiLine, "[]", 2},
  };
  TempDir dir;
  TJsonFormatDetector& detector = TSourceCaches::Process().FormatDetector();
  // Each case writes its own file, named after the case, so the detector never sees the content of
  // a previous case under the same name.
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = dir.File(std::string(c.Name) + ".json");
    WriteWholeFile(file, c.Content);
    EXPECT_EQ(detector.GetRootMarker(file), c.RootMarker);
    const auto reader = detector.CreateObjectReader(file);
    EXPECT_EQ(LayoutOf(*reader), c.Layout);
    EXPECT_EQ(reader->RecordCount(), c.Records);
    // Only the Whole layout is single-record; the empty file counts as multi-record with zero
    // records.
    EXPECT_EQ(reader->IsMultiRecord(), c.Layout != TLayout::Whole);
  }
  // A missing file throws EInOutError instead of yielding a marker.
  EXPECT_THROW(detector.GetRootMarker(dir.File("missing.json")), EInOutError);
}

TEST(JsonFormatDetectorTest, ReadsOnlyTheHeadOfABigFile) {
  TempDir dir;
  TJsonFormatDetector& detector = TSourceCaches::Process().FormatDetector();
  // 48 * 1024 * 1024 = 50,331,648 bytes, far above the 64 KiB and HeadBytes limits checked below.
  const std::int64_t size = 48 * 1024 * 1024;

  const std::string lines = dir.File("lines.json");
  std::string content;
  // Each line is about 97 bytes plus the digits of i, so roughly half a million lines are needed
  // to pass size.
  for (int i = 0; content.size() < std::size_t(size); ++i) {
    content += "{\"id\":" + std::to_string(i) + ",\"pad\":\"" + std::string(80, 'p') + "\"}\n";
  }
  WriteWholeFile(lines, content);
  EXPECT_TRUE(detector.IsOneLineFormat(lines));
  // LastBytesRead reports the bytes read by the latest detector call, so each check is made right
  // after the call it measures.
  EXPECT_LE(detector.LastBytesRead(), 64 * 1024);
  EXPECT_FALSE(detector.IsMultiLineFormat(lines));
  EXPECT_LE(detector.LastBytesRead(), 64 * 1024);

  // One object on one huge line: the detector stops at its head limit and does not take
  // the unfinished line for a record.
  const std::string wide = dir.File("wide.json");
  // A single line of about 48 MiB: no line end falls within the head, so neither line layout may
  // claim it. The root marker still comes from the head alone.
  WriteWholeFile(wide, "{\"data\":[" + std::string(std::size_t(size), '1') + "]}\n");
  EXPECT_FALSE(detector.IsOneLineFormat(wide));
  EXPECT_LE(detector.LastBytesRead(), TJsonFormatDetector::HeadBytes);
  EXPECT_FALSE(detector.IsMultiLineFormat(wide));
  EXPECT_LE(detector.LastBytesRead(), TJsonFormatDetector::HeadBytes);
  EXPECT_EQ(detector.GetRootMarker(wide), "{}");
  EXPECT_LE(detector.LastBytesRead(), TJsonFormatDetector::HeadBytes);

  // A record longer than the head after a short one: still one record per line.
  const std::string longRecord = dir.File("long-record.json");
  // The middle record alone is longer than HeadBytes. Detection still says one record per line,
  // and counting goes past the head to find all three records.
  WriteWholeFile(longRecord, "{\"a\":1}\n{\"a\":\"" +
                                 std::string(std::size_t(TJsonFormatDetector::HeadBytes), 'x') +
                                 "\"}\n{\"a\":3}\n");
  EXPECT_TRUE(detector.IsOneLineFormat(longRecord));
  const auto reader = detector.CreateObjectReader(longRecord);
  EXPECT_EQ(reader->RecordCount(), 3);
}

TEST(OneLineJsonObjectReaderTest, SkipsBlankLinesAndLeadingComments) {
  const std::string file = FixturePath("json/one_line_comment_blank.json");
  TOneLineJsonObjectReader reader(file);
  // Construction already reads and parses the first record: ReadCount is 1, and the text, line
  // number and Document all describe it.
  EXPECT_EQ(reader.RecordCount(), 3);
  EXPECT_EQ(reader.ReadCount(), 1);
  EXPECT_EQ(reader.RecordText(), "{\"id\":1,\"name\":\"a\"}");
  EXPECT_EQ(reader.GetRecordLineNo(), 2);
  EXPECT_EQ(reader.Document().Root().MemberByName("name").AsText(), "a");

  EXPECT_EQ(AllRecords(reader),
            (std::vector<std::string>{"{\"id\":1,\"name\":\"a\"}", "{\"id\":2,\"name\":\"b\"}",
                                      "{\"id\":3,\"name\":\"c\"}"}));
  EXPECT_EQ(reader.GetRecordLineNo(), 5);
  EXPECT_FALSE(reader.HasNextRecord());

  // GotoRecord takes a zero-based index and moves both forward and back. GetLineNo then gives the
  // line of that record.
  reader.GotoRecord(1);
  EXPECT_EQ(reader.RecordText(), "{\"id\":2,\"name\":\"b\"}");
  EXPECT_EQ(reader.GetLineNo(), 4);
  reader.GotoRecord(0);
  EXPECT_EQ(reader.RecordText(), "{\"id\":1,\"name\":\"a\"}");
  // Past the last record there is no text.
  reader.GotoRecord(3);
  EXPECT_EQ(reader.RecordText(), "");
}

// A record that does not parse is the caller's row error: its text and line are at hand,
// and the records after it are read as usual.
TEST(OneLineJsonObjectReaderTest, BadRecordLeavesTheNextRecordsReadable) {
  const std::string file = FixturePath("json/one_line_truncated.json");
  const auto reader = TSourceCaches::Process().FormatDetector().CreateObjectReader(file);
  ASSERT_EQ(LayoutOf(*reader), TLayout::OneLine);
  EXPECT_EQ(reader->RecordCount(), 6);
  reader->GotoRecord(5);
  EXPECT_EQ(reader->RecordText(), "{\"id\":6,\"na");
  EXPECT_EQ(reader->GetRecordLineNo(), 6);
  // ParseJsonText sees only the record text, so the error's line is 1. The file line has to come
  // from GetRecordLineNo.
  try {
    ParseJsonText(reader->RecordText());
    FAIL() << "the truncated record parsed";
  } catch (const EdwsJSONParseError& e) {
    EXPECT_EQ(e.Line(), 1);
  }

  TempDir dir;
  const std::string middle = dir.File("middle.json");
  WriteWholeFile(middle, "{\"a\":1}\n{\"a\":2}\n{\"a\":\n{\"a\":4}\n{\"a\":5}\n");
  TOneLineJsonObjectReader lines(middle);
  std::vector<std::int64_t> good, bad;
  lines.Reset();
  while (lines.HasNextRecord()) {
    lines.ReadNext();
    try {
      ParseJsonText(lines.RecordText());
      good.push_back(lines.GetRecordLineNo());
    } catch (const EdwsJSONParseError&) {
      bad.push_back(lines.GetRecordLineNo());
    }
  }
  EXPECT_EQ(good, (std::vector<std::int64_t>{1, 2, 4, 5}));
  EXPECT_EQ(bad, (std::vector<std::int64_t>{3}));
}

// The first record is parsed while the reader is built, so a broken first record throws from the
// constructor. Column 8 is the "}" after the seven characters of {"a":1,.
TEST(OneLineJsonObjectReaderTest, BrokenFirstRecordRaisesTheParserError) {
  TempDir dir;
  const std::string file = dir.File("bad.json");
  WriteWholeFile(file, "{\"a\":1,}\n{\"a\":2}\n");
  try {
    TOneLineJsonObjectReader reader(file);
    FAIL() << "no exception";
  } catch (const EdwsJSONParseError& e) {
    EXPECT_STREQ(e.what(), "Invalid object pair name start character \"}\", at line 1, col 8");
  }
}

TEST(MultipleLineJsonObjectReaderTest, CountsRecordsOfUnevenLengthExactly) {
  const std::string file = FixturePath("json/multi_line_uneven.json");
  ASSERT_TRUE(TSourceCaches::Process().FormatDetector().IsMultiLineFormat(file));
  TMultipleLineJsonObjectReader reader(file);
  // Thirteen lines, five in the first record: three records, not 13 / 5.
  EXPECT_EQ(reader.RecordCount(), 3);
  // RecordText keeps each line's CRLF; the second record also keeps the comma after its closing
  // brace.
  EXPECT_EQ(reader.RecordText(),
            "{\r\n  \"id\": 1,\r\n  \"name\": \"a\",\r\n  \"tags\": []\r\n}\r\n");
  EXPECT_EQ(reader.RecordLines(), 5);
  EXPECT_EQ(reader.Document().Root().MemberByName("id").AsText(), "1");
  const std::vector<std::string> texts = AllRecords(reader);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "{\r\n  \"id\": 2,\r\n  \"name\": \"b\",\r\n  \"tags\": []\r\n},\r\n");
  EXPECT_EQ(texts[2], "{\r\n  \"id\": 3\r\n}\r\n");
  // 1 + 5 + 5 = 11, the first line of the third record.
  EXPECT_EQ(reader.GetRecordLineNo(), 11);
  reader.GotoRecord(1);
  EXPECT_EQ(reader.GetRecordLineNo(), 6);
  // ParseJsonText accepts the record text with its trailing comma.
  EXPECT_EQ(ParseJsonText(reader.RecordText())->Root().MemberByName("name").AsText(), "b");
}

// Without indentation the elements of an array inside a record open and close on lines of
// their own, like records: they stay in their record. A record left open one level is still
// cut where the next record opens.
TEST(MultipleLineJsonObjectReaderTest, UnindentedArraysOfObjectsStayInTheirRecord) {
  TempDir dir;
  const std::string file = dir.File("nested.json");
  WriteWholeFile(file,
                 "{\n\"a\": \"x\"\n}\n"
                 "{\n\"a\": \"y\",\n\"b\": [\n{\n\"x\": 1\n},\n{\n\"x\": 2\n}\n]\n}\n"
                 "{\n\"a\": {\n\"open\": 1\n}\n"
                 "{\n\"a\": \"z\"\n}\n");
  TMultipleLineJsonObjectReader reader(file);
  // The nested array's braces stay inside record 2. Record 3 ends where record 4 opens, so only
  // record 3 fails to parse.
  ASSERT_EQ(reader.RecordCount(), 4);
  const std::vector<std::string> texts = AllRecords(reader);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(ParseJsonText(texts[1])->Root().MemberByName("b").Count(), 2u);
  EXPECT_THROW(ParseJsonText(texts[2]), EdwsJSONParseError);
  EXPECT_EQ(ParseJsonText(texts[3])->Root().MemberByName("a").AsText(), "z");
}

TEST(MultipleLineJsonObjectReaderTest, BrokenAndUnfinishedRecords) {
  TempDir dir;
  const std::string file = dir.File("broken.json");
  WriteWholeFile(file, "{\n \"a\": 1\n}\n{\n \"a\": \n}\n\n{\n \"a\": 3\n}\r\n{\n \"a\": [1,\n 2");
  const auto reader = TSourceCaches::Process().FormatDetector().CreateObjectReader(file);
  ASSERT_EQ(LayoutOf(*reader), TLayout::MultiLine);
  EXPECT_EQ(reader->RecordCount(), 4);
  std::vector<std::string> outcomes;
  reader->Reset();
  while (reader->HasNextRecord()) {
    reader->ReadNext();
    std::string outcome = std::to_string(reader->GetRecordLineNo()) + ":";
    try {
      outcome += ParseJsonText(reader->RecordText())->Root().MemberByName("a").ToJsonText();
    } catch (const EdwsJSONParseError&) {
      outcome += "bad";
    }
    outcomes.push_back(outcome);
  }
  EXPECT_EQ(outcomes, (std::vector<std::string>{"1:1", "4:bad", "8:3", "11:bad"}));
  // The reader keeps the last record after the loop. Every line, LF or not, comes back ending in
  // CRLF, even the final "2" that had no line end in the file.
  EXPECT_EQ(reader->RecordText(), "{\r\n \"a\": [1,\r\n 2\r\n");
}

TEST(WholeJsonObjectReaderTest, ParsesTheDocumentOrItsCleanedText) {
  // The debug log is cleared first, so the search below finds only what this reader logs.
  TDebugHelper::Initialize();
  TDebugHelper::ClearDebugLog();
  TWholeJsonObjectReader callback(FixturePath("json/callback.json"));
  EXPECT_EQ(callback.Document().Root().Kind(), jvkArray);
  EXPECT_EQ(callback.Document().Root().Count(), 2u);
  EXPECT_EQ(callback.RecordCount(), 1);
  EXPECT_EQ(callback.GetLineNo(), 1);
  EXPECT_NE(
      TDebugHelper::DebugLog().find("ParseFile Exception: Invalid value start character \"d\""),
      std::string::npos);

  TWholeJsonObjectReader array(FixturePath("json/top_array.json"));
  EXPECT_EQ(array.Document().Root().Count(), 2u);
  TWholeJsonObjectReader single(FixturePath("json/pretty_single.json"));
  EXPECT_EQ(single.Document().Root().MemberByName("items").ToJsonText(), "[1,2]");
}

TEST(WholeJsonObjectReaderTest, UnusableDocumentsFail) {
  const std::string garbage = FixturePath("json/object_trailing_garbage.json");
  try {
    TWholeJsonObjectReader reader(garbage);
    FAIL() << "no exception";
  } catch (const ELumbrixError& e) {
    EXPECT_EQ(std::string(e.what()), "File \"" + garbage + "\" maybe not a valid JSON file.");
  }
  TempDir dir;
  const std::string broken = dir.File("broken.json");
  WriteWholeFile(broken, "{\"a\": [1, 2}");
  // The braces make this a temporary; with parentheses the statement would declare a variable
  // named broken. A plain syntax error keeps the parser's own exception type.
  EXPECT_THROW(TWholeJsonObjectReader{broken}, EdwsJSONParseError);

  // A valid array over two lines is not taken for a cut-off object.
  const std::string twoLines = dir.File("two_lines.json");
  WriteWholeFile(twoLines, "[1,\n2]");
  TWholeJsonObjectReader array(twoLines);
  EXPECT_EQ(array.Document().Root().Count(), 2u);
}

// A file of object lines whose head holds a broken line is not taken for one object per
// line, so it reaches the whole-document reader; reading only its first object would drop
// every other record without a word.
TEST(WholeJsonObjectReaderTest, SeveralDocumentsAreRefusedNotCutToTheFirst) {
  TempDir dir;
  for (const char* content : {"{\"a\":1}\n{\"a\":\n{\"a\":3}\n", "{\"a\":1}\n[1]\n"}) {
    SCOPED_TRACE(content);
    const std::string lines = dir.File("lines.json");
    WriteWholeFile(lines, content);
    try {
      // Only the error from inside CreateObjectReader is expected; FAIL runs if a reader came
      // back.
      const auto reader = TSourceCaches::Process().FormatDetector().CreateObjectReader(lines);
      FAIL() << "the records after the first were dropped";
    } catch (const ELumbrixError& e) {
      EXPECT_EQ(std::string(e.what()), "File \"" + lines +
                                           "\" holds more JSON after its first document, from "
                                           "line 2; it would be lost. Write one record per line "
                                           "or one document per file.");
    }
  }
  // What may follow a document: blanks, comments, and the rest of a callback wrapper.
  const std::string tail = dir.File("tail.json");
  // After the document come the closing of the callback wrapper, a line comment and a block
  // comment, and none of them counts as more JSON.
  WriteWholeFile(tail, "data({\"a\":[1,2]});\n// end\n/* done */\n");
  TWholeJsonObjectReader wrapped(tail);
  EXPECT_EQ(wrapped.Document().Root().MemberByName("a").Count(), 2u);
}

TEST(WholeJsonObjectReaderTest, CleanJsonText) {
  struct TCase {
    const char* Name;
    std::string Content, Cleaned;
  };
  // Observed cleaning: text before the first bracket or brace is dropped, and a callback wrapper
  // is dropped. An outer brace pair around an array is removed, leaving "[1,2] " with its space.
  // Blank-only content cleans to "".
  const std::vector<TCase> cases = {
      {"Callback", "data([1,2])\n", "[1,2]"},
      {"LeadingComments", "# a\n#b\n {\"x\":1}", "{\"x\":1}"},
      {"TextBeforeBrace", "var x = {\"x\":1}", "{\"x\":1}"},
      {"Array", " [1] ", "[1]"},
      {"BracedArray", "{ [1,2] }", "[1,2] "},
      {"Object", "{\"x\":1}", "{\"x\":1}"},
      {"Empty", "  \n", ""},
  };
  TempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = dir.File(std::string(c.Name) + ".json");
    WriteWholeFile(file, c.Content);
    EXPECT_EQ(CleanJsonText(file), c.Cleaned);
  }
}

// A file cut short while it is read: the records past its new end are an error, never empty
// rows read from beyond the end.
TEST(JsonRecordReadersTest, AFileThatShrinksWhileReadEndsWithAnError) {
  TempDir dir;
  std::string oneLine, multiLine;
  // A one-line record such as {"id":12345} plus its newline is 13 bytes, so the 300000 bytes left
  // after truncation hold about 24000 of the 100000 records.
  for (int i = 0; i < 100000; ++i) {
    oneLine += "{\"id\":" + std::to_string(i) + "}\n";
    multiLine += "{\n\"id\": " + std::to_string(i) + "\n}\n";
  }
  for (const auto& [name, text] :
       {std::pair{"one.json", oneLine}, std::pair{"multi.json", multiLine}}) {
    SCOPED_TRACE(name);
    const std::string file = dir.File(name);
    WriteWholeFile(file, text);
    const auto reader = TSourceCaches::Process().FormatDetector().CreateObjectReader(file);
    ASSERT_EQ(reader->RecordCount(), 100000);
    // The file is cut with POSIX truncate only after the reader has counted all 100000 records.
    ASSERT_EQ(::truncate(file.c_str(), 300000), 0);
    std::int64_t read = 0;
    // ErrorOf runs the loop and returns the message of the error that ends it. That message is
    // compared with the exact text below.
    const std::string error = test::ErrorOf([&] {
      while (reader->HasNextRecord()) {
        reader->ReadNext();
        // Every record returned before the error must hold text, so no blank rows come from past
        // the new end.
        ASSERT_FALSE(TrimView(reader->RecordText()).empty()) << "an empty record at " << read;
        ++read;
      }
    });
    EXPECT_LT(read, 100000);
    // The message names ReadCount at the moment of failure, so it is built after the loop.
    EXPECT_EQ(error, "The file \"" + file + "\" ends after " + std::to_string(reader->ReadCount()) +
                         " of the 100000 records counted when it was opened: it was changed while "
                         "read.");
  }
}

TEST(JsonRecordReadersTest, LargeGeneratedFilesReadEveryRecord) {
  TempDir dir;
  const std::string oneLine = dir.File("big.ndjson");
  const std::string multi = dir.File("big_multi.json");
  std::string lines, pretty;
  const int records = 50000;
  for (int i = 0; i < records; ++i) {
    const std::string id = std::to_string(i);
    // Every third record, from i = 0, ends in CRLF and the rest in LF; a blank line follows every
    // thousandth record. The lone byte 0xE9 is not valid UTF-8.
    lines += "{\"id\":" + id + ",\"text\":\"caf\xE9\"}" + (i % 3 ? "\n" : "\r\n");
    if (i % 1000 == 999) {
      lines += "\n";
    }
    // The "1" gets 0 to 3 spaces of indent, and odd records end with "},", so the multi-line scan
    // meets uneven lines and trailing commas.
    pretty += "{\n  \"id\": " + id + ",\n  \"t\": \"\xE9\",\n  \"list\": [\n" +
              std::string(std::size_t(i % 4), ' ') + "1\n  ]\n}" + (i % 2 ? ",\n" : "\n");
  }
  WriteWholeFile(oneLine, lines);
  WriteWholeFile(multi, pretty);

  const auto readerOne = TSourceCaches::Process().FormatDetector().CreateObjectReader(oneLine);
  const auto readerMulti = TSourceCaches::Process().FormatDetector().CreateObjectReader(multi);
  for (TJsonObjectReader* reader : {readerOne.get(), readerMulti.get()}) {
    SCOPED_TRACE(reader->FileName());
    ASSERT_EQ(reader->RecordCount(), records);
    reader->Reset();
    // One TJsonDocument is reused for every ParseText. The id check against a running counter
    // stops at the first skipped or repeated record.
    TJsonDocument document;
    int expected = 0;
    while (reader->HasNextRecord()) {
      reader->ReadNext();
      const TdwsJSONValue root = document.ParseText(reader->RecordText());
      ASSERT_EQ(root.MemberByName("id").AsText(), std::to_string(expected)) << reader->RecordText();
      ++expected;
    }
    EXPECT_EQ(expected, records);
  }
  readerOne->GotoRecord(1);
  // Invalid UTF-8 in the file comes out as Windows-1252.
  EXPECT_EQ(readerOne->RecordText(), "{\"id\":1,\"text\":\"caf\xC3\xA9\"}");
  readerMulti->GotoRecord(0);
  // Record 0 has no indent before "1" since 0 % 4 is 0. LF lines come back as CRLF, and 0xE9 comes
  // back as its two-byte UTF-8 form.
  EXPECT_EQ(readerMulti->RecordText(),
            "{\r\n  \"id\": 0,\r\n  \"t\": \"\xC3\xA9\",\r\n  \"list\": [\r\n1\r\n  ]\r\n}\r\n");
}

}  // namespace
}  // namespace lumbrix
