// Statement text handling of the data-access layer: ":name" parameters, script splitting,
// macros, and the text forms of dates and floating-point values.
#include <gtest/gtest.h>

#include <random>

#include "db/access/DBScript.h"
#include "db/access/DBTypes.h"
#include "db/access/SqlParams.h"

namespace lumbrix {
namespace {

// Each case is parsed once per marker style. Question turns every marker into "?".
// NumberedQuestion gives each distinct name one number and reuses it, so ":a, :B, :a" becomes "?1,
// ?2, ?1". Names lists each distinct parameter once, in first-seen order, and MarkerParams gives
// each marker's index into Names.
TEST(SqlParamsTest, RewritesNamesAndLeavesLiteralsCommentsAndCastsAlone) {
  struct Case {
    const char* Sql;
    const char* Question;
    const char* Numbered;
    std::vector<std::string> Names;
    std::vector<int> Markers;
  };
  const Case cases[] = {
      {"insert into t values (:a, :B, :a)",
       "insert into t values (?, ?, ?)",
       "insert into t values (?1, ?2, ?1)",
       {"a", "B"},
       {0, 1, 0}},
      {"select ':x', \":y\" from t where c = :A and d = :a",
       "select ':x', \":y\" from t where c = ? and d = ?",
       "select ':x', \":y\" from t where c = ?1 and d = ?1",
       {"A"},
       {0, 0}},
      {"select 'it''s :x' || :p from t",
       "select 'it''s :x' || ? from t",
       "select 'it''s :x' || ?1 from t",
       {"p"},
       {0}},
      {"select x::text, :p -- :c\n/* :d */ from t",
       "select x::text, ? -- :c\n/* :d */ from t",
       "select x::text, ?1 -- :c\n/* :d */ from t",
       {"p"},
       {0}},
      {"select a[1:2], :_p1 from t where x=:n9",
       "select a[1:2], ? from t where x=?",
       "select a[1:2], ?1 from t where x=?2",
       {"_p1", "n9"},
       {0, 1}},
      {"select 'open :x", "select 'open :x", "select 'open :x", {}, {}},
      {"values :name_with_ümlaut", "values ?", "values ?1", {"name_with_ümlaut"}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    const TParsedSql q = ParseSqlParams(c.Sql, TParamMarkerStyle::Question);
    EXPECT_EQ(q.Sql, c.Question);
    EXPECT_EQ(q.Names, c.Names);
    EXPECT_EQ(q.MarkerParams, c.Markers);
    // For the numbered style only the rewritten text is compared.
    EXPECT_EQ(ParseSqlParams(c.Sql, TParamMarkerStyle::NumberedQuestion).Sql, c.Numbered);
  }
}

// Statements end at ";" or at a line holding only "/" or "@", spaces allowed. Each statement is
// trimmed. A ";" inside quotes, comments or a BEGIN...END body does not end a statement.
TEST(SqlScriptTest, SplitsAtDelimitersOutsideLiteralsCommentsAndBlocks) {
  struct Case {
    const char* Name;
    const char* Script;
    std::vector<std::string> Statements;
  };
  // BEGIN opens a block only where a body starts, after a trigger or procedure header or a label.
  // It opens none as "begin transaction", as a bare statement, as a column name or as a select
  // item. "end if" and CASE...END do not close the block early. A script part holding only
  // comments yields no statement.
  const Case cases[] = {
      {"semicolons", "a;b ;\n c", {"a", "b", "c"}},
      {"quotes and comments",
       "select ';' , \"x;y\" -- ;\nfrom t; /* ; */ b",
       {"select ';' , \"x;y\" -- ;\nfrom t", "/* ; */ b"}},
      {"slash and at lines",
       "create x\n/\ncreate y\n  @  \ncreate z",
       {"create x", "create y", "create z"}},
      {"slash inside a line is no delimiter",
       "select 4 / 2; select 1",
       {"select 4 / 2", "select 1"}},
      {"trigger body",
       "create trigger tr after insert on t begin update u set c = case when 1 then 2 end; "
       "delete from v; end; select 1",
       {"create trigger tr after insert on t begin update u set c = case when 1 then 2 end; "
        "delete from v; end",
        "select 1"}},
      {"procedure with END IF",
       "create procedure p() begin if x then set y = 1; end if; end\n@\ncall p()",
       {"create procedure p() begin if x then set y = 1; end if; end", "call p()"}},
      {"begin transaction is a statement",
       "begin transaction; insert into t values (1); commit",
       {"begin transaction", "insert into t values (1)", "commit"}},
      {"bare begin", "begin; end;", {"begin", "end"}},
      {"only comments are dropped", "a; -- the end\n /* really */ ;;", {"a"}},
      {"a column named begin opens no block",
       "insert into t (id, begin) values (1, 2); insert into t (begin) values (3); select 1",
       {"insert into t (id, begin) values (1, 2)", "insert into t (begin) values (3)", "select 1"}},
      {"nor does a begin after select",
       "select begin, end from t; select case when 1 then 2 end from u",
       {"select begin, end from t", "select case when 1 then 2 end from u"}},
      {"a labelled block inside a procedure",
       "create procedure p() l1: begin begin set x = 1; end; end\n@\ncall p()",
       {"create procedure p() l1: begin begin set x = 1; end; end", "call p()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> got;
    for (const TScriptStatement& s : SplitSqlScript(c.Script))
      got.push_back(s.Sql);
    EXPECT_EQ(got, c.Statements);
  }
  const auto lines = SplitSqlScript("a;\n\n  b;\n/\n-- x\nc");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Line, 1);
  EXPECT_EQ(lines[1].Line, 3);
  EXPECT_EQ(lines[2].Line, 5);
}

// Scripts made of random statements from the words that open and close blocks (BEGIN, END,
// CASE) and of quoted texts that hold them and ";": every statement comes back whole, none
// is merged into another and no text is lost.
TEST(SqlScriptTest, RandomScriptsSplitIntoTheirStatements) {
  // The fixed seed makes the 2000 scripts the same on every run, so a failure repeats.
  std::mt19937 random(20261213);
  auto pick = [&random](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  const std::vector<std::string> names = {"id",       "begin",      "end_at",  "\"end\"",
                                          "\"case\"", "\"be;gin\"", "case_no", "BEGIN"};
  const std::vector<std::string> values = {"1",      "'begin'",
                                           "'end;'", "'case when'",
                                           "'a;b'",  "'it''s; BEGIN'",
                                           "'--'",   "'/*'",
                                           "null",   "case when 1=1 then 'x' else 'y' end"};
  auto plain = [&]() {
    std::string columns, row;
    const int count = 1 + int(random() % 3);
    for (int k = 0; k < count; ++k) {
      columns += (k ? ", " : "") + pick(names);
      row += (k ? ", " : "") + pick(values);
    }
    switch (random() % 3) {
      case 0:
        return "insert into t (" + columns + ") values (" + row + ")";
      case 1:
        return "select " + columns + ", " + pick(values) + " from t where " + pick(names) + " = " +
               pick(values);
      default:
        return "update t set " + pick(names) + " = " + pick(values);
    }
  };
  // Builds a trigger whose body holds one to three statements ended by ";", sometimes with a
  // nested begin...end, so every inner ";" has to stay inside the one statement.
  auto block = [&]() {
    std::string body;
    const int count = 1 + int(random() % 3);
    for (int k = 0; k < count; ++k)
      body += plain() + "; ";
    if (random() % 2)
      body += "begin " + plain() + "; end; ";
    return "create trigger tr after insert on t begin " + body + "end";
  };
  // Every separator ends with or holds ";". Two of them add a comment with a block word, and that
  // comment lands in front of the following statement.
  const std::vector<std::string> separators = {";", ";\n", " ;  ", ";\n-- begin\n", ";/* end; */"};
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> statements;
    std::string script;
    const int count = 1 + int(random() % 6);
    for (int k = 0; k < count; ++k) {
      const unsigned kind = random() % 5;
      std::string statement = kind == 0 ? block()
                              : kind == 1
                                  ? std::string(random() % 2 ? "begin transaction" : "commit")
                                  : plain();
      script += statement + pick(separators);
      statements.push_back(std::move(statement));
    }
    std::vector<std::string> got;
    for (const TScriptStatement& s : SplitSqlScript(script))
      got.push_back(s.Sql);
    // A comment after the last ";" stays with no statement; one before a statement is part
    // of it and is cut off here for the comparison.
    for (std::string& s : got) {
      for (const char* open : {"-- begin\n", "/* end; */"})
        if (s.rfind(open, 0) == 0)
          s = Trim(s.substr(std::string(open).size()));
    }
    // Printing the script shows the failing input in full.
    ASSERT_EQ(got, statements) << script;
  }
}

// "&&name" and "&name" both mark a macro. FindScriptMacros lists each name once, matched without
// regard to case, keeping its first spelling ("&Tab" and "&tab" give "Tab"). Expansion looks
// values up the same way, so "COL" fills "&&col". It keeps the "." after "&Tab", leaves an
// undefined macro as written and touches nothing inside literals or comments.
TEST(SqlScriptTest, MacrosAreFoundAndExpandedOutsideLiterals) {
  const std::string script =
      "select &&col, &Tab.x from &tab where y = '&no' -- &nor\n and &&undefined";
  EXPECT_EQ(FindScriptMacros(script), (std::vector<std::string>{"col", "Tab", "undefined"}));
  TNameValueList values;
  values.SetValue("COL", "a");
  values.SetValue("tab", "orders");
  EXPECT_EQ(ExpandScriptMacros(script, values),
            "select a, orders.x from orders where y = '&no' -- &nor\n and &&undefined");
}

// Parsing accepts a date alone, or a date with "T" or a space before the time. Fractions are
// scaled to microseconds (".5" becomes 500000), and missing seconds read as 0. Formatting always
// writes the seconds and drops trailing zeros of the fraction, so 500000 prints as ".5" and a zero
// fraction prints as nothing.
TEST(DBTypesTest, DateTimeTextRoundTrips) {
  struct Case {
    const char* Text;
    TDBDateTime Value;
    const char* Formatted;
  };
  const Case cases[] = {
      {"2024-02-29", {2024, 2, 29}, "2024-02-29 00:00:00"},
      {"2024-12-31 23:59:58.123456",
       {2024, 12, 31, 23, 59, 58, 123456},
       "2024-12-31 23:59:58.123456"},
      {"2024-01-02T03:04:05.5", {2024, 1, 2, 3, 4, 5, 500000}, "2024-01-02 03:04:05.5"},
      {"2024-01-02 03:04", {2024, 1, 2, 3, 4, 0, 0}, "2024-01-02 03:04:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TDBDateTime v;
    ASSERT_TRUE(TryParseDBDateTime(c.Text, v));
    EXPECT_EQ(v, c.Value);
    EXPECT_EQ(FormatDBDateTime(v), c.Formatted);
  }
  TDBDateTime v;
  // These are rejected: a one-digit month or hour, characters after the value, empty text, and a
  // time with no date.
  for (const char* bad : {"2024-1-02", "2024-01-02 3:04", "2024-01-02x", "", "12:00:0"})
    EXPECT_FALSE(TryParseDBDateTime(bad, v)) << bad;
  // 0.1 comes back as written, without the digits of its binary error; a whole value has no
  // fraction; a large exponent is written with its sign as "e+300".
  EXPECT_EQ(FormatDBFloat(0.1), "0.1");
  EXPECT_EQ(FormatDBFloat(-1.5e300), "-1.5e+300");
  EXPECT_EQ(FormatDBFloat(3), "3");
}

}  // namespace
}  // namespace lumbrix
