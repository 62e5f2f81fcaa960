#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/StrUtils.h"

namespace lumbrix {

// Substitution values of an SQL script: a line holding DEFINE followed by name=value pairs
// defines values, and "&&" followed by a name elsewhere in the script is replaced by the
// defined value. Names are letters, digits, "_" and "|".
class TDefinedValuesParser {
 public:
  // Shows a question and returns whether the user answered (false: cancelled).
  using TAskHandler =
      std::function<bool(const std::string& title, const std::string& prompt, std::string& value)>;

  // The lines are not owned; Substitute changes them in place.
  explicit TDefinedValuesParser(std::vector<std::string>& lines) : FLines(lines) {}

  // Rebuilds Values from the DEFINE lines. A repeated name keeps its first value.
  void CollectDefines();
  // Replaces every use of a defined name. A use of an undefined name stays as it is.
  void Substitute();
  // Asks the user for the value of Name through the installed handler; empty when cancelled
  // or when no handler is installed.
  std::string AskValue(const std::string& name) const;
  void SetAskHandler(TAskHandler handler) { FAskHandler = std::move(handler); }

  // The names used with "&&" in the lines, each once, in order of first use.
  std::vector<std::string> UsedNames() const;

  const TNameValueList& Values() const { return FValues; }

 private:
  std::vector<std::string>& FLines;
  TNameValueList FValues;
  TAskHandler FAskHandler;
};

// Splits text into tokens by the command-line rules: tokens are separated by blanks and
// control characters, double quotes group a token and are removed, and a pair of double
// quotes standing alone is skipped.
std::vector<std::string> SplitCommandLineTokens(std::string_view text);

}  // namespace lumbrix
