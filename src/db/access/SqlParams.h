#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

// How a driver wants its parameter markers: "?" for each use (ODBC), or "?N" naming the
// parameter's number so that a repeated name is bound once (SQLite).
enum class TParamMarkerStyle { Question, NumberedQuestion };

// SQL text whose ":name" parameters were replaced by the driver's markers.
struct TParsedSql {
  std::string Sql;
  // Distinct parameter names in order of first use; the case of the first use is kept, later
  // uses match it without regard to case.
  std::vector<std::string> Names;
  // For every marker in the text, in order, the index of its name in Names.
  std::vector<int> MarkerParams;
};

// Finds the ":name" parameters of a statement. A colon inside a quoted literal, a quoted
// identifier or a comment, and the "::" of a type cast, are left alone, as is a colon not
// followed by a letter or "_".
TParsedSql ParseSqlParams(std::string_view sql, TParamMarkerStyle style);

}  // namespace lumbrix
