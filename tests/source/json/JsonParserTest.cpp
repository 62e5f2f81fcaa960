/*
 * Tests the JSON parser of TJsonDocument and the string writer TdwsJSONWriter. It covers round
 * trips of strict and lenient input, and the exact text, line, column and offset of parse errors.
 * It also feeds truncated, corrupted and deeply nested input, checks the value accessors, output
 * escaping and handling of duplicate names, memory reuse across parses, one-shot parsing, and
 * decoding of files by byte order mark. Most cases compare the compact ToJsonText of the parsed
 * root with an expected string, so one expectation checks parser and writer together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/json/JsonDocument.h"
#include "source/json/JsonParser.h"
#include "source/json/JsonWriter.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

// Text with no value yields an unassigned root, whose ToJsonText is "", so such cases compare
// against "".
std::string Compact(std::string_view text) {
  TJsonDocument doc;
  return doc.ParseText(text).ToJsonText();
}

// The message the parser raises for text, or "" when it parses.
std::string ParseErrorOf(std::string_view text) {
  TJsonDocument doc;
  try {
    doc.ParseText(text);
  } catch (const EdwsJSONParseError& e) {
    return e.what();
  }
  return "";
}

// One input, the name shown by SCOPED_TRACE on failure, and the compact text it must serialize to.
struct TRoundTrip {
  const char* FName;
  std::string FInput;
  std::string FCompact;  // ToJsonText of the root
};

// Valid JSON (RFC 8259) over the whole grammar: every form parses and serializes back
// compactly with member order and number texts as written.
TEST(JsonParserTest, ParsesTheWholeJsonGrammar) {
  const std::vector<TRoundTrip> cases = {
      {"empty object", "{}", "{}"},
      {"empty array", "[]", "[]"},
      {"empty containers nested", "[[],{},[{}],{\"a\":[]}]", "[[],{},[{}],{\"a\":[]}]"},
      {"literals", "[true,false,null]", "[true,false,null]"},
      {"top-level scalars", "  -12.5e-3  ", "-12.5e-3"},
      {"top-level string", "\"x\"", "\"x\""},
      {"top-level literal", "null", "null"},
      {"numbers kept verbatim", "[0,-0,1.50,1E+10,1e-5,-0.0,12345678901234567890123,0.1E2]",
       "[0,-0,1.50,1E+10,1e-5,-0.0,12345678901234567890123,0.1E2]"},
      {"member order kept", "{\"z\":1,\"a\":2,\"m\":3}", "{\"z\":1,\"a\":2,\"m\":3}"},
      {"all whitespace kinds", " \t\r\n{ \"a\" :\t[ 1 ,\r\n2 ] , \"b\"\n:\r{ } }\r\n",
       "{\"a\":[1,2],\"b\":{}}"},
      {"simple escapes", R"(["\"\\\/\b\f\n\r\t"])", R"(["\"\\\/\b\f\n\r\t"])"},
      {"unicode escape ascii", R"(["\u0041\u0062"])", "[\"Ab\"]"},
      {"unicode escape latin1 either case", R"(["\u00e9\u00E9"])", "[\"\xC3\xA9\xC3\xA9\"]"},
      {"unicode escape euro", R"(["\u20ac"])", R"(["\u20AC"])"},
      {"surrogate pair", R"(["\uD83D\uDE00"])", R"(["\uD83D\uDE00"])"},
      {"escaped control char", R"(["\u0001"])", R"(["\u0001"])"},
      {"raw utf-8", "[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"]",
       "[\"caf\xC3\xA9 \\u20AC \\uD83D\\uDE00\"]"},
      {"empty string and name", "{\"\":\"\"}", "{\"\":\"\"}"},
      {"deeply mixed", "{\"a\":1,\"b\":[true,null,\"x\"],\"c\":{}}",
       "{\"a\":1,\"b\":[true,null,\"x\"],\"c\":{}}"},
      {"long string past the vector block",
       "[\"" + std::string(100, 'x') + "\\n" + std::string(40, 'y') + "\"]",
       "[\"" + std::string(100, 'x') + "\\n" + std::string(40, 'y') + "\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    EXPECT_EQ(Compact(c.FInput), c.FCompact);
  }
}

TEST(JsonParserTest, StringsAreUnescapedToUtf8) {
  TJsonDocument doc;
  const TdwsJSONValue root = doc.ParseText(R"({"s":"a\"b\\c\/d\u00e9\uD83D\uDE00\te"})");
  EXPECT_EQ(root.MemberByName("s").AsText(), "a\"b\\c/d\xC3\xA9\xF0\x9F\x98\x80\te");
  EXPECT_EQ(doc.ParseText(R"(["\u0000x"])").ElementAt(0).AsText(), std::string("\0x", 2));
}

// The lenient forms below are accepted on purpose; everything else malformed fails.
TEST(JsonParserTest, AcceptsTheLenientFormsOnPurpose) {
  const std::vector<TRoundTrip> cases = {
      {"trailing comma in array", "[1,2,]", "[1,2]"},
      {"content after the first value", "{\"a\":1} trailing text", "{\"a\":1}"},
      {"second value ignored", "[1] [2]", "[1]"},
      {"malformed numbers kept as text", "[1.2.3,1e,-,00012]", "[1.2.3,1e,-,00012]"},
      {"raw values as strings", "{\"v\":NaN,\"w\":ISODate(\"2020-01-02\")}",
       R"x({"v":"NaN","w":"ISODate(\"2020-01-02\")"})x"},
      {"raw value keeps spaces", "{\"v\": Infinity ,\"o\":ObjectId( 'x' )}",
       R"x({"v":"Infinity ","o":"ObjectId( 'x' )"})x"},
      {"raw value at end of text", "NaN", "\"NaN\""},
      {"line comments", "// head\n{ // a\n\"a\"://b\n1 // c\n}", "{\"a\":1}"},
      {"line comment ended by carriage return", "// head\r{\"a\":1}", "{\"a\":1}"},
      {"block comments", "/* x */[/* y */1,/** z **/2/* w\n */]", "[1,2]"},
      {"stray slash before a value", "[/x1]", "[1]"},
      {"apostrophe escape", R"(["it\'s"])", "[\"it's\"]"},
      {"raw control characters in strings", "[\"a\tb\nc\"]", R"(["a\tb\nc"])"},
      {"duplicate names: last wins at its own place", "{\"a\":1,\"b\":2,\"a\":3}",
       "{\"b\":2,\"a\":3}"},
      {"duplicate of a container", "{\"x\":{\"y\":1},\"x\":[2]}", "{\"x\":[2]}"},
      {"long names equal in their first bytes are told apart, three repeats keep the last",
       R"({"customer_name":1,"customer_city":2,"customer_name":3,"id":4,"customer_name":5})",
       R"({"customer_city":2,"id":4,"customer_name":5})"},
      {"sixteen names, an escaped one repeating a plain one",
       R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"j":10,"k":11,"l":12,)"
       R"("m":13,"n":14,"o":15,"\u0061":16})",
       R"({"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"j":10,"k":11,"l":12,"m":13,)"
       R"("n":14,"o":15,"a":16})"},
      {"lone surrogate becomes U+FFFD", R"(["\uD800x\uDC00"])", R"(["\uFFFDx\uFFFD"])"},
      {"zero character ends the text", std::string("[1]\0garbage", 11), "[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    EXPECT_EQ(Compact(c.FInput), c.FCompact);
  }
}

