#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Errors.h"
#include "base/StrUtils.h"
#include "source/json/JsonArrayStream.h"
#include "source/json/JsonDocument.h"
#include "source/json/JsonObjectReader.h"
#include "source/reader/FileReader.h"

namespace lumbrix {

// A record of a multi-record file that does not parse. what() is the parser's message, CR LF,
// "Can not parse JSON on line " and the line on which the record starts. The reader stays
// usable: the failed row reads empty, and the next Next goes on with the following record.
class EJsonRecordParseError : public ERecordReadError {
 public:
  using ERecordReadError::ERecordReadError;
};

// The data reader of JSON files. Given a file, a records path (the data item) and a
// sublevel, it finds the records node, decides what a row is, names the columns by
// flattening nested objects down to the sublevel, and hands out each row's values as text.
//
// Rows are either the file's records (data item "[]" or empty: every line, multi-line
// object or the single whole document is a row) or the elements of the array at the data
// item's path in the first record (or in the record a leading "^" index chooses).
//
// Data item: components separated by "|"; "{}" and "[]" select nothing; any other component
// is a member name followed by any number of "^" + element index ("items^1", "[]^3").
//
// A whole document whose records node is an array of objects is read as a stream when it is
// large or compressed (StreamsWholeDocument): the elements come from the file one at a time,
// and the tree around them is never built. The rows are the same as from the parsed
// document, except that an element that is not an object reads as its own JSON text, not
// as that of the whole array.
//
// The record reader comes from the process's node cache (TSourceCaches) at every Open and is
// shared with every other JSON reader of the same file, which is why Open and GotoIndex
// reposition it.
// Main thread only.
class TJsonReader : public TFileReader {
 public:
  TJsonReader();
  ~TJsonReader() override;

  const std::string& DataItem() const { return FDataItem; }
  void SetDataItem(std::string dataItem) { FDataItem = std::move(dataItem); }
  int Sublevel() const { return FSublevel; }
  void SetSublevel(int sublevel) { FSublevel = sublevel; }
  // Column names come from every record of a file up to ColumnScanBytes, and from this many
  // first records of a larger one (at least 1).
  static constexpr std::int64_t DefaultColumnScanBytes = 16 * 1024 * 1024;
  std::int64_t ColumnSampleRecords() const { return FColumnSampleRecords; }
  void SetColumnSampleRecords(std::int64_t records) { FColumnSampleRecords = records; }
  std::int64_t ColumnScanBytes() const { return FColumnScanBytes; }
  void SetColumnScanBytes(std::int64_t bytes) { FColumnScanBytes = bytes; }

  // For display: a streamed array's elements are not counted at Open unless the count is
  // known already; RowCount is then the first elements read (at most ColumnSampleRecords,
  // plus a faulty one after them), a lower bound, and RowCountDeferred tells so.
  void SetDeferRowCount(bool defer) { FDeferRowCount = defer; }
  bool RowCountDeferred() const { return FRowCountDeferred; }

  // Raises the record reader's and the locating messages; a path that leads nowhere gives
  // one row without columns.
  void Open() override;
  // Keeps the record reader in the cache; lets go of a streamed document's file. Logs, per
  // member that no column took, how many of the rows read held it (the records' drift from
  // the columns found at Open).
  void Close() override;
  std::int64_t GetRowNo() const override { return FRowIndex + 1; }
  void GotoIndex(std::int64_t index) override;
  bool HasNext() override { return FRowIndex < FRowCount; }
  // Raises EJsonRecordParseError for a record that does not parse (see there).
  void Next() override;
  std::int64_t RowCount() override { return FRowCount; }
  // Standard input's records are known only when it ends.
  bool IsRowCountUnknown() override;
  std::string_view ColumnValueNoFileName(int index) override;
  // Names the data item and the file when the data item leads nowhere.
  std::string NoDataReason() override;

  // Whether Open would parse the whole of a document large enough to be read as a stream:
  // the records node is in such a document and is not an array of objects (the root, or
  // one value). Walks the file to the node. Raises the read and syntax errors on the way.
  static bool ParsesWholeLargeDocument(const std::string& fileName, const std::string& dataItem);

  // Whether the path gives at least one column. Changes the data item.
  bool TestDataItem(const std::string& path);
  // The first child name of the whole file ("{}" data item). Changes the data item.
  std::string GetFirstNodeName();

  // What the node tree shows below the records node.
  const std::vector<std::string>& ChildNames() const { return FChildNames; }
  // Name part of the last path component; names the single column of a scalar node.
  const std::string& NodeName() const { return FNodeName; }
  // The last path component as written.
  const std::string& NodeComponent() const { return FNodeComponent; }
  // The records node; valid until the next Open, Next or GotoIndex.
  TdwsJSONValue Node() const { return FNode; }
  // The value the current row is read from: the element of a records array read whole, else
  // the records node. Child tables are read from it; valid as Node.
  TdwsJSONValue CurrentRecord() const;

