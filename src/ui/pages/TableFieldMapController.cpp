/*
 * Maps each source column to a field of the destination table in a grid view. RebuildRows makes
 * one ticked row per source column and unticks child-array columns. FillTableFields reads the
 * table's field names, refreshing the table structure when none are known. AutoMap assigns fields
 * to the non-child rows and guesses date formats. Saving writes the ticked rows as the source
 * selection and the destination field list in step; loading rebuilds the rows and lays the saved
 * fields back over them.
 */
#include "ui/pages/TableFieldMapController.h"

#include <QStringList>
#include <QTableView>

#include <exception>

#include "base/Log.h"
#include "base/StrUtils.h"
#include "db/destoptions/TableDestOptions.h"
#include "db/writer/ChildTablePreview.h"
#include "session/SessionObjectFactory.h"
#include "session/SourceOptions.h"
#include "ui/pages/FieldAutoMap.h"
#include "ui/pages/FieldMapUIPackage.h"
#include "ui/pages/FieldMapView.h"
#include "ui/pages/PageMessage.h"

namespace lumbrix::ui {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

QStringList ToQStringList(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& text : texts)
    list << Q(text);
  return list;
}

bool ShowsAllColumns() {
  TConvertSessionObjectFactory* factory = GlobalSessionObjectFactory();
  // Without a session factory every column is shown.
  return !factory || factory->ShowAllFieldMapColumns();
}

}  // namespace

TTableFieldMapView* TTableFieldMapController::FieldMapView() const {
  // The cast holds because InitView installs only a TTableFieldMapView.
  return static_cast<TTableFieldMapView*>(View());
}

void TTableFieldMapController::SetDestOptions(TDestOptions* options) {
  TFieldMapController::SetDestOptions(options);
  // Stays null for options that are not table options; ReadTableFields and ChildArrayColumns then
  // return empty, and DoValidate passes.
  FTableDestOptions = dynamic_cast<TTableDestOptions*>(options);
}

void TTableFieldMapController::InitView() {
  auto& package = *PackageCast<TFieldMapUIPackage>(FUIPackage);
  auto view = std::make_unique<TTableFieldMapView>(package, ShowsAllColumns());
  // Picking a field in a row proposes a date format for that row through FieldPicked.
  view->SetOnFieldPicked([this](int row, const QString& name) { FieldPicked(row, name); });
  TDateFormatMatcher* matcher = FDestOptions ? FDestOptions->DateFormatMatcher() : nullptr;
  view->SetDateFormats(matcher ? ToQStringList(matcher->GetFormatNames()) : QStringList());
  SetView(std::move(view));
}

std::string TTableFieldMapController::GuessFormat(const std::string& tableField, int row) {
  TDateFormatMatcher* matcher = FDestOptions ? FDestOptions->DateFormatMatcher() : nullptr;
  // Without a matcher, source options or field name there is nothing to judge, so the format stays
  // empty.
  if (!matcher || !FSourceOptions || tableField.empty())
    return {};
  return matcher->MatchFormat(tableField, row, FSourceOptions->SampleRows());
}

void TTableFieldMapController::FieldPicked(int row, const QString& name) {
  // Picks from rows outside the grid are ignored.
  if (row < 0 || row >= FieldMapView()->GetRowCount())
    return;
  FieldMapView()->SetFormat(row, Q(GuessFormat(name.toStdString(), row)));
}