TEST(JsonParserTest, TextWithoutAValueGivesNoValue) {
  for (const std::string& text : std::vector<std::string>{
           "", "   \r\n\t", "// only a comment", "/* c */ ", "]", "} x", std::string("\0{}", 3)}) {
    SCOPED_TRACE(text);
    TJsonDocument doc;
    // Whitespace, comments, a stray closing bracket or a leading zero byte give no value and no
    // error, and the document's root stays unassigned too.
    EXPECT_FALSE(doc.ParseText(text).Assigned());
    EXPECT_FALSE(doc.Root().Assigned());
  }
}

// The expected message includes the position suffix exactly as e.what() gives it.
struct TErrorCase {
  const char* FName;
  std::string FInput;
  std::string FError;
};

TEST(JsonParserTest, MalformedTextFailsWithMessageAndPosition) {
  const std::vector<TErrorCase> cases = {
      {"trailing comma in object", "{\"a\":1,}",
       "Invalid object pair name start character \"}\", at line 1, col 8"},
      {"name not quoted", "{a:1}",
       "Invalid object pair name start character \"a\", at line 1, col 2"},
      {"missing colon", "{\"a\" 1}",
       "Invalid object pair name separator character \"1\", at line 1, col 6"},
      {"missing member value", "{\"a\":}", "Missing element value, at line 1, col 6"},
      {"member value at end", "{\"a\":", "Missing element value, at line 1, col 6"},
      {"array starting with comma", "[,1]",
       "Invalid value start character \",\", at line 1, col 2"},
      {"double comma", "[1,,2]", "Invalid value start character \",\", at line 1, col 4"},
      {"bad value start", "[1,@]", "Invalid value start character \"@\", at line 1, col 4"},
      {"unterminated string", "[\"abc", "Unterminated UnicodeString, at line 1, col 2"},
      {"unterminated escaped string", "  \"a\\nb", "Unterminated UnicodeString, at line 1, col 3"},
      {"backslash at end", "\"a\\", "Unterminated UnicodeString, at line 1, col 1"},
      {"bad escape", "[\"a\\x\"]", "Invalid character \"x\" after escape, at line 1, col 5"},
      {"bad hex digit", "[\"\\u12G4\"]", "Invalid unicode hex character \"G\", at line 1, col 7"},
      {"misspelt literal", "[tru]", "Invalid immediate value, at line 1, col 5"},
      {"upper-case literal", "[True]", "Invalid value start character \"T\", at line 1, col 2"},
      {"missing comma in object", "{\"a\":1 \"b\":2}",
       "Invalid object termination character \"\"\", at line 1, col 8"},
      {"missing comma in array", "[1 2]",
       "Invalid array termination character \"2\", at line 1, col 4"},
      {"object closed by bracket", "{\"a\":1]",
       "Invalid object termination character \"]\", at line 1, col 7"},
      {"array closed by brace", "[1}",
       "Invalid array termination character \"}\", at line 1, col 3"},
      {"unclosed array", "[", "Invalid array termination character \"0\", at line 1, col 2"},
      {"unclosed object", "{\"a\":1",
       "Invalid object termination character \"0\", at line 1, col 7"},
      {"control character shown by code", "{\x01}",
       "Invalid object pair name start character \"1\", at line 1, col 2"},
      {"non-ASCII character shown as U+", "{\xC3\xA9}",
       "Invalid object pair name start character \"U+00E9\", at line 1, col 2"},
      {"columns count characters, not bytes", "[\"\xC3\xA9\xE2\x82\xAC\" x]",
       "Invalid array termination character \"x\", at line 1, col 7"},
      {"later line has offset", "{\n\"a\":1,\n}",
       "Invalid object pair name start character \"}\", at line 3, col 2 (offset 10)"},
      {"line feeds in strings are not counted", "[\"a\nb\",\n@]",
       "Invalid value start character \"@\", at line 2, col 2 (offset 9)"},
      {"line feeds in comments are counted", "/*\n\n*/[@]",
       "Invalid value start character \"@\", at line 3, col 5 (offset 8)"},
      {"raw value does not end at bracket", "[NaN]",
       "Invalid array termination character \"0\", at line 1, col 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    EXPECT_EQ(ParseErrorOf(c.FInput), c.FError);
  }
}

TEST(JsonParserTest, ParseErrorCarriesPositionAndLeavesTheDocumentUsable) {
  TJsonDocument doc;
  doc.ParseText("[1,2]");
  try {
    doc.ParseText("[1,\n  x]");
    FAIL() << "no error";
  } catch (const EdwsJSONParseError& e) {
    // Message() is the bare text; the line, column and 1-based offset come separately, with "x" at
    // byte 7 of "[1,\n  x]".
    EXPECT_EQ(e.Message(), "Invalid value start character \"x\"");
    EXPECT_EQ(e.Line(), 2);
    EXPECT_EQ(e.Column(), 4);
    EXPECT_EQ(e.Offset(), 7);
  }
  // A failed parse leaves the root unassigned rather than keeping the earlier "[1,2]", and the
  // same document parses the next text normally.
  EXPECT_FALSE(doc.Root().Assigned());
  EXPECT_EQ(doc.ParseText("{\"k\":\"v\"}").MemberByName("k").AsText(), "v");
}

// Every prefix and every single-byte corruption of a document either parses or fails with
// a parse error: no crash, no hang, no other exception.
TEST(JsonParserTest, TruncatedAndCorruptedInputNeverCrashes) {
  // Mixes every value kind, escapes, a NaN raw value, both comment styles and raw UTF-8, so cuts
  // and corruptions hit each part of the grammar.
  const std::string text =
      "{\"a\":[1,-2.5e3,true,false,null,\"x\\u00e9\\n\"],/*c*/\"b\":{\"c\":NaN,\"d\":[]},"
      "// x\n\"e\":\"\xC3\xA9\"}";
  const std::string bytes = "\"\\/{}[],:0-eEtfnNIO\x01\x7F\xC3\xFF\n*u";
  TJsonDocument doc;
  std::size_t parsed = 0;
  std::size_t failed = 0;
  auto tryParse = [&](std::string_view input) {
    try {
      const TdwsJSONValue root = doc.ParseText(input);
      // Serializing whatever did parse also exercises the writer on partial trees.
      root.ToJsonText();
      ++parsed;
    } catch (const EdwsJSONParseError&) {
      ++failed;
    }
  };
  // Every prefix, from the empty text to the whole, including cuts inside escapes, comments and
  // multi-byte characters.
  for (std::size_t n = 0; n <= text.size(); ++n) {
    tryParse(std::string_view(text).substr(0, n));
  }
  // Each byte of the text replaced in turn by each byte of the list, which holds structure
  // characters, literal starts, control and non-ASCII bytes and comment characters.
  for (std::size_t i = 0; i < text.size(); ++i) {
    for (const char b : bytes) {
      std::string corrupted = text;
      corrupted[i] = b;
      tryParse(corrupted);
    }
  }
  // Both counters must move, so the run covers the success and the failure path rather than only
  // one.
  EXPECT_GT(parsed, 0u);
  EXPECT_GT(failed, 0u);
}

TEST(JsonParserTest, DeepNestingNeitherCrashesNorRecurses) {
  constexpr std::size_t kDepth = 200000;
  const std::string open(kDepth, '[');
  // 200000 "[" and nothing else fail at col 200001, one past the last character, where the end of
  // the text is met.
  EXPECT_EQ(ParseErrorOf(open), "Invalid array termination character \"0\", at line 1, col " +
                                    std::to_string(kDepth + 1));
  const std::string nested = open + std::string(kDepth, ']');
  TJsonDocument doc;
  const TdwsJSONValue root = doc.ParseText(nested);
  EXPECT_EQ(root.ToJsonText(), nested);
  TdwsJSONValue v = root;
  std::size_t depth = 0;
  // Walks down single-element arrays; the innermost "[]" has count 0, so from the root there are
  // 200000 - 1 steps.
  while (v.Count() == 1) {
    v = v.ElementAt(0);
    ++depth;
  }
  EXPECT_EQ(depth, kDepth - 1);
  std::string objects;
  for (std::size_t i = 0; i < kDepth; ++i) {
    objects += "{\"a\":";
  }
  objects += "1" + std::string(kDepth, '}');
  // The same depth of objects, each holding the next as member "a", must also round-trip
  // unchanged.
  EXPECT_EQ(doc.ParseText(objects).ToJsonText(), objects);
}

TEST(JsonParserTest, AccessorsFollowTheValueKinds) {
  TJsonDocument doc;
  const TdwsJSONValue root =
      doc.ParseText(R"({"n":12.50,"s":"x","t":true,"f":false,"z":null,"a":[10,20],"o":{"k":1}})");
  // AsText gives a number's text as written ("12.50"), "true", "false" and "null" for literals,
  // and "undefined" for containers.
  EXPECT_EQ(root.Kind(), jvkObject);
  EXPECT_EQ(root.Count(), 7u);
  EXPECT_EQ(root.MemberByName("n").Kind(), jvkNumber);
  EXPECT_EQ(root.MemberByName("n").AsText(), "12.50");
  EXPECT_EQ(root.MemberByName("s").Kind(), jvkString);
  EXPECT_EQ(root.MemberByName("t").AsText(), "true");
  EXPECT_EQ(root.MemberByName("f").AsText(), "false");
  EXPECT_EQ(root.MemberByName("z").Kind(), jvkNull);
  EXPECT_EQ(root.MemberByName("z").AsText(), "null");
  EXPECT_EQ(root.MemberByName("o").AsText(), "undefined");
  // Member lookup here compares names with case, unlike the column names of the JSON reader.
  EXPECT_FALSE(root.MemberByName("N").Assigned()) << "names compare with case";
  EXPECT_EQ(root.NameAt(5), "a");
  EXPECT_EQ(root.NameViewAt(6), "o");
  // Seven members sit at indexes 0 to 6, so index 7 is past the end and gives "".
  EXPECT_EQ(root.NameAt(7), "");
  EXPECT_EQ(root.ElementAt(1).AsText(), "x");
  EXPECT_EQ(root.ValueByKey(0).AsText(), "12.50");
  EXPECT_EQ(root.ValueByKey("s").AsText(), "x");

  const TdwsJSONValue array = root.MemberByName("a");
  EXPECT_EQ(array.Kind(), jvkArray);
  // On an array, MemberByName takes a decimal index as text; an index out of range, a negative one
  // or a non-number gives no value.
  EXPECT_EQ(array.MemberByName("1").AsText(), "20");
  EXPECT_FALSE(array.MemberByName("2").Assigned());
  EXPECT_FALSE(array.MemberByName("x").Assigned());
  EXPECT_FALSE(array.MemberByName("-1").Assigned());
  // NameAt of an array element gives its index as text, while NameViewAt gives "" for it.
  EXPECT_EQ(array.NameAt(1), "1");
  EXPECT_EQ(array.NameAt(2), "");
  EXPECT_EQ(array.NameViewAt(0), "");
  EXPECT_FALSE(array.ValueByKey(-1).Assigned());
  EXPECT_EQ(array.ValueByKey(1).AsText(), "20");

  const TdwsJSONValue scalar = root.MemberByName("s");
  EXPECT_EQ(scalar.Count(), 0u);
  EXPECT_FALSE(scalar.ElementAt(0).Assigned());
  EXPECT_FALSE(scalar.MemberByName("x").Assigned());

  // A default value is undefined: count 0, no members, and ToJsonText "" while AsText is
  // "undefined".
  const TdwsJSONValue none;
  EXPECT_EQ(none.Kind(), jvkUndefined);
  EXPECT_EQ(none.Count(), 0u);
  EXPECT_FALSE(none.MemberByName("a").Assigned());
  EXPECT_FALSE(none.ElementAt(0).Assigned());
  EXPECT_EQ(none.NameAt(0), "");
  EXPECT_EQ(none.AsText(), "undefined");
  EXPECT_EQ(none.ToJsonText(), "");
}

TEST(JsonParserTest, SerializerEscapesQuotesSlashControlsAndWideCharacters) {
  std::string out;
  TdwsJSONWriter::WriteString("a/b \"q\" \\ \x01\x1F\x7F \xC3\xA9 \xC3\xBF \xC4\x80", out);
  EXPECT_EQ(out, "\"a\\/b \\\"q\\\" \\\\ \\u0001\\u001F\x7F \xC3\xA9 \xC3\xBF \\u0100\"");
  EXPECT_EQ(Compact("{\"a\":\"x/y\"}"), "{\"a\":\"x\\/y\"}");
  out.clear();
  // A lead byte F5, an encoded surrogate and the overlong C0 AF are not valid UTF-8, and the
  // writer copies them through unchanged.
  TdwsJSONWriter::WriteString("\xF5\xA0\xA0\xA0 \xED\xA0\x80 \xC0\xAF", out);
  EXPECT_EQ(out, "\"\xF5\xA0\xA0\xA0 \xED\xA0\x80 \xC0\xAF\"") << "bytes that are not UTF-8 stay";
  // Member names are escaped the same way as string values.
  EXPECT_EQ(Compact("{\"a/b\":1}"), "{\"a\\/b\":1}");
}

TEST(JsonParserTest, LargeObjectsDropEarlierDuplicates) {
  std::string text = "{";
  std::string expected = "{";
  // Key i % 40 cycles k0..k39, so k20..k39 last appear at i 60..79 and k0..k19 at i 80..99; k0 at
  // i 80 is then replaced by "last" at the end, giving 40 members: 60..99 without 80, then k0.
  for (int i = 0; i < 100; ++i) {
    text += "\"k" + std::to_string(i % 40) + "\":" + std::to_string(i) + ",";
  }
  text += "\"k0\":\"last\"}";
  for (int i = 60; i < 100; ++i) {
    if (i == 80) {
      continue;
    }
    expected += "\"k" + std::to_string(i % 40) + "\":" + std::to_string(i) + ",";
  }
  expected += "\"k0\":\"last\"}";
  TJsonDocument doc;
  const TdwsJSONValue root = doc.ParseText(text);
  EXPECT_EQ(root.Count(), 40u);
  EXPECT_EQ(root.ToJsonText(), expected);
  EXPECT_EQ(root.MemberByName("k0").AsText(), "last");
  EXPECT_EQ(Compact("{\"x\":1,\"x\":2}"), "{\"x\":2}");
  EXPECT_EQ(Compact("{\"a\\u0062\":1,\"ab\":2}"), "{\"ab\":2}") << "names compare unescaped";
}

TEST(JsonParserTest, ParseLinesCountsLineFeedsOutsideStrings) {
  TJsonDocument doc;
  doc.ParseText("\n\n{\"a\":\n\"x\ny\"\n}\n\n");
  // Counts line feeds up to the end of the value and outside strings: two leading, one after the
  // colon and one before "}" make 4, while the one inside "x\ny" and the two after "}" are not
  // counted.
  EXPECT_EQ(doc.ParseLines(), 4);
  doc.ParseText("{\"a\":1}\n");
  // The trailing line feed lies after the value, so a one-line record counts 0.
  EXPECT_EQ(doc.ParseLines(), 0);
}

TEST(JsonParserTest, OneDocumentParsesRecordAfterRecord) {
  TJsonDocument doc;
  for (int i = 0; i < 1000; ++i) {
    const std::string record = "{\"id\":" + std::to_string(i) + ",\"name\":\"n\\t" +
                               std::to_string(i) + "\",\"sub\":{\"x\":[" + std::to_string(i) +
                               "]}}";
    const TdwsJSONValue root = doc.ParseText(record);
    ASSERT_EQ(root.MemberByName("id").AsText(), std::to_string(i));
    ASSERT_EQ(root.MemberByName("name").AsText(), "n\t" + std::to_string(i));
    ASSERT_EQ(root.MemberByName("sub").ToJsonText(), "{\"x\":[" + std::to_string(i) + "]}");
  }
  // After 1000 records the document's memory is measured, and one more record of the same shape
  // must not raise it.
  const std::size_t used = doc.MemoryUsed();
  doc.ParseText("{\"id\":1,\"name\":\"n\\t1\",\"sub\":{\"x\":[1]}}");
  EXPECT_EQ(doc.MemoryUsed(), used) << "a record reuses the memory of the one before";
}

TEST(JsonParserTest, OneShotParsesGiveOwnedDocuments) {
  // ParseJsonText returns an owning handle to a new document; whitespace gives a document with no
  // root, and a syntax error raises rather than returning.
  const auto doc = ParseJsonText("[1,\"a\"]");
  EXPECT_EQ(doc->Root().ToJsonText(), "[1,\"a\"]");
  EXPECT_FALSE(ParseJsonText("  ")->Root().Assigned());
  EXPECT_THROW(ParseJsonText("[1,,]"), EdwsJSONParseError);

  TJsonDocument owned;
  std::string text = "{\"a\":[true]}";
  EXPECT_EQ(owned.ParseOwnedText(std::move(text)).ToJsonText(), "{\"a\":[true]}");
  // After Clear(true) the root is gone and the memory used falls below 64 bytes.
  owned.Clear(true);
  EXPECT_FALSE(owned.Root().Assigned());
  EXPECT_LT(owned.MemoryUsed(), 64u);
}

// The raw bytes to write to a file and the compact text expected after decoding and parsing them.
struct TFileCase {
  const char* FName;
  std::string FBytes;
  std::string FCompact;
};

TEST(JsonParserTest, ParseFromFileDecodesByByteOrderMark) {
  test::TempDir dir;
  const std::vector<TFileCase> cases = {
      {"utf-8 without mark", "{\"a\":\"\xC3\xA9\"}", "{\"a\":\"\xC3\xA9\"}"},
      {"utf-8 with mark", "\xEF\xBB\xBF{\"a\":\"\xC3\xA9\"}", "{\"a\":\"\xC3\xA9\"}"},
      {"utf-16le", std::string("\xFF\xFE[\0\"\0\xE9\0\xAC\x20\"\0]\0", 14),
       "[\"\xC3\xA9\\u20AC\"]"},
      {"utf-16be", std::string("\xFE\xFF\0[\0\"\0\xE9\x20\xAC\0\"\0]", 14),
       "[\"\xC3\xA9\\u20AC\"]"},
      {"invalid utf-8 read as windows-1252", "[\"caf\xE9 \x80\"]", "[\"caf\xC3\xA9 \\u20AC\"]"},
      {"empty file", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FName);
    const std::string file = dir.File(std::string(c.FName) + ".json");
    test::WriteWholeFile(file, c.FBytes);
    TJsonDocument doc;
    EXPECT_EQ(doc.ParseFromFile(file).ToJsonText(), c.FCompact);
  }
}

TEST(JsonParserTest, ParseFromFileOfMissingFileGivesNoValueAndOtherFailuresRaise) {
  test::TempDir dir;
  TJsonDocument doc;
  // A missing file is not an error but gives no value; the temporary directory itself, read as a
  // file, raises EInOutError.
  EXPECT_FALSE(doc.ParseFromFile(dir.File("missing.json")).Assigned());
  EXPECT_THROW(doc.ParseFromFile(dir.Path().string()), EInOutError);
  test::WriteWholeFile(dir.File("bad.json"), "{\n  \"a\": 1,\n  \"b\" 2\n}\n");
  try {
    doc.ParseFromFile(dir.File("bad.json"));
    FAIL() << "no error";
  } catch (const EdwsJSONParseError& e) {
    EXPECT_STREQ(e.what(),
                 "Invalid object pair name separator character \"2\", at line 3, col 8 "
                 "(offset 19)");
  }
}

}  // namespace
}  // namespace lumbrix
