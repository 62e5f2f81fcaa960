/*
 * Writes a JSON-lines source in which every hundredth record is bad in a known way, and reads back
 * the traces a run left. These traces are the bad-row file and the error lines of the log. The
 * tests then check that every record ended in exactly one place. KindOf is the rule shared by
 * writing and reading: a record number alone gives its kind, so log lines can be attributed
 * without parsing the records. WriteAccountingSource returns per-kind counts and the sums of the
 * good records. ReadRunAccount gives a TRunAccount, and ExpectEveryRecordAccounted compares both
 * with table totals of the shape TableTotalsSql selects.
 */
#include "support/RowAccounting.h"

#include <charconv>
#include <string_view>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace lumbrix::test {

namespace {

// Indexed like TRecordKind; the good kind has no tag, so the tag search starts at 1.
const char* const kTags[kRecordKindCount] = {"",         "#unparsable#", "#toolong#",
                                             "#dupkey#", "#badnumber#",  "#baddate#"};

std::size_t Index(TRecordKind kind) {
  return static_cast<std::size_t>(kind);
}

// Appends to one growing buffer: a million records must not cost a million small strings.
class TRecordText {
 public:
  explicit TRecordText(std::string& out) : FOut(out) {}
  TRecordText& operator<<(std::string_view text) {
    FOut += text;
    return *this;
  }
  TRecordText& operator<<(std::int64_t n) {
    char buffer[24];
    // to_chars writes no terminator. The 24-byte buffer holds any int64 in base 10, at most 20
    // characters with the sign.
    FOut.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
    return *this;
  }
  // Two digits with a leading zero.
  TRecordText& Pad2(std::int64_t n) {
    // Assumes 0..99: 7 gives "07".
    FOut += static_cast<char>('0' + n / 10);
    FOut += static_cast<char>('0' + n % 10);
    return *this;
  }

 private:
  std::string& FOut;
};

std::int64_t GoodAmount(std::int64_t n) {
  // Gives amounts from -500 to 499: n = 1234 gives 234 - 500 = -266.
  return n % 1000 - 500;
}

void AppendGoodDate(TRecordText& out, std::int64_t n) {
  // Years 1950..2009, months 1..12 and days 1..28 are always valid dates: n = 1 gives
  // "1951-02-02".
  out << "\"" << 1950 + n % 60 << "-";
  out.Pad2(1 + n % 12) << "-";
  out.Pad2(1 + n % 28) << "\"";
}

void AppendGood(TRecordText& out, std::int64_t n) {
  out << "{\"id\":" << n << ",\"name\":\"n" << n << "\",\"amount\":" << GoodAmount(n)
      << ",\"born\":";
  AppendGoodDate(out, n);
  out << "}\n";
}

// Variants of each bad kind take turns every 500 records.
std::int64_t Variant(std::int64_t n, std::int64_t variants) {
  // For example n = 1250 with 3 variants gives (1250 / 500) % 3 = 2.
  return (n / 500) % variants;
}

void AppendUnparsable(TRecordText& out, std::int64_t n) {
  switch (Variant(n, 3)) {
    case 0:  // the closing brace is missing
      // Each unparsable variant carries its tag inside the raw text, so the bad-row file's copy of
      // the line can still be classified.
      out << "{\"id\":" << n
          << ",\"name\":\"#unparsable# brace\",\"amount\":1,\"born\":\"2001-01-01\"\n";
      break;
    case 1:  // a bare word
      out << "{\"id\":" << n << ",\"name\":#unparsable#,\"amount\":1,\"born\":\"2001-01-01\"}\n";
      break;
    default:  // a string that the line ends in
      out << "{\"id\":" << n << ",\"amount\":1,\"name\":\"#unparsable# open\n";
  }
}

void AppendBad(TRecordText& out, std::int64_t n, TRecordKind kind) {
  if (kind == TRecordKind::Unparsable) {
    AppendUnparsable(out, n);
    return;
  }
  // A duplicate reuses the previous record's id. KindOf makes n - 1 (ending in 49) a good record,
  // so that id is already in the table.
  const std::int64_t id = kind == TRecordKind::DuplicateKey ? n - 1 : n;
  out << "{\"id\":" << id << ",\"name\":\"";
  // Names of the kinds that are refused for another column fit their own column.
  switch (kind) {
    case TRecordKind::TooLong:
      // The escapes put a quote, a carriage return and a line feed into the decoded value. The
      // bad-row file must not hold these as raw breaks, or the line would be counted as malformed.
      out << "#toolong# \\\"q\\\"\\r\\n" << std::string(24, 'x');
      break;
    case TRecordKind::DuplicateKey:
      out << "#dupkey#\\nz";
      break;
    case TRecordKind::BadNumber:
      out << "#badnumber#\\r\\n\\\"";
      break;
    default:
      out << "#baddate#\\n";
  }
  out << "\",\"amount\":";
  if (kind == TRecordKind::BadNumber) {
    // The long one is past the length that is handed to the database as text.
    const char* const numbers[] = {"\"12x4\"", "\"seven\"", "\"1234567890123abc\"", "\"1.2.3\""};
    out << numbers[Variant(n, 4)];
  } else {
    out << GoodAmount(n);
  }
  out << ",\"born\":";
  if (kind == TRecordKind::BadDate) {
    // Invalid in three ways: a day past the month's end, a month past 12, and no date at all.
    const char* const dates[] = {"\"2001-02-30\"", "\"2001-13-01\"", "\"not a date\""};
    out << dates[Variant(n, 3)];
  } else {
    AppendGoodDate(out, n);
  }
  out << "}\n";
}

void CountBadFileLine(std::string_view line, int columns, TRunAccount& account) {
  ++account.BadFileRows;
  int tagged = 0;
  std::size_t kind = 0;
  // A line counts as a kind only if exactly one kind's tag appears in it.
  for (std::size_t k = 1; k < kRecordKindCount; ++k) {
    if (line.find(kTags[k]) != std::string_view::npos) {
      ++tagged;
      kind = k;
    }
  }
  // The line also has to split into exactly `columns` quoted values and contain no raw CR or LF;
  // otherwise it is counted only as malformed.
  if (tagged != 1 || CountQuotedValues(line) != columns ||
      line.find_first_of("\r\n") != std::string_view::npos) {
    ++account.BadFileMalformedLines;
    return;
  }
  ++account.BadFileKinds[kind];
}

void ReadBadFile(const std::string& fileName, int columns, TRunAccount& account) {
  for (const std::string& line : ReadBadFileLines(fileName))
    CountBadFileLine(line, columns, account);
}

std::int64_t NumberAt(const std::string& text, std::size_t at) {
  // Stays -1 when no digits follow, which KindOf treats as a good record.
  std::int64_t n = -1;
  std::from_chars(text.data() + at, text.data() + text.size(), n);
  return n;
}

void CountLogErrors(const std::string& log, std::string_view marker, bool withColumn,
                    const char* stage, TRunAccount& account) {
  // Each marker occurrence is one error, and an optional "Row " before the number is skipped. With
  // withColumn, the first ", Col: " after the number adds the column. For example "Set Value
  // Error, at Row 350, Col: 2" counts under "set value col 2" for kind index 4 ("bad number").
  for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
    std::size_t p = at + marker.size();
    p = log.find_first_not_of(' ', p);
    if (log.compare(p, 4, "Row ") == 0)
      p += 4;
    const std::int64_t recordNo = NumberAt(log, p);
    std::string name = stage;
    if (withColumn) {
      const std::size_t column = log.find(", Col: ", p);
      name += " col " + (column == std::string::npos ? std::string("?")
                                                     : std::to_string(NumberAt(log, column + 7)));
    }
    ++account.LogErrors[name][Index(TAccountingSource::KindOf(recordNo))];
  }
}

}  // namespace

