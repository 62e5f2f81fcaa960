/*
 * Builds child table and column names from the parent table name and member paths, in the
 * creator's letter case. Names longer than kMaxNameBytes are cut and given a hash suffix. Choose
 * reuses a stored name or else numbers a new one until no taken name matches it, ignoring case.
 */
#include "db/writer/ChildTableNames.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/StrUtils.h"
#include "db/tablecreate/TableCreator.h"

namespace lumbrix {

namespace {

// 32-bit FNV-1a: the same name always gives the same suffix, run after run.
std::uint32_t Fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// The longest head of at most `bytes` bytes that does not cut a UTF-8 sequence.
std::string_view Utf8HeadBytes(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes)
    return text;
  std::size_t end = bytes;
  // text[end] is the first byte dropped; stepping back past continuation bytes (10xxxxxx) makes
  // the cut fall before the start of a character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}

std::string Underscored(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c == '.')
      c = '_';
  return result;
}

bool Taken(const std::vector<std::string>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(),
                     [name](const std::string& taken) { return SameText(taken, name); });
}

}  // namespace

std::string TChildTableNames::Limit(const std::string& name) {
  if (name.size() <= kMaxNameBytes)
    return name;
  char hash[16];
  // "_%08x" writes 9 characters, so the head gets at most 128 - 9 = 119 bytes and the result stays
  // within the limit.
  std::snprintf(hash, sizeof hash, "_%08x", Fnv1a(name));
  return std::string(Utf8HeadBytes(name, kMaxNameBytes - 9)) + hash;
}

std::string TChildTableNames::ApplyCase(const std::string& name) const {
  return FCreator ? FCreator->NormalizeNameCase(name) : name;
}

std::string TChildTableNames::TableName(std::string_view parentTable, std::string_view path) const {
  // "items[].lots" becomes "items.lots", then "items_lots". The case is applied before Limit, so
  // the hash covers the cased name.
  return Limit(
      ApplyCase(std::string(parentTable) + "_" + Underscored(ReplaceAll(path, "[].", "."))));
}

std::string TChildTableNames::ColumnName(std::string_view member) const {
  return Limit(ApplyCase(Underscored(member)));
}

std::string TChildTableNames::RootColumn(std::string_view parentKey) const {
  return Limit(ApplyCase(std::string(kRootPrefix) + std::string(parentKey)));
}

std::string TChildTableNames::Choose(std::string_view parentTable, const std::string& path,
                                     const std::map<std::string, std::string>& stored,
                                     std::vector<std::string>& taken) const {
  const auto found = stored.find(path);
  // A blank stored name is ignored and a new one is chosen.
  if (found != stored.end() && !Trim(found->second).empty())
    return found->second;
  const std::string base = TableName(parentTable, path);
  std::string name = base;
  for (int n = 2; Taken(taken, name); ++n)
    name = Limit(base + "_" + std::to_string(n));
  // Recorded so that later calls in the same pass avoid this name.
  taken.push_back(name);
  return name;
}

}  // namespace lumbrix
