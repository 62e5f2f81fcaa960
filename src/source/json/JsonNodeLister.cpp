/*
 * Lists one level of a JSON file's node tree, either from a reader parsed and kept by the process
 * cache or by streaming the file with a cursor that skips the values it does not need.
 * ListChildren picks the route with UsesParsedRecords, while ListStreamedChildren always streams.
 * Each listing sets FComplete, and only a count budget that stops the stream early clears it; a
 * cancel instead passes the cursor's EStopped on. Child paths extend the parent's with "|name" or
 * "^index". Record lists and arrays of objects are capped at FMaxElements, with a "..." entry
 * after the cap.
 */
#include "source/json/JsonNodeLister.h"

#include <optional>

#include "base/StrUtils.h"
#include "source/SourceCaches.h"
#include "source/json/JsonDocument.h"
#include "source/json/JsonObjectReader.h"
#include "source/json/JsonStreamCursor.h"
#include "source/text/ByteSource.h"

namespace lumbrix {

namespace {

// 16 MB; each lister reads it once, at construction, as its FCountBudget.
std::int64_t gCountBudget = std::int64_t(16) << 20;

bool IsMarker(std::string_view component) {
  return component == "{}" || component == "[]";
}

// A path of markers only names the root.
bool NamesRoot(const std::string& path) {
  // Empty components count as markers, so "", "[]" and "[]|{}" all name the root.
  for (const std::string& component : SplitString(path, '|')) {
    if (!component.empty() && !IsMarker(component)) {
      return false;
    }
  }
  return true;
}

std::int64_t IndexOf(const std::string& text) {
  const std::optional<std::int64_t> index = TryStrToInt64(text);
  if (!index) {
    // Raised for an index such as "^x" that is not an integer.
    throw ELumbrixError("'" + text + "' is not a valid integer value");
  }
  return *index;
}

bool HasChildrenOf(TdwsJSONValueKind kind, std::int64_t count, TdwsJSONValueKind firstKind) {
  // An array counts only by its first element, as ListValue lists only arrays of objects.
  return (kind == jvkObject && count > 0) || (kind == jvkArray && firstKind == jvkObject);
}

TJsonNodeChild MoreElements(const std::string& path, std::size_t index) {
  return TJsonNodeChild{"...", path + "^" + std::to_string(index), jvkUndefined, 0, false};
}

}  // namespace

std::int64_t NodeListCountBudget() {
  return gCountBudget;
}

void SetNodeListCountBudget(std::int64_t bytes) {
  gCountBudget = bytes;
}

TJsonNodeLister::TJsonNodeLister(std::string fileName) : FFileName(std::move(fileName)) {}

TJsonNodeLister::~TJsonNodeLister() = default;

std::string TJsonNodeLister::RootCaption() {
  return TSourceCaches::Process().FormatDetector().GetRootMarker(FFileName);
}

bool TJsonNodeLister::UsesParsedRecords() {
  TJsonFormatDetector& detector = TSourceCaches::Process().FormatDetector();
  // A whole document is streamed only when it has neither record layout and StreamsWholeDocument
  // holds.
  return detector.IsOneLineFormat(FFileName) || detector.IsMultiLineFormat(FFileName) ||
         !StreamsWholeDocument(FFileName);
}

std::vector<TJsonNodeChild> TJsonNodeLister::ListChildren(const std::string& path) {
  FComplete = true;
  const std::string full = path.empty() ? RootCaption() : path;
  return UsesParsedRecords() ? ListParsed(full) : ListStreamed(full);
}

std::vector<TJsonNodeChild> TJsonNodeLister::ListStreamedChildren(const std::string& path) {
  FComplete = true;
  // The path is used as given, because RootCaption would go through the process's shared detector.
  return ListStreamed(path);
}

std::vector<TJsonNodeChild> TJsonNodeLister::ListParsed(const std::string& path) {
  // The shared pointer keeps the reader alive for this listing even if the cache evicts it
  // meanwhile.
  const std::shared_ptr<TJsonObjectReader> reader =
      TSourceCaches::Process().JsonNodes().GetReader(FFileName);
  return ListRecords(*reader, path);
}

std::vector<TJsonNodeChild> TJsonNodeLister::ListRecords(TJsonObjectReader& reader,
                                                         const std::string& path) {
  std::vector<TJsonNodeChild> children;
  // Records are parsed into this local document, so the reader's Document() keeps the first
  // record.
  TJsonDocument record;
  if (reader.IsMultiRecord() && NamesRoot(path)) {
    reader.GotoRecord(0);
    // After GotoRecord(0) ReadCount is 1, and the current record is ReadCount - 1. With 3 records
    // the loop lists ^0, ^1 and ^2, then stops when HasNextRecord fails. With 25 records and
    // FMaxElements 10 it lists ^0 to ^9, then "..." as ^10. With no records the loop does not run.
    for (std::size_t i = 0; reader.ReadCount() <= reader.RecordCount(); ++i) {
      if (i == FMaxElements) {
        children.push_back(MoreElements(path, i));
        break;
      }
      const TdwsJSONValue value = record.ParseText(reader.RecordText());
      children.push_back(TJsonNodeChild{"{}", path + "^" + std::to_string(i), value.Kind(),
                                        std::int64_t(value.Count()),
                                        value.Kind() == jvkObject && value.Count() > 0});
      if (!reader.HasNextRecord()) {
        break;
      }
      reader.ReadNext();
    }
    return children;
  }
  // The same walk as the JSON reader's, so that a listed path reads the node it shows.
  TdwsJSONValue node = reader.Document().Root();
  const std::vector<std::string> components = SplitString(path, '|');
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    if (IsMarker(component)) {
      continue;
    }
    const std::size_t caret = component.find('^');
    const std::string name = component.substr(0, caret);
    std::vector<std::string> indexes;
    if (caret != std::string::npos) {
      indexes = SplitString(std::string_view(component).substr(caret + 1), '^');
      // In a file of many records, the first index of the first component picks the record, and
      // that record's parsed text replaces the document root.
      if (i == 0 && reader.IsMultiRecord()) {
        const std::int64_t index = IndexOf(indexes.front());
        // A record number out of range lists nothing rather than raising.
        if (index < 0 || index >= reader.RecordCount()) {
          return children;
        }
        reader.GotoRecord(index);
        node = record.ParseText(reader.RecordText());
      }
    }
    if (!IsMarker(name)) {
      node = node.MemberByName(name);
    }
    for (const std::string& index : indexes) {
      // An index on a value that is not an array is skipped without being parsed.
      if (node.Kind() == jvkArray) {
        node = node.ValueByKey(IndexOf(index));
      }
    }
  }
  ListValue(node, path, children);
  return children;
}