  // The record that failed to parse in the last Next or GotoIndex, for the bad-row file.
  bool RecordFailed() const { return FRecordFailed; }
  const std::string& FailedRecordText() const { return FFailedRecordText; }
  const std::string* UnreadRecordText() const override {
    return FRecordFailed ? &FFailedRecordText : nullptr;
  }
  std::int64_t FailedRecordLineNo() const { return FFailedRecordLineNo; }

  // Value text of a JSON value: "Undefined" for no value, "null", the text of a string, the
  // literal of a number, "true"/"false", the compact JSON text of a container.
  static std::string ValueText(const TdwsJSONValue& value);

 private:
  // One member name met at one level of the flattened rows: its column's value slot and the
  // level below it.
  struct TMember {
    std::string Name;
    int Slot = -1;
    int Child = -1;
    // Rows that held the member while no column took it.
    std::int64_t Untaken = 0;
  };
  // One level of nested objects, reached by the column-name prefix Prefix. Members are
  // learnt from the rows as they come; Order remembers the last row's member order, so that
  // rows of one shape find their slots without a lookup.
  struct TPathNode {
    std::string Prefix;
    std::vector<TMember> Members;
    std::unordered_map<std::string, int, TextHash, TextEqual> ByName;
    std::vector<int> Order;
  };
  // The value of one distinct column name (names compare without case) in the current row:
  // a view into the parsed record, or into Text for a container's JSON text.
  struct TSlot {
    std::string_view Value;
    std::string Text;
    // An object or array whose JSON text is written when the value is first asked for:
    // columns no field takes (arrays that go to child tables) cost nothing.
    TdwsJSONValue Container;
    bool Unwritten = false;
    // The record has the member (its value may still be null or empty).
    bool Present = false;
  };

  bool IsFileRecords() const { return FDataItem.empty() || FDataItem == "[]"; }
  int EffectiveSublevel() const;
  void LocateDataItem();
  void LocateComponents();
  void CountRows();
  void CollectColumnNames(const TdwsJSONValue& node, const std::string& prefix, int depth,
                          std::vector<std::string>& names) const;
  void DiscoverColumns();
  void CollectChildNames();
  void CountUntaken(int pathNode, int member, std::string_view name);
  void ReportUntakenMembers();
  void BuildSlots();
  void ParseCurrentRecord(std::string_view context);
  // Makes the record current when the file has it.
  bool GotoExistingRecord(std::int64_t record);

  // The streamed reading of a whole document; false when the document is to be parsed.
  bool OpenStreamed();
  void CountStreamedRows();
  void NamesFromPath();
  void CollectStreamedColumnNames();
  void ReadStreamedRow(std::string_view context);

  void ReadRow();
  void ClearRow();
  void ReadArray(const TdwsJSONValue& array, int pathNode, int arraySlot, int depth,
                 std::size_t element);
  void ReadObject(const TdwsJSONValue& object, int pathNode, int depth);
  void StoreValue(int slot, const TdwsJSONValue& value);
  int MemberAt(int pathNode, std::size_t position, std::string_view name);
  int ChildOf(int pathNode, int member);
  int SlotOf(std::string_view columnName) const;

  std::string FDataItem;
  int FSublevel = 1;
  TdwsJSONValue FNode;
  std::string FNodeName;
  std::string FNodeComponent;
  std::int64_t FRowCount = 0;
  std::int64_t FRowIndex = 0;
  // The data item names a node the file does not have.
  bool FNodeMissing = false;
  std::vector<std::string> FChildNames;
  std::shared_ptr<TJsonObjectReader> FObjectReader;
  // Records parsed here (after the first, or chosen by a leading index); reused for every
  // record so that a stream of records allocates nothing.
  TJsonDocument FRecordDocument;
  // Set while a whole document is read as a stream; FNode is then the current element.
  std::unique_ptr<TJsonArrayStream> FStream;

  // The current row's values, kept by column: one slot per distinct column name, reused from
  // record to record.
  std::vector<TSlot> FSlots;
  std::vector<int> FColumnSlots;
  std::unordered_map<std::string, int, TextHash, TextEqual> FSlotByName;
  int FNodeNameSlot = -1;
  std::deque<TPathNode> FPathNodes;
  std::int64_t FColumnSampleRecords = 10000;
  bool FDeferRowCount = false;
  bool FRowCountDeferred = false;
  std::int64_t FColumnScanBytes = DefaultColumnScanBytes;
  // Untaken members of levels that were not learnt, by column name.
  std::map<std::string, std::int64_t> FUntakenByName;
  std::string FLastUntakenReport;

  bool FRecordFailed = false;
  std::string FFailedRecordText;
  std::int64_t FFailedRecordLineNo = 0;
};

}  // namespace lumbrix
