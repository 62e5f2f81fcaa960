#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix::test {

// What the generator made of one source record. Every bad kind carries a tag in its name
// value ("#toolong#", ...) so that its copy in the bad-row file can be told apart.
enum class TRecordKind { Good, Unparsable, TooLong, DuplicateKey, BadNumber, BadDate };
inline constexpr int kRecordKindCount = 6;
const char* RecordKindName(TRecordKind kind);

using TKindCounts = std::array<std::int64_t, kRecordKindCount>;

// A JSON-lines source for the table (id integer key, name of up to 20 characters, amount
// integer, born date), one record per line, record n on line n with id n. One record in a
// hundred is bad, the bad kinds taking turns; a duplicate key repeats the id of the good
// record just before it. Bad names hold quotes and escaped line breaks, so the bad-row file
// must keep each row on one line.

struct TAccountingSource {
  std::int64_t Records = 0;
  TKindCounts Kinds{};
  // Over the good records: what the table must hold.
  std::int64_t GoodIdSum = 0;
  std::int64_t GoodAmountSum = 0;

  static TRecordKind KindOf(std::int64_t recordNo);
};

// Builds the whole file in memory and writes it at once.
TAccountingSource WriteAccountingSource(const std::string& fileName, std::int64_t records);

// What a run left in its bad-row file and its log about the records it did not import.
struct TRunAccount {
  // Bad-row file (after its header line).
  std::int64_t BadFileRows = 0;
  // Lines that are not exactly `columns` quoted values, or that carry no kind tag or more
  // than one.
  std::int64_t BadFileMalformedLines = 0;
  TKindCounts BadFileKinds{};
  // Log: row errors by stage ("parse", "read", "set value col N", "write"), each counted by
  // the kind of the record it names.
  std::map<std::string, TKindCounts> LogErrors;
  std::int64_t LogErrorCount() const;
};

TRunAccount ReadRunAccount(const std::string& badFileName, int columns,
                           const std::string& logFileName);

// The data lines of a bad-row file: after its byte-order mark and header, without CR LF.
std::vector<std::string> ReadBadFileLines(const std::string& fileName);
// How many values a bad-row file line holds (every value quoted, quotes doubled), or -1 when
// it is no such line.
int CountQuotedValues(std::string_view line);

// What the destination table holds after the run.
struct TTableTotals {
  std::int64_t Rows = 0;
  std::int64_t IdSum = 0;
  std::int64_t AmountSum = 0;
  std::int64_t TaggedNames = 0;  // names of a bad kind ("#..."), which must never arrive
  std::int64_t NullDates = 0;
};

// The query that gives TTableTotals' fields in order, over the given table.
std::string TableTotalsSql(const std::string& table);

// Every record is in the table, in the bad-row file or a read error in the log, exactly;
// every bad kind went where expectedStages says (log stage => records by kind) and into the
// bad-row file one line per record; the good records are all in the table.
void ExpectEveryRecordAccounted(const TAccountingSource& source, const TTableTotals& table,
                                const TRunAccount& account,
                                const std::map<std::string, TKindCounts>& expectedStages);

// The stages of each bad kind: the database refuses too long names and duplicate keys when
// the row is written, the program refuses bad numbers when it converts them (column 2), and
// bad dates are refused at dateStage ("set value col 3" where the program converts them,
// "write" where the database reads the text itself).
std::map<std::string, TKindCounts> ExpectedStages(const TAccountingSource& source,
                                                  const char* dateStage);

}  // namespace lumbrix::test
