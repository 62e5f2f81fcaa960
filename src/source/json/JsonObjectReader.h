#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "source/json/JsonDocument.h"

namespace lumbrix {

// True for a line that starts with "#" or "//", or starts with "/*" and ends with "*/".
bool IsCommentLine(std::string_view line);

// The nesting of braces and brackets over one line of JSON text, outside strings. JSON
// strings never span lines, so each line starts outside a string.
struct TJsonLineNesting {
  int Depth = 0;
  // Where the depth first came back to 0 after the line went deeper; npos when it never did.
  std::size_t FirstClose = std::string_view::npos;
  bool WentNegative = false;
};
TJsonLineNesting JsonLineNesting(std::string_view line, int depth);

// Cuts a JSON source file into record texts, one layout per subclass, and holds the parsed
// first record (or the whole document) from which the columns are found.
//
// Cutting never depends on parsing: a record whose text does not parse can be reported by
// the caller with RecordText() and GetRecordLineNo(), and ReadNext goes on with the next
// record.
class TJsonObjectReader {
 public:
  explicit TJsonObjectReader(std::string fileName);
  virtual ~TJsonObjectReader();
  TJsonObjectReader(const TJsonObjectReader&) = delete;
  TJsonObjectReader& operator=(const TJsonObjectReader&) = delete;

  // Sets RecordCount() and returns it.
  virtual std::int64_t CountRecords() = 0;
  // The line of the file read last.
  virtual std::int64_t GetLineNo() const = 0;
  virtual bool IsMultiRecord() const { return false; }
  // Back before the first record.
  virtual void Reset();
  // Makes the next record's text RecordText() (empty past the last) and counts the call.
  virtual void ReadNext() = 0;

  // Makes the record with the 0-based number `index` current.
  void GotoRecord(std::int64_t index);
  bool HasNextRecord() const { return FReadCount < FRecordCount; }

  const std::string& FileName() const { return FFileName; }
  std::int64_t RecordCount() const { return FRecordCount; }
  std::int64_t ReadCount() const { return FReadCount; }
  const std::string& RecordText() const { return FRecordText; }
  // The line on which the current record starts (1-based; 0 when there is none).
  std::int64_t GetRecordLineNo() const { return FRecordLineNo; }
  // The parsed first record, or the whole document; owned by the reader. Its root is
  // unassigned when the text held no value.
  const TJsonDocument& Document() const { return *FDocument; }

  // Column names found for the file under a key of the data reader's choosing (data item,
  // sublevel, sample size): finding them may read many records, and the file is opened for
  // its structure, its preview and its conversion.
  const std::vector<std::string>* CachedColumns(const std::string& key) const {
    const auto found = FColumnCache.find(key);
    return found == FColumnCache.end() ? nullptr : &found->second;
  }
  void StoreColumns(const std::string& key, std::vector<std::string> names) {
    FColumnCache[key] = std::move(names);
  }

 protected:
  // Parses the current record text as the first record.
  void ParseFirstRecord();
  // The lines ran out before the records counted when the file was opened: it shrank or was
  // rewritten while read. Read on, the missing records would become empty rows.
  [[noreturn]] void RaiseEndedEarly() const;

  std::string FFileName;
  std::int64_t FRecordCount = 0;
  std::int64_t FReadCount = 0;
  std::string FRecordText;
  std::int64_t FRecordLineNo = 0;
  std::unique_ptr<TJsonDocument> FDocument;
  std::map<std::string, std::vector<std::string>> FColumnCache;
};

}  // namespace lumbrix