void TTableFieldMapController::RebuildRows() {
  TTableFieldMapView* view = FieldMapView();
  if (!view)
    return;
  const std::vector<std::string> names =
      FSourceOptions ? FSourceOptions->SourceColumns() : std::vector<std::string>();
  // Fresh rows: nothing of another column's row survives.
  view->SetRowCount(0);
  // The row count equals the number of names, so each row indexes names directly: columns a, b, c
  // give rows 0 to 2.
  view->SetRowCount(static_cast<int>(names.size()));
  for (int row = 0; row < view->GetRowCount(); ++row) {
    view->SetInclude(row, true);
    view->SetFileColumn(row, Q(names[static_cast<std::size_t>(row)]));
    view->SetTableField(row, QString());
    view->SetNullIf(row, "NULL");
  }
  // Child-array columns are marked only after every row has its file column, then unticked in a
  // second pass.
  view->SetChildArrayColumns(ToQStringList(ChildArrayColumns()));
  for (int row = 0; row < view->GetRowCount(); ++row)
    if (view->IsChildArray(row))
      view->SetInclude(row, false);
}

std::vector<std::string> TTableFieldMapController::ChildArrayColumns() {
  // Only active child tables contribute array columns.
  if (!FTableDestOptions || !FSourceOptions || !FTableDestOptions->ChildTables().IsActive())
    return {};
  // A source that cannot be read shows its error on the source page and in the run.
  try {
    return TChildTablePreview::ArrayColumns(FTableDestOptions->ChildTables(), *FSourceOptions);
  } catch (const std::exception& e) {
    TLog::GetLogger("Global").Debug(std::string("TTableFieldMapController, child arrays: ") +
                                    e.what());
    return {};
  }
}

std::vector<std::string> TTableFieldMapController::ReadTableFields() {
  if (!FTableDestOptions)
    return {};
  TDBTableStruct& table = FTableDestOptions->TableStruct();
  // Refresh runs only when no fields are known and the trimmed table name is not blank, so a blank
  // name never triggers a refresh.
  if (table.AllFieldNames().empty() && !Trim(FTableDestOptions->TableOptions().Table).empty()) {
    // A session just loaded has not read its table yet; a table that is gone offers nothing.
    try {
      FTableDestOptions->Refresh();
    } catch (const std::exception& e) {
      TLog::GetLogger("Global").Debug(std::string("TTableFieldMapController, table fields: ") +
                                      e.what());
    }
  }
  return table.AllFieldNames();
}

void TTableFieldMapController::FillTableFields() {
  FTableFields = ReadTableFields();
  if (TTableFieldMapView* view = FieldMapView())
    view->SetTableFieldNames(ToQStringList(FTableFields));
}

void TTableFieldMapController::AutoMap() {
  TTableFieldMapView* view = FieldMapView();
  const std::vector<std::string> names =
      FSourceOptions ? FSourceOptions->SourceColumns() : std::vector<std::string>();
  const int rows = view ? view->GetRowCount() : 0;
  // CanMap decides from the field, row and column counts whether mapping goes ahead; when it
  // refuses, the rows keep their current mapping.
  if (!TFieldAutoMap::CanMap(static_cast<int>(FTableFields.size()), rows,
                             static_cast<int>(names.size())))
    return;
  std::vector<int> mapped;
  for (int row = 0; row < rows; ++row) {
    // Every row is cleared. Child-array rows get an empty field and stay out of mapped, so
    // positions count only the other rows.
    view->ClearRow(row);
    if (view->IsChildArray(row))
      view->SetTableFieldWithNull(row, QString());
    else
      mapped.push_back(row);
  }
  const int count = static_cast<int>(mapped.size());
  for (int position = 0; position < count; ++position) {
    const int row = mapped[static_cast<std::size_t>(position)];
    // Position and count cover mapped rows only: with rows 0 to 3 and row 1 a child array, row 2
    // maps at position 1 of 3.
    const int field =
        TFieldAutoMap::MapRow(FTableFields, names[static_cast<std::size_t>(row)], position, count);
    // A negative index from MapRow means no match; the field stays empty and no format is guessed.
    const std::string name = field >= 0 ? FTableFields[static_cast<std::size_t>(field)] : "";
    view->SetTableFieldWithNull(row, Q(name));
    if (!name.empty())
      view->SetFormat(row, Q(GuessFormat(name, row)));
  }
}

void TTableFieldMapController::SourceChanged() {
  RebuildRows();
  AutoMap();
}