void TJsonNodeLister::ListValue(const TdwsJSONValue& node, const std::string& path,
                                std::vector<TJsonNodeChild>& children) const {
  const auto describe = [](std::string caption, std::string childPath, const TdwsJSONValue& v) {
    const TdwsJSONValueKind first = v.Kind() == jvkArray ? v.ElementAt(0).Kind() : jvkUndefined;
    return TJsonNodeChild{std::move(caption), std::move(childPath), v.Kind(),
                          std::int64_t(v.Count()), HasChildrenOf(v.Kind(), v.Count(), first)};
  };
  // An object lists all of its members, with no element cap; other values list nothing.
  if (node.Kind() == jvkObject) {
    for (std::size_t i = 0; i < node.Count(); ++i) {
      const std::string name(node.NameViewAt(i));
      children.push_back(describe(name, path + "|" + name, node.ElementAt(i)));
    }
  } else if (node.Kind() == jvkArray && node.ElementAt(0).Kind() == jvkObject) {
    for (std::size_t i = 0; i < node.Count(); ++i) {
      if (i == FMaxElements) {
        children.push_back(MoreElements(path, i));
        break;
      }
      children.push_back(describe("{}", path + "^" + std::to_string(i), node.ElementAt(i)));
    }
  }
}

bool TJsonNodeLister::Cancelled() const {
  return FCancel && FCancel->load(std::memory_order_relaxed);
}

