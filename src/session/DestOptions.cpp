/*
 * Keeps one item's destination columns as parallel lists: names in write order, formats and extras
 * stored by name, and key names, all filled through AddFieldEntry and looked up by index through
 * the name. PrepareConvert refreshes the options before building the writer, and the destructor
 * frees that writer.
 */
#include "session/DestOptions.h"

namespace lumbrix {

bool SameNameValues(const TNameValueList& a, const TNameValueList& b) {
  if (a.Count() != b.Count())
    return false;
  for (std::size_t i = 0; i < a.Count(); ++i)
    if (a.NameAt(i) != b.NameAt(i) || a.ValueAt(i) != b.ValueAt(i))
      return false;
  return true;
}

TDestOptions::TDestOptions() = default;

TDestOptions::~TDestOptions() {
  // The writer may refer to the matcher's parser; it goes first.
  FreeDataWriter();
}

bool TDestOptions::SameAs(const TDataConvertModel& other) const {
  const auto* o = dynamic_cast<const TDestOptions*>(&other);
  // Options of two different concrete classes never match, even with equal fields; formats and
  // extras compare in stored order, so equal entries added in another order differ.
  return o && typeid(*o) == typeid(*this) && FFieldNames == o->FFieldNames &&
         SameNameValues(FFieldFormats, o->FFieldFormats) &&
         SameNameValues(FFieldExtras, o->FFieldExtras);
}

void TDestOptions::FreeDataWriter() {
  FDataWriter.reset();
}

void TDestOptions::PrepareConvert() {
  Refresh();
  CreateDataWriter();
}

void TDestOptions::ClearFields() {
  FFieldNames.clear();
  FFieldFormats.Clear();
  FFieldExtras.Clear();
  FKeyFields.clear();
}

void TDestOptions::AddFieldEntry(const TDestItemInfo& info, bool keepFormat) {
  FFieldNames.push_back(info.Name);
  // An empty format or extra adds no entry, so the lookup by that column's name finds none.
  if (keepFormat && !info.Format.empty())
    FFieldFormats.Add(info.Name, info.Format);
  if (!info.Extra.empty())
    FFieldExtras.Add(info.Name, info.Extra);
  if (info.IsKey)
    FKeyFields.push_back(info.Name);
}

void TDestOptions::AddFieldChecked(const TDestItemInfo& info) {
  // While no matcher exists, every format is dropped.
  AddFieldEntry(info, FDateFormatMatcher && FDateFormatMatcher->IsDateField(info.Name));
}

void TDestOptions::AddField(const TDestItemInfo& info) {
  AddFieldEntry(info, true);
}

std::string TDestOptions::GetFieldFormat(int index) const {
  return FFieldFormats.Value(GetFieldName(index));
}

std::string TDestOptions::GetFieldExtra(int index) const {
  return FFieldExtras.Value(GetFieldName(index));
}

bool TDestOptions::IsKeyField(int index) const {
  const std::string& name = GetFieldName(index);
  for (const std::string& key : FKeyFields)
    if (SameText(key, name))
      return true;
  return false;
}

}  // namespace lumbrix