void TTableFieldMapController::DestChanged() {
  RebuildRows();
  // Fields are read after the rows are rebuilt and before AutoMap, which relies on FTableFields.
  FillTableFields();
  AutoMap();
}

void TTableFieldMapController::DoSaveSessionOptions() {
  TTableFieldMapView* view = FieldMapView();
  if (!view || !FSourceOptions || !FDestOptions)
    return;
  // When the map is not in use, the previous selection and field list are left as they were.
  FSourceOptions->MapColumns = view->MapInUse();
  if (!view->MapInUse())
    return;
  // Both lists are cleared and refilled together, so the n-th selected column pairs with the n-th
  // field.
  FSourceOptions->ClearSelection();
  FDestOptions->ClearFields();
  for (int row = 0; row < view->GetRowCount(); ++row) {
    if (!view->GetInclude(row))
      continue;
    FSourceOptions->AddSelected(row, view->GetFileColumn(row).toStdString());
    FDestOptions->AddFieldChecked({view->GetTableField(row).toStdString(),
                                   view->GetFormat(row).toStdString(),
                                   view->GetNullIf(row).toStdString(), view->GetRowFlag(row)});
  }
}

void TTableFieldMapController::DoLoadSessionOptions() {
  TTableFieldMapView* view = FieldMapView();
  if (!view || !FSourceOptions || !FDestOptions)
    return;
  view->SetMapInUse(FSourceOptions->MapColumns);
  if (!view->MapInUse())
    return;
  // Rows and fields are rebuilt first, so the saved entries are laid over fresh rows.
  RebuildRows();
  FillTableFields();
  FSourceOptions->ResolveSelectedNames();
  const int rows = view->GetRowCount();
  const int fields = FDestOptions->GetFieldCount();
  // k counts the ticked rows so far. With 3 saved fields and 5 rows, p is k; with 5 fields, 5 rows
  // and a selection, p is IndexOfSelected(k).
  int k = 0;
  const bool selected = FSourceOptions->GetSelectedColumnCount() > 0;
  for (int row = 0; row < rows; ++row) {
    // Without a selection the run leaves the child arrays out as well.
    if (selected ? !FSourceOptions->IsColumnSelected(row) : view->IsChildArray(row)) {
      view->SetInclude(row, false);
      view->SetTableField(row, QString());
      continue;
    }
    view->SetInclude(row, true);
    if (fields > 0) {
      // Without a selection (a file without "Columns") the entries follow the rows.
      const int p = fields < rows || !selected ? k : FSourceOptions->IndexOfSelected(k);
      // A field list shorter than the selection leaves the rest of the rows unmapped.
      if (p >= 0 && p < fields) {
        view->SetTableField(row, Q(FDestOptions->GetFieldName(p)));
        view->SetFormat(row, Q(FDestOptions->GetFieldFormat(p)));
        view->SetNullIf(row, Q(FDestOptions->GetFieldExtra(p)));
        view->SetRowFlag(row, FDestOptions->IsKeyField(p));
      }
    }
    ++k;
  }
}

bool TTableFieldMapController::DoValidate() {
  if (!FTableDestOptions)
    return true;
  const TDestTableOptions& table = FTableDestOptions->TableOptions();
  // Only the load types Update and Upsert, compared case-insensitively, need a key.
  const bool keyInUse = SameText(table.LoadType, "Update") || SameText(table.LoadType, "Upsert");
  if (!keyInUse || table.UpdateKey.empty())
    return true;
  TTableFieldMapView* view = FieldMapView();
  for (int row = 0; view && row < view->GetRowCount(); ++row)
    if (view->GetInclude(row) && view->GetTableField(row).toStdString() == table.UpdateKey)
      return true;
  // The message is anchored on the grid when there is a view.
  ShowPageMessage(view ? view->Grid() : nullptr, "Please check Update Key: " + Q(table.UpdateKey));
  return false;
}

}  // namespace lumbrix::ui
