#include "session/FlatFileWriter.h"

namespace lumbrix {

void TFlatFileWriter::Open() {
  TFileWriter::Open();
  if (!FWithHeader)
    return;
  // Names are escaped like values: a column name holding a quote would otherwise break the
  // header line for every reader of the file.
  BeginRow();
  for (const std::string& name : FieldNames())
    AppendValue(name, true);
  WriteRow();
}

void TFlatFileWriter::BeginRow() {
  FLine.clear();
  FValueCount = 0;
}

void TFlatFileWriter::SetValue(int /*index*/, std::string_view text) {
  AppendValue(text, FQuoteAll || NeedsQuotes(text));
}

void TFlatFileWriter::WriteRow() {
  if (FTrailingSeparator)
    FLine += FSeparator;
  FLine += "\r\n";
  WriteText(FLine);
}

bool TFlatFileWriter::NeedsQuotes(std::string_view text) const {
  return text.find_first_of("\r\n") != std::string_view::npos ||
         text.find(FQuote) != std::string_view::npos ||
         (!FSeparator.empty() && text.find(FSeparator) != std::string_view::npos);
}

void TFlatFileWriter::AppendValue(std::string_view text, bool quote) {
  if (FValueCount++ > 0)
    FLine += FSeparator;
  if (quote)
    FLine += FQuote;
  for (const char c : text) {
    if (FFlattenLineBreaks && c == '\r') {
      FLine += ' ';
    } else if (FFlattenLineBreaks && c == '\n') {
      continue;
    } else {
      if (quote && c == FQuote)
        FLine += c;
      FLine += c;
    }
  }
  if (quote)
    FLine += FQuote;
}

}  // namespace lumbrix