std::vector<std::string> ReadBadFileLines(const std::string& fileName) {
  const std::string text = ReadWholeFile(fileName);
  std::string_view rest(text);
  // A UTF-8 byte order mark at the start is dropped before splitting.
  if (rest.starts_with("\xEF\xBB\xBF"))
    rest.remove_prefix(3);
  std::vector<std::string> lines;
  bool header = true;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The text is split on LF and one trailing CR is removed per line. The first line is treated
    // as the header and dropped. A final line break adds no empty line, while empty lines in the
    // middle are kept.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    if (!header)
      lines.emplace_back(line);
    header = false;
  }
  return lines;
}

// Accepts only values that are all quoted, with "" as an escaped quote, joined by single commas.
// Any other shape, including an empty line or a trailing comma, gives -1. For example "a","b""c"
// gives 2.
int CountQuotedValues(std::string_view line) {
  int count = 0;
  std::size_t i = 0;
  while (true) {
    if (i >= line.size() || line[i] != '"')
      return -1;
    for (++i;; ++i) {
      if (i >= line.size())
        return -1;
      if (line[i] == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          ++i;
          continue;
        }
        break;
      }
    }
    ++count;
    ++i;
    if (i == line.size())
      return count;
    if (line[i] != ',')
      return -1;
    ++i;
  }
}

const char* RecordKindName(TRecordKind kind) {
  const char* const names[kRecordKindCount] = {"good",          "unparsable", "too long",
                                               "duplicate key", "bad number", "bad date"};
  return names[Index(kind)];
}

TRecordKind TAccountingSource::KindOf(std::int64_t recordNo) {
  // Only numbers ending in 50 are bad, and the hundreds digit picks the bad kind in turn. 50 is
  // unparsable, 150 too long, 250 duplicate key, 350 bad number, 450 bad date, and 550 starts
  // over. Numbers below 1 are good.
  if (recordNo < 1 || recordNo % 100 != 50)
    return TRecordKind::Good;
  return static_cast<TRecordKind>(1 + (recordNo / 100) % 5);
}

