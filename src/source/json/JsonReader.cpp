#include "source/json/JsonReader.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include "base/Log.h"
#include "base/StrUtils.h"
#include "source/SourceCaches.h"
#include "source/json/JsonStreamCursor.h"
#include "source/json/JsonWriter.h"
#include "source/json/OneLineJsonObjectReader.h"
#include "source/text/ByteSource.h"
#include "source/text/TextFileUtils.h"

namespace lumbrix {

namespace {

// Column names are taken from the first elements of an array of objects, not from all.
constexpr std::size_t kColumnSampleElements = 10;
constexpr std::size_t kStandardInputSampleBytes = 8 * 1024 * 1024;
// Member names learnt per nesting level; beyond that (objects keyed by ever new names, such
// as ids) names are looked up without being remembered.
constexpr std::size_t kMaxLearntMembers = 4096;
// Flattening deeper than this has no real use and would only deepen the recursion.
constexpr int kMaxSublevel = 100;

bool IsMarker(std::string_view component) {
  return component == "{}" || component == "[]";
}

bool IsArrayOfObjects(const TdwsJSONValue& node) {
  return node.Kind() == jvkArray && node.Count() > 0 && node.ElementAt(0).Kind() == jvkObject;
}

std::int64_t IndexValue(const std::string& text) {
  const std::optional<std::int64_t> value = TryStrToInt64(text);
  if (!value) {
    throw ELumbrixError("'" + text + "' is not a valid integer value");
  }
  return *value;
}

std::string ColumnNameOf(const std::string& prefix, std::string_view member) {
  if (prefix.empty()) {
    return std::string(member);
  }
  std::string name = prefix;
  name += '.';
  name += member;
  return name;
}

// A JSON number is exact and written in one notation only, but its text travels on to a
// writer that also reads numbers arriving as strings, where "1E5" is hexadecimal. The
// exponent marker is therefore handed on in lower case ("1e5"), which no text notation reads
// otherwise; the literal stays as it was in every other respect.
std::string_view NumberText(std::string_view literal, std::string& buffer) {
  const std::size_t exponent = literal.find('E');
  if (exponent == std::string_view::npos)
    return literal;
  buffer.assign(literal);
  buffer[exponent] = 'e';
  return buffer;
}

}  // namespace

TJsonReader::TJsonReader() {
  FHasColumnNames = true;
}

TJsonReader::~TJsonReader() = default;

std::string TJsonReader::ValueText(const TdwsJSONValue& value) {
  switch (value.Kind()) {
    case jvkUndefined:
      return "Undefined";
    case jvkObject:
    case jvkArray:
      // The compact text of a container never starts or ends with a double quote, so the
      // dequoting the value text goes through would leave it unchanged.
      {
        std::string text;
        TdwsJSONWriter::WriteValue(value, text, TJsonTextStyle::PlainUtf8);
        return text;
      }
    case jvkNumber: {
      std::string buffer;
      return std::string(NumberText(value.AsText(), buffer));
    }
    default:
      return std::string(value.AsText());
  }
}

int TJsonReader::EffectiveSublevel() const {
  return std::min(FSublevel, kMaxSublevel);
}

void TJsonReader::Open() {
  LogFileInfo();
  FRowIndex = 0;
  FRowCount = 0;
  FColumnNames.clear();
  FChildNames.clear();
  FRecordFailed = false;
  FNodeMissing = false;
  FRowCountDeferred = false;
  FNode = TdwsJSONValue();
  FSlots.clear();
  FColumnSlots.clear();
  FSlotByName.clear();
  FPathNodes.clear();
  FUntakenByName.clear();
  FNodeNameSlot = -1;
  // The previous file's reader goes before the next one is parsed.
  FObjectReader.reset();
  FStream.reset();
  if (OpenStreamed()) {
    return;
  }
  FObjectReader = IsStandardInput(FFileName)
                      ? TSourceCaches::Process().StandardInputReader()
                      : TSourceCaches::Process().JsonNodes().GetReader(FFileName);
  if (IsFileRecords()) {
    FObjectReader->GotoRecord(0);
  }
  LocateDataItem();
  CountRows();
  if (FRowCount <= 0) {
    return;
  }
  DiscoverColumns();
  CollectChildNames();
  BuildSlots();
  ReadRow();
}

void TJsonReader::LocateDataItem() {
  FNode = FObjectReader->Document().Root();
  FNodeName.clear();
  FNodeComponent.clear();
  if (FDataItem.empty()) {
    return;
  }
  try {
    LocateComponents();
  } catch (const std::exception& error) {
    TLog::GetLogger("Global").Debug("JsonReader.LocateDataItem: " + std::string(error.what()));
    throw;
  }
  // Parsed JSON has no undefined value: a path that ends on one named a member or element
  // the file does not have.
  FNodeMissing = !IsFileRecords() && FNode.Kind() == jvkUndefined;
}

std::string TJsonReader::NoDataReason() {
  if (!FNodeMissing)
    return {};
  return "Can not find the records node \"" + FDataItem + "\" in " + FFileName + ".";
}

void TJsonReader::LocateComponents() {
  const std::vector<std::string> pathParts = SplitString(FDataItem, '|');
  std::vector<std::string> indexes;
  for (std::size_t i = 0; i < pathParts.size(); ++i) {
    const std::string& component = pathParts[i];
    FNodeName = component;
    FNodeComponent = component;
    if (IsMarker(component)) {
      continue;
    }
    indexes.clear();
    const std::size_t caret = component.find('^');
    if (caret != std::string::npos) {
      FNodeName = component.substr(0, caret);
      indexes = SplitString(std::string_view(component).substr(caret + 1), '^');
      if (i == 0 && FObjectReader->IsMultiRecord()) {
        const std::int64_t record = IndexValue(indexes.front());
        FNode = GotoExistingRecord(record) ? FRecordDocument.ParseText(FObjectReader->RecordText())
                                           : TdwsJSONValue();
      }
    }
    if (!IsMarker(FNodeName)) {
      FNode = FNode.MemberByName(FNodeName);
    }
    for (const std::string& index : indexes) {
      const std::int64_t element = IndexValue(index);
      if (FNode.Kind() == jvkArray) {
        FNode = FNode.ValueByKey(element);
      }
    }
  }
}

void TJsonReader::CountRows() {
  if (FNode.Kind() == jvkArray) {
    FRowCount = IsArrayOfObjects(FNode) ? static_cast<std::int64_t>(FNode.Count()) : 1;
  } else if (IsFileRecords()) {
    FRowCount = FObjectReader->RecordCount();
  } else {
    FRowCount = 1;
  }
}

void TJsonReader::CollectColumnNames(const TdwsJSONValue& node, const std::string& prefix,
                                     int depth, std::vector<std::string>& names) const {
  switch (node.Kind()) {
    case jvkUndefined:
      return;
    case jvkArray: {
      if (!IsArrayOfObjects(node)) {
        names.push_back(prefix.empty() ? FNodeName : prefix);
        return;
      }
      std::vector<std::string> merged, element;
      const std::size_t last = std::min(kColumnSampleElements, node.Count() - 1);
      for (std::size_t i = 0; i <= last; ++i) {
        element.clear();
        CollectColumnNames(node.ElementAt(i), prefix, depth, element);
        for (std::string& name : element) {
          if (std::none_of(merged.begin(), merged.end(),
                           [&name](const std::string& known) { return SameText(known, name); })) {
            merged.push_back(std::move(name));
          }
        }
      }
      names.insert(names.end(), merged.begin(), merged.end());
      return;
    }
    case jvkObject:
      for (std::size_t i = 0; i < node.Count(); ++i) {
        // Two members whose names differ only in case would share one column, and one value
        // would be lost in every row: the file is refused instead.
        for (std::size_t j = 0; j < i; ++j) {
          if (SameText(node.NameViewAt(i), node.NameViewAt(j)) &&
              node.NameViewAt(i) != node.NameViewAt(j))
            throw ELumbrixError("The members \"" + std::string(node.NameViewAt(j)) + "\" and \"" +
                                std::string(node.NameViewAt(i)) + "\" of " + FFileName +
                                " differ only in case and would share one column; rename one "
                                "of them.");
        }
        std::string name = ColumnNameOf(prefix, node.NameViewAt(i));
        const TdwsJSONValue value = node.ElementAt(i);
        if (depth >= 2 && value.IsContainer()) {
          CollectColumnNames(value, name, depth - 1, names);
        } else {
          names.push_back(std::move(name));
        }
      }
      return;
    default:
      names.push_back(FNodeName);
  }
}

// The columns of the records node: from every row of a file up to ColumnScanBytes, and from
// the first FColumnSampleRecords rows of a larger one, merged in order of first appearance
// (names compared without case). A member first met in a later record would otherwise lose
// its value in every row.
void TJsonReader::DiscoverColumns() {
  const bool standardInput = IsStandardInput(FFileName);
  const std::int64_t limit = !standardInput && FileSize(FFileName) <= FColumnScanBytes
                                 ? std::numeric_limits<std::int64_t>::max()
                                 : std::max<std::int64_t>(FColumnSampleRecords, 1);
  const std::string key =
      FDataItem + '\n' + std::to_string(EffectiveSublevel()) + '\n' + std::to_string(limit);
  if (const std::vector<std::string>* cached = FObjectReader->CachedColumns(key)) {
    FColumnNames = *cached;
    return;
  }
  // Column name -> the last row that held it. Most rows hold known members only: they are
  // checked by one look-up per member, which also finds two members of one row that would
  // share a column (those take the full walk, which names them).
  std::unordered_map<std::string, std::int64_t, TextHash, TextEqual> known;
  std::int64_t rowNo = 0;
  const int depth = EffectiveSublevel();
  const auto allKnown = [&](const TdwsJSONValue& row) {
    for (std::size_t i = 0; i < row.Count(); ++i) {
      if (depth >= 2 && row.ElementAt(i).IsContainer())
        return false;
      const auto found = known.find(row.NameViewAt(i));
      if (found == known.end() || found->second == rowNo)
        return false;
      found->second = rowNo;
    }
    return true;
  };
  std::vector<std::string> names;
  const auto merge = [&](const TdwsJSONValue& row) {
    ++rowNo;
    if (row.Kind() == jvkObject && allKnown(row))
      return;
    names.clear();
    CollectColumnNames(row, std::string(), depth, names);
    for (std::string& name : names)
      if (known.try_emplace(name, rowNo).second)
        FColumnNames.push_back(std::move(name));
  };
  if (IsArrayOfObjects(FNode)) {
    const auto count = static_cast<std::int64_t>(FNode.Count());
    for (std::int64_t i = 0; i < std::min(count, limit); ++i)
      merge(FNode.ElementAt(static_cast<std::size_t>(i)));
  } else {
    merge(FNode);
    if (IsFileRecords() && FObjectReader->IsMultiRecord()) {
      const std::int64_t records = std::min(FObjectReader->RecordCount(), limit);
      TJsonDocument document;
      FObjectReader->GotoRecord(0);
      std::size_t sampledBytes = 0;
      for (std::int64_t r = 1; r < records && FObjectReader->HasNextRecord(); ++r) {
        try {
          FObjectReader->ReadNext();
        } catch (const ESourceStreamError&) {
          break;  // a cut or corrupt stream: the run reaches the fault after the rows before it
        }
        // Standard input is read again from its start only within the window its text
        // reader keeps; the sample stays well inside it.
        sampledBytes += FObjectReader->RecordText().size() + 1;
        if (standardInput && sampledBytes > kStandardInputSampleBytes)
          break;
        TdwsJSONValue record;
        try {
          record = document.ParseText(FObjectReader->RecordText());
        } catch (const std::exception&) {
          continue;  // reported when the row is read
        }
        merge(record);
      }
      FObjectReader->GotoRecord(0);
    }
  }
  FObjectReader->StoreColumns(key, FColumnNames);
}

void TJsonReader::CollectChildNames() {
  if (IsFileRecords() || IsArrayOfObjects(FNode)) {
    FChildNames.push_back("{}");
  } else if (FNode.Kind() == jvkObject) {
    for (std::size_t i = 0; i < FNode.Count(); ++i) {
      FChildNames.emplace_back(FNode.NameViewAt(i));
    }
  }
}

void TJsonReader::BuildSlots() {
  FPathNodes.emplace_back();
  for (const std::string& name : FColumnNames) {
    const auto [found, added] = FSlotByName.try_emplace(name, static_cast<int>(FSlots.size()));
    if (added) {
      FSlots.emplace_back();
    }
    FColumnSlots.push_back(found->second);
  }
  FNodeNameSlot = SlotOf(FNodeName);
}

int TJsonReader::SlotOf(std::string_view columnName) const {
  const auto found = FSlotByName.find(columnName);
  return found == FSlotByName.end() ? -1 : found->second;
}

void TJsonReader::ParseCurrentRecord(std::string_view context) {
  const std::string& text = FObjectReader->RecordText();
  try {
    FNode = FRecordDocument.ParseText(text);
  } catch (const std::exception& error) {
    FNode = TdwsJSONValue();
    ClearRow();
    FRecordFailed = true;
    FFailedRecordText = text;
    // The line the record starts on: the file's current line is already past a multi-line
    // record.
    FFailedRecordLineNo = FObjectReader->GetRecordLineNo();
    const std::string message = std::string(error.what()) + "\r\nCan not parse JSON on line " +
                                std::to_string(FFailedRecordLineNo);
    TLogger& log = TLog::GetLogger("Global");
    log.Debug(std::string(context) + message);
    log.Debug("Text: " + text);
    throw EJsonRecordParseError(message, FFailedRecordLineNo);
  }
}

bool TJsonReader::GotoExistingRecord(std::int64_t record) {
  // Stepping towards a record beyond the last would count empty reads up to it.
  if (record < 0 || record >= FObjectReader->RecordCount()) {
    return false;
  }
  FObjectReader->GotoRecord(record);
  return true;
}

void TJsonReader::Next() {
  ++FRowIndex;
  FRecordFailed = false;
  if (FStream) {
    ReadStreamedRow("TJsonReader.Next, ");
    return;
  }
  if (IsFileRecords() && FObjectReader && FObjectReader->IsMultiRecord()) {
    if (FObjectReader->HasNextRecord()) {
      FObjectReader->ReadNext();
      // The end of standard input makes its record count known.
      FRowCount = std::min(FRowCount, FObjectReader->RecordCount());
      if (FRowIndex < FRowCount) {
        ParseCurrentRecord("TJsonReader.Next, ");
      }
    } else {
      // More rows than records: the surplus rows read empty instead of repeating the last.
      FNode = TdwsJSONValue();
    }
  }
  if (FRowIndex < FRowCount) {
    ReadRow();
  } else {
    ClearRow();
  }
}

void TJsonReader::GotoIndex(std::int64_t index) {
  FRowIndex = index - 1;
  FRecordFailed = false;
  if (FStream) {
    ReadStreamedRow("TJsonReader.GotoIndex, ");
    return;
  }
  if (IsFileRecords() && FObjectReader) {
    if (!FObjectReader->IsMultiRecord()) {
      FObjectReader->GotoRecord(0);
    } else if (GotoExistingRecord(index - 1)) {
      ParseCurrentRecord("TJsonReader.GotoIndex, ");
    } else {
      FNode = TdwsJSONValue();
    }
  }
  if (FRowIndex >= 0 && FRowIndex < FRowCount) {
    ReadRow();
  } else {
    ClearRow();
  }
}

std::string_view TJsonReader::ColumnValueNoFileName(int index) {
  if (FRowIndex > FRowCount - 1) {
    throw ELumbrixError("TJsonReader.ColumnValueNoFileName row index " + std::to_string(FRowIndex) +
                        " out of range, should little than " + std::to_string(FRowCount));
  }
  TSlot& slot = FSlots[FColumnSlots.at(static_cast<std::size_t>(index))];
  if (slot.Unwritten) {
    slot.Text.clear();
    // Compact UTF-8 that parses to the same value: nothing escaped beyond what JSON needs.
    TdwsJSONWriter::WriteValue(slot.Container, slot.Text, TJsonTextStyle::PlainUtf8);
    slot.Value = slot.Text;
    slot.Unwritten = false;
  }
  // A member the record does not have is no empty text: the writers take "null" for NULL.
  // A record that did not parse reads empty; it goes to the bad-row file as it was.
  return slot.Present || FRecordFailed ? slot.Value : std::string_view("null");
}

bool TJsonReader::TestDataItem(const std::string& path) {
  FDataItem = path;
  Open();
  const bool found = !FColumnNames.empty();
  Close();
  return found;
}

std::string TJsonReader::GetFirstNodeName() {
  FDataItem = "{}";
  Open();
  std::string name = FChildNames.empty() ? std::string() : FChildNames.front();
  Close();
  return name;
}

void TJsonReader::ClearRow() {
  for (TSlot& slot : FSlots) {
    slot.Value = {};
    slot.Unwritten = false;
    slot.Present = false;
  }
}

TdwsJSONValue TJsonReader::CurrentRecord() const {
  if (FStream || FNode.Kind() != jvkArray)
    return FNode;
  return FRowIndex >= 0 ? FNode.ElementAt(static_cast<std::size_t>(FRowIndex)) : TdwsJSONValue();
}

void TJsonReader::ReadRow() {
  ClearRow();
  if (FPathNodes.empty()) {
    return;
  }
  if (FStream) {
    // The element itself stands where the parsed document has the array.
    if (FNode.Kind() == jvkObject) {
      ReadObject(FNode, 0, EffectiveSublevel());
    } else if (FNode.Assigned()) {
      StoreValue(FNodeNameSlot, FNode);
    }
    return;
  }
  switch (FNode.Kind()) {
    case jvkUndefined:
      return;
    case jvkArray:
      ReadArray(FNode, 0, FNodeNameSlot, EffectiveSublevel(), static_cast<std::size_t>(FRowIndex));
      return;
    case jvkObject:
      ReadObject(FNode, 0, EffectiveSublevel());
      return;
    default:
      StoreValue(FNodeNameSlot, FNode);
  }
}

void TJsonReader::ReadArray(const TdwsJSONValue& array, int pathNode, int arraySlot, int depth,
                            std::size_t element) {
  const TdwsJSONValue row = array.ElementAt(element);
  if (row.Kind() == jvkObject) {
    ReadObject(row, pathNode, depth);
  } else {
    StoreValue(arraySlot, array);
  }
}

void TJsonReader::ReadObject(const TdwsJSONValue& object, int pathNode, int depth) {
  const std::size_t count = object.Count();
  for (std::size_t i = 0; i < count; ++i) {
    const TdwsJSONValue value = object.ElementAt(i);
    const int member = MemberAt(pathNode, i, object.NameViewAt(i));
    const int slot = member >= 0
                         ? FPathNodes[pathNode].Members[member].Slot
                         : SlotOf(ColumnNameOf(FPathNodes[pathNode].Prefix, object.NameViewAt(i)));
    if (depth < 2 || !value.IsContainer()) {
      if (slot < 0)
        CountUntaken(pathNode, member, object.NameViewAt(i));
      StoreValue(slot, value);
      continue;
    }
    if (member < 0) {
      // A name that was not learnt: its level is looked at without being kept.
      const std::string prefix = ColumnNameOf(FPathNodes[pathNode].Prefix, object.NameViewAt(i));
      const std::size_t kept = FPathNodes.size();
      FPathNodes.push_back(TPathNode{prefix, {}, {}, {}});
      const int arraySlot = prefix.empty() ? FNodeNameSlot : SlotOf(prefix);
      if (value.Kind() == jvkObject) {
        ReadObject(value, static_cast<int>(kept), depth - 1);
      } else {
        ReadArray(value, static_cast<int>(kept), arraySlot, depth - 1, 0);
      }
      FPathNodes.resize(kept);
      continue;
    }
    const int child = ChildOf(pathNode, member);
    const int arraySlot = FPathNodes[child].Prefix.empty() ? FNodeNameSlot : slot;
    if (value.Kind() == jvkObject) {
      ReadObject(value, child, depth - 1);
    } else {
      ReadArray(value, child, arraySlot, depth - 1, 0);
    }
  }
}

void TJsonReader::CountUntaken(int pathNode, int member, std::string_view name) {
  if (member >= 0 && static_cast<std::size_t>(pathNode) < FPathNodes.size())
    ++FPathNodes[pathNode].Members[member].Untaken;
  else
    ++FUntakenByName[ColumnNameOf(FPathNodes[pathNode].Prefix, name)];
}

void TJsonReader::Close() {
  ReportUntakenMembers();
  FStream.reset();
}

// Said once the rows have been read to their end (a preview's partial count would mislead),
// and not again when the same rows are read once more (the structure read and the run).
void TJsonReader::ReportUntakenMembers() {
  std::map<std::string, std::int64_t> untaken;
  untaken.swap(FUntakenByName);
  for (TPathNode& node : FPathNodes) {
    for (TMember& member : node.Members) {
      if (member.Untaken > 0)
        untaken[ColumnNameOf(node.Prefix, member.Name)] += member.Untaken;
      member.Untaken = 0;
    }
  }
  if (FRowIndex < FRowCount)
    return;
  std::string report;
  for (const auto& [name, rows] : untaken)
    report += "Member \"" + name + "\" of " + FFileName + ": " + std::to_string(rows) +
              " rows held it, but no column took it; its values were not read.\n";
  if (report == FLastUntakenReport)
    return;
  FLastUntakenReport = report;
  for (std::string_view line : SplitString(report, '\n')) {
    if (line.empty())
      continue;
    TLog::GetLogger("Global").Debug(line);
    TLog::GetLogger("cmdline").Info(line);
  }
}

int TJsonReader::MemberAt(int pathNode, std::size_t position, std::string_view name) {
  TPathNode& node = FPathNodes[pathNode];
  // Rows of one shape list their members in the same order: check the one seen last here.
  if (position < node.Order.size()) {
    const int guess = node.Order[position];
    if (guess >= 0 && node.Members[guess].Name == name) {
      return guess;
    }
  }
  int member;
  const auto found = node.ByName.find(name);
  if (found != node.ByName.end()) {
    member = found->second;
  } else if (node.Members.size() < kMaxLearntMembers) {
    member = static_cast<int>(node.Members.size());
    const std::string columnName = ColumnNameOf(node.Prefix, name);
    node.Members.push_back(TMember{std::string(name), SlotOf(columnName), -1});
    node.ByName.emplace(std::string(name), member);
  } else {
    return -1;
  }
  if (position < kMaxLearntMembers) {
    if (position >= node.Order.size()) {
      node.Order.resize(position + 1, -1);
    }
    node.Order[position] = member;
  }
  return member;
}

int TJsonReader::ChildOf(int pathNode, int member) {
  const int known = FPathNodes[pathNode].Members[member].Child;
  if (known >= 0) {
    return known;
  }
  const TPathNode& parent = FPathNodes[pathNode];
  std::string prefix = ColumnNameOf(parent.Prefix, parent.Members[member].Name);
  FPathNodes.push_back(TPathNode{std::move(prefix), {}, {}, {}});
  const int child = static_cast<int>(FPathNodes.size()) - 1;
  FPathNodes[pathNode].Members[member].Child = child;
  return child;
}

void TJsonReader::StoreValue(int slot, const TdwsJSONValue& value) {
  if (slot < 0) {
    return;
  }
  TSlot& target = FSlots[slot];
  target.Present = true;
  target.Unwritten = false;
  switch (value.Kind()) {
    case jvkUndefined:
      target.Value = "Undefined";
      return;
    case jvkObject:
    case jvkArray:
      target.Container = value;
      target.Unwritten = true;
      return;
    case jvkNumber:
      target.Value = NumberText(value.AsText(), target.Text);
      return;
    default:
      target.Value = value.AsText();
  }
}

bool TJsonReader::IsRowCountUnknown() {
  return IsStandardInput(FFileName) && IsFileRecords() &&
         FRowCount == TOneLineJsonObjectReader::UnknownRecordCount;
}

namespace {

// Whole documents read as a stream, as against files of records.
bool StreamsDocument(const std::string& fileName) {
  if (!StreamsWholeDocument(fileName)) {
    return false;
  }
  TJsonFormatDetector& detector = TSourceCaches::Process().FormatDetector();
  return !detector.IsOneLineFormat(fileName) && !detector.IsMultiLineFormat(fileName);
}

}  // namespace

bool TJsonReader::ParsesWholeLargeDocument(const std::string& fileName,
                                           const std::string& dataItem) {
  return StreamsDocument(fileName) &&
         TJsonArrayStream(fileName, dataItem, 1).Start() == TJsonArrayStream::TStart::NotElements;
}

bool TJsonReader::OpenStreamed() {
  if (!StreamsDocument(FFileName)) {
    return false;
  }
  // Streamed documents are larger than any whole-scan limit: their columns come from the
  // first FColumnSampleRecords elements, as for a large parsed file.
  auto stream = std::make_unique<TJsonArrayStream>(
      FFileName, FDataItem,
      static_cast<std::size_t>(std::max<std::int64_t>(FColumnSampleRecords, 1)));
  NamesFromPath();
  TJsonArrayStream::TStart start;
  try {
    start = stream->Start();
  } catch (const std::exception& error) {
    TLog::GetLogger("Global").Debug("JsonReader.LocateDataItem: " + std::string(error.what()));
    throw;
  }
  switch (start) {
    case TJsonArrayStream::TStart::NotElements:
      return false;
    case TJsonArrayStream::TStart::Missing:
      // As from the parsed document: one row without columns.
      FNodeMissing = !IsFileRecords();
      FRowCount = 1;
      return true;
    case TJsonArrayStream::TStart::Elements:
      break;
  }
  FStream = std::move(stream);
  CountStreamedRows();
  CollectStreamedColumnNames();
  FChildNames.push_back("{}");
  BuildSlots();
  try {
    ReadStreamedRow("TJsonReader.Open, ");
  } catch (const EJsonRecordParseError&) {
    // The first row reads empty here; positioning on it (GotoIndex) reports the error as a row
    // error.
  }
  return true;
}

void TJsonReader::CountStreamedRows() {
  if (!FDeferRowCount) {
    FRowCount = FStream->CountElements();
    return;
  }
  if (const std::optional<std::int64_t> known = FStream->KnownCount()) {
    FRowCount = *known;
    return;
  }
  // The rows read already, and the one whose fault stopped the reading: the preview shows
  // it as the run would.
  FRowCountDeferred = true;
  FRowCount = std::int64_t(FStream->Head().size()) + (FStream->HeadFaulted() ? 1 : 0);
}

void TJsonReader::NamesFromPath() {
  FNodeName.clear();
  FNodeComponent.clear();
  if (FDataItem.empty()) {
    return;
  }
  FNodeComponent = FDataItem.substr(FDataItem.rfind('|') + 1);
  FNodeName = FNodeComponent;
  const std::size_t caret = FNodeComponent.find('^');
  if (caret != std::string::npos && !IsMarker(FNodeComponent)) {
    FNodeName = FNodeComponent.substr(0, caret);
  }
}

void TJsonReader::CollectStreamedColumnNames() {
  // The names of the first elements merged in order of first appearance (names compared
  // without case), as for a parsed document.
  TJsonDocument document;
  std::vector<std::string> element;
  for (const std::string& text : FStream->Head()) {
    element.clear();
    TdwsJSONValue value;
    try {
      value = document.ParseText(text);
    } catch (const std::exception&) {
      continue;  // reported as a row error when its row is read
    }
    CollectColumnNames(value, std::string(), EffectiveSublevel(), element);
    for (std::string& name : element) {
      if (std::none_of(FColumnNames.begin(), FColumnNames.end(),
                       [&name](const std::string& known) { return SameText(known, name); })) {
        FColumnNames.push_back(std::move(name));
      }
    }
  }
}

void TJsonReader::ReadStreamedRow(std::string_view context) {
  FNode = TdwsJSONValue();
  std::string_view text;
  if (FRowIndex < 0 || FRowIndex >= FRowCount || !FStream->Fetch(FRowIndex, text)) {
    ClearRow();
    return;
  }
  try {
    FNode = FRecordDocument.ParseText(text);
  } catch (const std::exception& error) {
    ClearRow();
    FRecordFailed = true;
    FFailedRecordText = text;
    FFailedRecordLineNo = FStream->FetchedLine();
    const std::string message = std::string(error.what()) + "\r\nCan not parse JSON on line " +
                                std::to_string(FFailedRecordLineNo);
    TLogger& log = TLog::GetLogger("Global");
    log.Debug(std::string(context) + message);
    log.Debug("Text: " + FFailedRecordText);
    throw EJsonRecordParseError(message, FFailedRecordLineNo);
  }
  ReadRow();
}

}  // namespace lumbrix