std::vector<TJsonNodeChild> TJsonNodeLister::ListStreamed(const std::string& path) {
  std::vector<TJsonNodeChild> children;
  TJsonStreamCursor cursor(OpenByteSource(FFileName));
  cursor.SetCancelFlag(FCancel);
  if (!cursor.WalkTo(path)) {
    return children;
  }
  const char start = cursor.PeekValue();
  // The walk to the node is not the listing's to limit: the node asked for is read.
  if (FCountBudget > 0) {
    cursor.StopAt(cursor.Offset() + FCountBudget);
  }
  if (start == '{') {
    ListStreamedObject(cursor, path, children);
  } else if (start == '[') {
    ListStreamedArray(cursor, path, children);
  }
  return children;
}

void TJsonNodeLister::ListStreamedObject(TJsonStreamCursor& cursor, const std::string& path,
                                         std::vector<TJsonNodeChild>& children) {
  cursor.EnterObject();
  std::string name;
  try {
    while (cursor.NextMember(name)) {
      const TJsonStreamCursor::TValueInfo info = cursor.SkipValue();
      children.push_back(TJsonNodeChild{name, path + "|" + name, info.Kind, info.Count,
                                        HasChildrenOf(info.Kind, info.Count, info.FirstKind),
                                        info.Complete});
      if (!info.Complete) {
        FComplete = false;
        return;
      }
    }
  } catch (const TJsonStreamCursor::EStopped&) {
    // A cancel is passed on to the caller; a budget stop keeps the members listed so far.
    if (Cancelled()) {
      throw;
    }
    // Stopped between two members: those listed are whole, the rest unknown.
    FComplete = false;
  }
}

void TJsonNodeLister::ListStreamedArray(TJsonStreamCursor& cursor, const std::string& path,
                                        std::vector<TJsonNodeChild>& children) {
  cursor.EnterArray();
  std::size_t i = 0;
  try {
    for (; cursor.NextElement(); ++i) {
      // Only the first element's kind is checked: an array that does not start with an object
      // lists nothing and stays complete.
      if (i == 0 && TJsonStreamCursor::KindOfStart(cursor.PeekValue()) != jvkObject) {
        return;  // only an array of objects has rows to show
      }
      // Reaching the element cap is not a budget stop, so FComplete stays true.
      if (i == FMaxElements) {
        // The elements after the listed ones are not read.
        children.push_back(MoreElements(path, i));
        return;
      }
      const TJsonStreamCursor::TValueInfo info = cursor.SkipValue();
      children.push_back(TJsonNodeChild{"{}", path + "^" + std::to_string(i), info.Kind, info.Count,
                                        HasChildrenOf(info.Kind, info.Count, info.FirstKind),
                                        info.Complete});
      if (!info.Complete) {
        // The "..." follows the cut element: stopped inside element 4, the list is ^0 to ^4, with
        // ^4 inexact, then "..." as ^5.
        ++i;
        return EndStopped(path, i, children);
      }
    }
    return;
  } catch (const TJsonStreamCursor::EStopped&) {
    if (Cancelled()) {
      throw;
    }
  }
  // Reached only after a budget stop in NextElement, PeekValue or SkipValue. At that point i is
  // the number of whole elements listed, so with 3 listed the "..." is ^3.
  EndStopped(path, i, children);
}

void TJsonNodeLister::EndStopped(const std::string& path, std::size_t index,
                                 std::vector<TJsonNodeChild>& children) {
  // Stopped before the array's end: whatever follows is one "..." entry, as past the
  // listed elements.
  FComplete = false;
  children.push_back(MoreElements(path, index));
}

}  // namespace lumbrix
