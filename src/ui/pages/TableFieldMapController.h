#pragma once

#include <QString>

#include <string>
#include <vector>

#include "ui/framework/FieldMapController.h"

namespace lumbrix {
class TTableDestOptions;
}

namespace lumbrix::ui {

class TTableFieldMapView;

// Maps the source columns of a table target's single item onto the table's fields: one grid
// row per source column, rebuilt and mapped automatically whenever the source or the table
// changes, saved as the source's column selection and the target's field list.
class TTableFieldMapController : public TFieldMapController {
 public:
  // Also keeps the options as table options, whose structure lists the table's fields.
  void SetDestOptions(TDestOptions* options) override;
  void SourceChanged() override;
  void DestChanged() override;

  // The format the target's date format matcher proposes for the field, judged on the
  // source's sample rows of that row's column; empty for a field that takes none.
  virtual std::string GuessFormat(const std::string& tableField, int row);
  // One row per source column with its name, no table field and "NULL" as NULLIF, ticked
  // unless its array goes into a child table.
  virtual void RebuildRows();
  // The list column offers the fields of the target table.
  virtual void FillTableFields();
  // Pairs every row with a table field by name, by name with separators replaced, or by
  // position, and guesses its format. Rows whose arrays go into child tables are left out,
  // of the positions too: the other rows map as if the source had no such column.
  void AutoMap();

  TTableFieldMapView* FieldMapView() const;
  // The fields the list column offers.
  const std::vector<std::string>& TableFields() const { return FTableFields; }

 protected:
  void InitView() override;
  void DoSaveSessionOptions() override;
  void DoLoadSessionOptions() override;
  // An update key of "Update" or "Upsert" must be the table field of a ticked row.
  bool DoValidate() override;

 private:
  void FieldPicked(int row, const QString& name);
  std::vector<std::string> ReadTableFields();
  // The source columns whose arrays the target's child tables take, as the run learns them.
  std::vector<std::string> ChildArrayColumns();

  TTableDestOptions* FTableDestOptions = nullptr;
  std::vector<std::string> FTableFields;
};

}  // namespace lumbrix::ui
