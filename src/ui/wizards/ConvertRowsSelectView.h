#pragma once

#include "ui/framework/DataConvertView.h"

namespace lumbrix::ui {

class TConvertRowsSelectUIPackage;

// "All" converts every row; any other choice shows the row count, the rows to skip and its
// label. Starts on "All".
class TConvertRowsSelectView : public TDataConvertView {
  Q_OBJECT
 public:
  explicit TConvertRowsSelectView(TConvertRowsSelectUIPackage& package);

  // Shows or hides the part controls.
  void ShowPart(bool visible);
  TConvertRowsSelectUIPackage& Package() const { return FPackage; }

 private:
  TConvertRowsSelectUIPackage& FPackage;
};

}  // namespace lumbrix::ui
