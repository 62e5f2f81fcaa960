#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "ui/framework/DataConvertView.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace lumbrix::ui {

class TFieldMapModel;
class TFieldMapUIPackage;

// The field map grid and its buttons. "Select All" and "Select None" tick or untick every
// row and report a change; the optional "cbMapColumns" shows and hides the map. The rows are
// edited in place; the controller reads them when it saves.
class TFieldMapView : public TDataConvertView {
  Q_OBJECT
 public:
  // The package's controls are not owned. Without all columns the "NULLIF" column is hidden.
  TFieldMapView(TFieldMapUIPackage& package, bool showAllColumns);

  // No ticked row, a ticked row without table field, or two ticked rows on one field refuse
  // with their message, the grid focused on the row concerned.
  bool Validate() override;
  virtual void DateFormatsChanged() {}
  virtual QString GetTableField(int /*row*/) const { return {}; }
  virtual void SetTableField(int /*row*/, const QString& /*name*/) {}
  virtual bool GetRowFlag(int /*row*/) const { return false; }
  virtual void SetRowFlag(int /*row*/, bool /*value*/) {}

  bool GetInclude(int row) const;
  void SetInclude(int row, bool value);
  QString GetFileColumn(int row) const;
  void SetFileColumn(int row, const QString& text);
  QString GetFormat(int row) const;
  void SetFormat(int row, const QString& text);
  QString GetNullIf(int row) const;
  void SetNullIf(int row, const QString& text);
  int GetRowCount() const;
  void SetRowCount(int count);
  // The current row, -1 without one.
  int GetSelectedRow() const;
  // The format column's choices; none hides the column.
  void SetDateFormats(const QStringList& formats);
  void SetTableFieldNames(const QStringList& names);
  void ClearRow(int row);
  void SetTableFieldWithNull(int row, const QString& name);

  // The rows of columns whose arrays go into child tables (see TFieldMapModel), named in the
  // note under the grid; none hides the note.
  void SetChildArrayColumns(const QStringList& columns);
  bool IsChildArray(int row) const;

  // Without the check box the map is always in use.
  bool MapInUse() const;
  void SetMapInUse(bool inUse);

  TFieldMapModel& Model() const { return *FModel; }
  QTableView* Grid() const { return FGrid; }

 protected:
  void SelectRow(int row);

 private:
  void SetAll(QObject* sender, bool included);
  void ShowMap(bool visible);

  QCheckBox* FMapColumns;
  QTableView* FGrid;
  TFieldMapModel* FModel;
  QPushButton* FSelectAll;
  QPushButton* FSelectNone;
  QLabel* FNote;
  bool FFormatColumnHidden = false;
};

// The field map of a table target: the table field is the grid's list column, and a field
// picked there by the user is reported with its row (the controller guesses its format).
class TTableFieldMapView : public TFieldMapView {
  Q_OBJECT
 public:
  using TFieldPickedHandler = std::function<void(int row, const QString& name)>;

  TTableFieldMapView(TFieldMapUIPackage& package, bool showAllColumns);

  QString GetTableField(int row) const override;
  // Exact text; a name that is not among the table's fields clears the choice.
  void SetTableField(int row, const QString& name) override;

  void SetOnFieldPicked(TFieldPickedHandler handler) { FOnFieldPicked = std::move(handler); }

 private:
  TFieldPickedHandler FOnFieldPicked;
};

}  // namespace lumbrix::ui
