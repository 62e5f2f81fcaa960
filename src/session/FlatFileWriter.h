#pragma once

#include <string>
#include <string_view>

#include "session/FileWriter.h"

namespace lumbrix {

// A delimited text file: an optional header line of the field names, then one line per row
// with the values between quote characters.
class TFlatFileWriter : public TFileWriter {
 public:
  void SetSeparator(std::string separator) { FSeparator = std::move(separator); }
  void SetQuote(char quote) { FQuote = quote; }
  void SetWithHeader(bool withHeader) { FWithHeader = withHeader; }
  // When false, a value is written bare unless it holds the separator, the quote or a line
  // break.
  void SetQuoteAll(bool quoteAll) { FQuoteAll = quoteAll; }
  void SetFlattenLineBreaks(bool flatten) { FFlattenLineBreaks = flatten; }
  void SetTrailingSeparator(bool trailing) { FTrailingSeparator = trailing; }

  // Opens the file and writes the header line when one is wanted.
  void Open() override;

  virtual void BeginRow();
  // Values are added in column order; the index is kept for callers that know it.
  virtual void SetValue(int index, std::string_view text);
  virtual void WriteRow();

 private:
  void AppendValue(std::string_view text, bool quote);
  bool NeedsQuotes(std::string_view text) const;

  std::string FSeparator = ",";
  char FQuote = '"';
  bool FWithHeader = false;
  bool FQuoteAll = true;
  bool FFlattenLineBreaks = true;
  bool FTrailingSeparator = false;
  std::string FLine;
  int FValueCount = 0;  // values in FLine
};

// The comma-separated text file writer of the bad-row file.
class TTxtWriter : public TFlatFileWriter {};

}  // namespace lumbrix
