#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumbrix {

class TJsonDocument;

// Value kinds, in the order the rest of the program relies on.
enum TdwsJSONValueKind : std::uint8_t {
  jvkUndefined = 0,
  jvkNull,
  jvkObject,
  jvkArray,
  jvkString,
  jvkNumber,
  jvkBoolean
};

// One stored value: 8 bytes. A parsed document is a flat array of these; the children of a
// container sit next to each other (an object stores name, value, name, value, ...), so a
// value needs no heap object of its own. Texts are offsets into the document's copy of the
// input, or into its side buffer for strings that had escapes.
struct TJsonNode {
  std::uint32_t FData;  // text offset, or index of the first child for a container
  std::uint32_t FInfo;  // kind (bits 0-2), flags (bits 3-4), length or count (bits 5-31)
};

// A reference to a value inside a TJsonDocument, or to no value. Cheap to copy (two
// pointers). Every accessor is safe on "no value" and answers as for jvkUndefined: kind
// jvkUndefined, count 0, no members, empty names.
//
// Lifetime: a value is valid while its document lives and is not parsed again or cleared.
// Texts handed out as std::string_view point into the document and share that lifetime.
class TdwsJSONValue {
 public:
  TdwsJSONValue() = default;
  TdwsJSONValue(const TJsonDocument* document, const TJsonNode* node)
      : FDocument(document), FNode(node) {}

  bool Assigned() const { return FNode != nullptr; }
  explicit operator bool() const { return FNode != nullptr; }

  TdwsJSONValueKind Kind() const {
    return FNode ? static_cast<TdwsJSONValueKind>(FNode->FInfo & 7u) : jvkUndefined;
  }
  bool IsContainer() const { return Kind() == jvkObject || Kind() == jvkArray; }

  // Pairs of an object, elements of an array; 0 for anything else.
  std::size_t Count() const;

  // Object: the value of the pair with exactly that name (case-sensitive), or no value.
  // Array: the element whose index is the name read as a decimal integer, or no value.
  TdwsJSONValue MemberByName(std::string_view name) const;
  // Array: the Index-th element; object: the value of the Index-th pair (0-based).
  TdwsJSONValue ElementAt(std::size_t index) const;
  // Object: the name of the Index-th pair; array: the index as decimal text; else "".
  std::string NameAt(std::size_t index) const;
  // Object only: the name of the Index-th pair without a copy; "" for anything else.
  std::string_view NameViewAt(std::size_t index) const;
  // An integer key behaves as ElementAt (negative: no value), a text key as MemberByName.
  TdwsJSONValue ValueByKey(std::int64_t key) const;
  TdwsJSONValue ValueByKey(std::string_view key) const { return MemberByName(key); }

  // "null", the text of a string or number (numbers exactly as written in the input),
  // "true"/"false"; "undefined" for containers and for no value.
  std::string_view AsText() const;
  // Compact JSON text of the value; "" for no value.
  std::string ToJsonText() const;
  // Appends the compact JSON text of the value to out (nothing for no value).
  void AppendJsonText(std::string& out) const;

  const TJsonDocument* Document() const { return FDocument; }

  friend bool operator==(const TdwsJSONValue& a, const TdwsJSONValue& b) {
    return a.FNode == b.FNode;
  }

 private:
  friend class TJsonDocument;
  const TJsonDocument* FDocument = nullptr;
  const TJsonNode* FNode = nullptr;
};

}  // namespace lumbrix
