#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "source/parsers/DateFormatParser.h"

namespace lumbrix {

// Decides, per destination field, whether a date format is proposed and which one, judged
// on the source's sample rows. The parser belongs to a table structure, which may replace it
// when its database type changes, so the matcher asks for it on every use.
class TDateFormatMatcher {
 public:
  // Returns the current parser of the structure, or nullptr; it must stay callable for the
  // matcher's life.
  using TParserSource = std::function<TDateFormatParser*()>;

  explicit TDateFormatMatcher(TParserSource parserSource);
  virtual ~TDateFormatMatcher();
  TDateFormatMatcher(const TDateFormatMatcher&) = delete;
  TDateFormatMatcher& operator=(const TDateFormatMatcher&) = delete;

  virtual TDateFormatParser* GetParser() const;
  // The format of column `index` for writing (the parser's DetectWriteFormat).
  virtual std::string DetectFormat(int index, const TSampleRows& samples);
  virtual bool IsEnabled() const;
  virtual bool IsDateField(std::string_view fieldName) const;

  // Empty when the matcher is disabled, the field is no date field or there is no parser.
  std::string MatchFormat(std::string_view fieldName, int index, const TSampleRows& samples);
  // The parser's format choices; an empty list without a parser.
  std::vector<std::string> GetFormatNames() const;

 private:
  TParserSource FParserSource;
};

// Over a source structure: every field may carry a date; a column proposes a format only
// when the detection is usable as a database format.
class TFileDateFormatMatcher : public TDateFormatMatcher {
 public:
  using TDateFormatMatcher::TDateFormatMatcher;

  std::string DetectFormat(int index, const TSampleRows& samples) override;
  bool IsEnabled() const override;
  bool IsDateField(std::string_view fieldName) const override;
};

// Over a destination structure: only fields whose database type is a date or time type.
class TTableDateFormatMatcher : public TDateFormatMatcher {
 public:
  using TDateFieldTest = std::function<bool(std::string_view fieldName)>;

  TTableDateFormatMatcher(TParserSource parserSource, TDateFieldTest isDateTimeField);

  bool IsEnabled() const override;
  bool IsDateField(std::string_view fieldName) const override;

 private:
  TDateFieldTest FIsDateTimeField;
};

}  // namespace lumbrix
