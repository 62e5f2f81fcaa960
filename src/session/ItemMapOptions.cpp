/*
 * Compares maps by class only, and readies item i of a many-to-one run: selects it in the source
 * set and flags the destination.
 */
#include "session/ItemMapOptions.h"

#include <typeinfo>

#include "session/DestOptions.h"
#include "session/DestSetOptions.h"
#include "session/SourceSetOptions.h"

namespace lumbrix {

bool TItemMapOptions::SameAs(const TDataConvertModel& other) const {
  return typeid(other) == typeid(*this);
}

void TNTo1ItemMapOptions::ConfigOne(int index) {
  FSourceSet->SelectItem(index);
  TDestOptions& dest = FDestSet->GetDestOptions();
  dest.IsMultiItem = true;
  dest.IsFirstItem = index == 0;
  // A single item is both first and last.
  dest.IsLastItem = index + 1 == GetItemCount();
}

}  // namespace lumbrix