TAccountingSource WriteAccountingSource(const std::string& fileName, std::int64_t records) {
  TAccountingSource source;
  source.Records = records;
  std::string text;
  // About 72 bytes are reserved per record so the single buffer rarely reallocates.
  text.reserve(static_cast<std::size_t>(records) * 72);
  TRecordText out(text);
  for (std::int64_t n = 1; n <= records; ++n) {
    const TRecordKind kind = TAccountingSource::KindOf(n);
    ++source.Kinds[Index(kind)];
    if (kind == TRecordKind::Good) {
      AppendGood(out, n);
      // Only good records go into the sums that the table's totals are compared with.
      source.GoodIdSum += n;
      source.GoodAmountSum += GoodAmount(n);
    } else {
      AppendBad(out, n, kind);
    }
  }
  WriteWholeFile(fileName, text);
  return source;
}

std::int64_t TRunAccount::LogErrorCount() const {
  std::int64_t count = 0;
  for (const auto& [stage, kinds] : LogErrors)
    for (const std::int64_t n : kinds)
      count += n;
  return count;
}

TRunAccount ReadRunAccount(const std::string& badFileName, int columns,
                           const std::string& logFileName) {
  TRunAccount account;
  ReadBadFile(badFileName, columns, account);
  const std::string log = ReadWholeFile(logFileName);
  // The four markers give the stages "parse", "read", "set value col N" and "write"; only the
  // set-value line carries a column.
  CountLogErrors(log, "Can not parse JSON on line ", false, "parse", account);
  CountLogErrors(log, "Read Data Error, at: ", false, "read", account);
  CountLogErrors(log, "Set Value Error, at ", true, "set value", account);
  CountLogErrors(log, "Write Data Error, at: ", false, "write", account);
  return account;
}

std::string TableTotalsSql(const std::string& table) {
  // Selects, in order, the row count, the sums of id and amount, the names starting with '#' (a
  // tag) and the null dates. coalesce makes an empty table give zeros rather than nulls.
  return "select count(*), coalesce(sum(id), 0), coalesce(sum(amount), 0), "
         "coalesce(sum(case when name like '#%' then 1 else 0 end), 0), "
         "coalesce(sum(case when born is null then 1 else 0 end), 0) from " +
         table;
}

std::map<std::string, TKindCounts> ExpectedStages(const TAccountingSource& source,
                                                  const char* dateStage) {
  std::map<std::string, TKindCounts> stages;
  auto take = [&](const char* stage, TRecordKind kind) {
    // operator[] creates a zeroed entry on first use, so kinds not taken stay 0. Both write kinds
    // land in the same "write" entry.
    stages[stage][Index(kind)] = source.Kinds[Index(kind)];
  };
  take("parse", TRecordKind::Unparsable);
  take("write", TRecordKind::TooLong);
  take("write", TRecordKind::DuplicateKey);
  take("set value col 2", TRecordKind::BadNumber);
  take(dateStage, TRecordKind::BadDate);
  return stages;
}

void ExpectEveryRecordAccounted(const TAccountingSource& source, const TTableTotals& table,
                                const TRunAccount& account,
                                const std::map<std::string, TKindCounts>& expectedStages) {
  std::int64_t readErrors = 0;
  if (const auto read = account.LogErrors.find("read"); read != account.LogErrors.end())
    for (const std::int64_t n : read->second)
      readErrors += n;
  // Every record must be a table row, a bad-row line or a read error, with no overlap and no loss.
  EXPECT_EQ(table.Rows + account.BadFileRows + readErrors, source.Records)
      << table.Rows << " in the table, " << account.BadFileRows << " in the bad-row file, "
      << readErrors << " read errors";

  // The good records, all of them and nothing else.
  const auto good = Index(TRecordKind::Good);
  EXPECT_EQ(table.Rows, source.Kinds[good]);
  EXPECT_EQ(table.IdSum, source.GoodIdSum);
  EXPECT_EQ(table.AmountSum, source.GoodAmountSum);
  EXPECT_EQ(table.TaggedNames, 0);
  EXPECT_EQ(table.NullDates, 0);

  // One line per failed record, each bad kind as often as it was generated.
  EXPECT_EQ(account.BadFileMalformedLines, 0);
  EXPECT_EQ(account.BadFileKinds[good], 0);
  for (std::size_t k = 1; k < kRecordKindCount; ++k)
    EXPECT_EQ(account.BadFileKinds[k], source.Kinds[k])
        << RecordKindName(static_cast<TRecordKind>(k));

  // Every failure logged once, at the stage its kind fails in.
  EXPECT_EQ(account.LogErrors, expectedStages);
  // Each bad-row line and each read error must match exactly one logged error.
  EXPECT_EQ(account.LogErrorCount(), account.BadFileRows + readErrors);
}

}  // namespace lumbrix::test
