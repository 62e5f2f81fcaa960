// The statement text parsers of the data-access layer: ":name" parameters, script splitting
// and macros. SQL comes from users (the SQL window, session files), so any text must be
// handled without a crash, and the results must stay consistent with each other.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "db/access/DBScript.h"
#include "db/access/SqlParams.h"

using namespace lumbrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TParsedSql plain = ParseSqlParams(text, TParamMarkerStyle::Question);
  const TParsedSql numbered = ParseSqlParams(text, TParamMarkerStyle::NumberedQuestion);
  if (plain.Names != numbered.Names || plain.MarkerParams != numbered.MarkerParams)
    std::abort();
  for (int index : plain.MarkerParams)
    if (index < 0 || static_cast<std::size_t>(index) >= plain.Names.size())
      std::abort();
  // Rewriting only ever replaces ":name" by "?", so the text never grows.
  if (plain.Sql.size() > text.size())
    std::abort();

  for (const TScriptStatement& s : SplitSqlScript(text))
    if (s.Sql.empty() || s.Line < 1)
      std::abort();

  // Values that cannot start a name, a macro, a literal or a comment leave no macro behind.
  TNameValueList values;
  for (const std::string& name : FindScriptMacros(text))
    values.SetValue(name, "()");
  if (!FindScriptMacros(ExpandScriptMacros(text, values)).empty())
    std::abort();
  return 0;
}
