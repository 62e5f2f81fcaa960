/*
 * Rewrites a statement's ":name" parameters into driver markers in one left-to-right pass, copying
 * literals, comments and casts through unchanged. ParseSqlParams drives the scan. FindOrAddName
 * gives each distinct name an index, and AppendMarker writes the marker and records that index, so
 * MarkerParams stays in step with the markers in Sql.
 */
#include "db/access/SqlParams.h"

#include "base/StrUtils.h"
#include "db/access/SqlText.h"

namespace lumbrix {

namespace {

// Linear search with a case-insensitive match: a repeated name gets the index of its first use, so
// ":Id" then ":ID" both give 0.
int FindOrAddName(TParsedSql& parsed, std::string_view name) {
  for (std::size_t i = 0; i < parsed.Names.size(); ++i)
    if (SameText(parsed.Names[i], name))
      return static_cast<int>(i);
  parsed.Names.emplace_back(name);
  return static_cast<int>(parsed.Names.size() - 1);
}

void AppendMarker(TParsedSql& parsed, int index, TParamMarkerStyle style) {
  parsed.Sql += '?';
  // Numbering is one-based, so index 0 becomes "?1".
  if (style == TParamMarkerStyle::NumberedQuestion)
    parsed.Sql += std::to_string(index + 1);
  parsed.MarkerParams.push_back(index);
}

}  // namespace

TParsedSql ParseSqlParams(std::string_view sql, TParamMarkerStyle style) {
  TParsedSql parsed;
  parsed.Sql.reserve(sql.size());
  const std::size_t n = sql.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t skipped = sqltext::SkipLiteralOrComment(sql, i);
    if (skipped != i) {
      parsed.Sql.append(sql.substr(i, skipped - i));
      i = skipped;
      continue;
    }
    const char c = sql[i];
    if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
      // A "::" cast; the name after it is a type, never a parameter.
      std::size_t j = i;
      while (j < n && sql[j] == ':')
        ++j;
      parsed.Sql.append(sql.substr(i, j - i));
      i = j;
      continue;
    }
    if (c == ':' && i + 1 < n && sqltext::IsIdentStart(sql[i + 1])) {
      std::size_t j = i + 1;
      while (j < n && sqltext::IsIdentChar(sql[j]))
        ++j;
      AppendMarker(parsed, FindOrAddName(parsed, sql.substr(i + 1, j - i - 1)), style);
      i = j;
      continue;
    }
    parsed.Sql += c;
    ++i;
  }
  return parsed;
}

}  // namespace lumbrix
