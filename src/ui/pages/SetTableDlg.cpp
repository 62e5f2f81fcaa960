/*
 * Builds the target page as three stacked boxes in the wizard's work area. The first holds schema,
 * table with new and refresh buttons, load type and update key, the second the child-table
 * settings and their grid, and the third the field-map grid, which alone takes the leftover
 * height. Each control gets its object name through Named; the page only builds and exposes the
 * controls. The update key row, the child-table grid and the field-map note start hidden. Column
 * widths follow the font's average character width rather than fixed pixels.
 */
#include "ui/pages/SetTableDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/framework/NamedWidget.h"
#include "ui/main/ThemeIcon.h"
#include "ui/pages/FieldMapDelegate.h"
#include "ui/pages/FieldMapModel.h"

namespace lumbrix::ui {

namespace {

// Ties the caption to the control it labels through setBuddy.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

// Builds a flat icon button: auto-raise draws it without a frame until hovered, and the hint is
// used both for Named and as the tooltip.
QToolButton* SpeedButton(const QString& name, const QString& icon, const QString& hint,
                         QWidget* parent) {
  auto* button = Named(new QToolButton(parent), name, hint);
  button->setIcon(ThemeIcon(icon));
  button->setToolTip(hint);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

// The field-map box gets stretch 1, so it, not the two upper boxes, grows with the page.
TSetTableDlg::TSetTableDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("SetTableDlg");
  auto* layout = new QVBoxLayout(WorkArea());
  layout->addWidget(BuildTargetBox());
  layout->addWidget(BuildChildTables());
  layout->addWidget(BuildFieldMap(), 1);
}

QWidget* TSetTableDlg::BuildTargetBox() {
  auto* box = new QWidget(WorkArea());
  cbbDestSchema = Named(new QComboBox(box), "cbbDestSchema", "Schema");
  lblDestSchema = Named(Caption("Schema", cbbDestSchema, box), "lblDestSchema", "Schema");
  cbbDestTable = Named(new QComboBox(box), "cbbDestTable", "Table");
  btnNewTable = SpeedButton("btnNewTable", "document-new", "Create New Table", box);
  btnRefreshTables = SpeedButton("btnRefreshTables", "view-refresh", "Refresh Tables", box);
  cbbLoadType = Named(new QComboBox(box), "cbbLoadType", "Load Type");
  cbbLoadType->addItems({"Append", "Replace", "Update", "Upsert"});
  cbbLoadType->setCurrentIndex(0);
  cbbUpdateKey = Named(new QComboBox(box), "cbbUpdateKey", "Update Key");
  lblUpdateKey = Named(Caption("Update Key", cbbUpdateKey, box), "lblUpdateKey", "Update Key");
  // The update key row starts hidden.
  lblUpdateKey->hide();
  cbbUpdateKey->hide();
  // With AdjustToMinimumContentsLengthWithIcon these boxes size to the minimum contents length set
  // below, not to their longest item, so long schema or table names do not widen the page.
  for (QComboBox* combo : {cbbDestSchema, cbbDestTable, cbbUpdateKey})
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbbLoadType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbbDestSchema->setMinimumContentsLength(20);
  cbbDestTable->setMinimumContentsLength(30);
  cbbUpdateKey->setMinimumContentsLength(16);
  cbbLoadType->setMinimumContentsLength(8);

  auto* tableRow = new QHBoxLayout;
  tableRow->addWidget(cbbDestTable, 1);
  tableRow->addWidget(btnNewTable);
  tableRow->addWidget(btnRefreshTables);
  auto* loadRow = new QHBoxLayout;
  loadRow->addWidget(cbbLoadType);
  loadRow->addSpacing(16);
  loadRow->addWidget(lblUpdateKey);
  loadRow->addWidget(cbbUpdateKey, 1);
  loadRow->addStretch();

  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(lblDestSchema, 0, 0);
  // Aligned left, so the schema box keeps its own width instead of filling column 1.
  grid->addWidget(cbbDestSchema, 0, 1, Qt::AlignLeft);
  grid->addWidget(Caption("Table", cbbDestTable, box), 1, 0);
  grid->addLayout(tableRow, 1, 1);
  grid->addWidget(Caption("Load Type ", cbbLoadType, box), 2, 0);
  grid->addLayout(loadRow, 2, 1);
  // Column 1 takes all spare width, and the captions in column 0 keep their natural width.
  grid->setColumnStretch(1, 1);
  return box;
}

QWidget* TSetTableDlg::BuildChildTables() {
  auto* box = new QWidget(WorkArea());
  spnChildLevels = Named(new QSpinBox(box), "spnChildLevels", "Array Levels");
  // At 0 the spin box shows "Off" in place of the number, through the special value text.
  spnChildLevels->setRange(0, 9);
  spnChildLevels->setSpecialValueText("Off");
  spnChildLevels->setToolTip("How many levels of nested arrays become child tables");
  cbbScalarArrays = Named(new QComboBox(box), "cbbScalarArrays", "Scalar Arrays");
  cbbScalarArrays->addItems({"Table", "JSON Text"});
  cbbAbsentArray = Named(new QComboBox(box), "cbbAbsentArray", "Absent Array");
  cbbAbsentArray->addItems({"Keep", "Clear"});
  cbbAbsentArray->setToolTip(
      "On Update and Upsert, what a record without the array does to "
      "its old child rows");
  chkCreateChildTables = Named(new QCheckBox("Create Missing Tables", box), "chkCreateChildTables",
                               "Create Missing Tables");
  chkCreateChildTables->setToolTip("The import creates the child tables that do not exist");
  btnCreateChildTables = Named(new QPushButton("Create Child Tables", box), "btnCreateChildTables",
                               "Create Child Tables");
  btnCreateChildTables->setToolTip(
      "Shows the statements for the missing child tables and runs "
      "them");
  for (QComboBox* combo : {cbbScalarArrays, cbbAbsentArray})
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  grdChildTables = Named(new QTableWidget(0, 3, box), "grdChildTables", "Child Tables");
  grdChildTables->setHorizontalHeaderLabels({"Array", "Table", "Exists"});
  grdChildTables->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdChildTables->setSelectionMode(QAbstractItemView::SingleSelection);
  grdChildTables->verticalHeader()->hide();
  grdChildTables->verticalHeader()->setDefaultSectionSize(grdChildTables->fontMetrics().height() +
                                                          8);
  // The table name takes the room; "Exists" needs only its title.
  const int unit = grdChildTables->fontMetrics().averageCharWidth();
  QHeaderView* header = grdChildTables->horizontalHeader();
  // The array column is 24 average characters wide; at 7 pixels a character that is 168 pixels.
  grdChildTables->setColumnWidth(0, 24 * unit);
  header->setSectionResizeMode(1, QHeaderView::Stretch);
  // The Exists column fits its title plus 24 pixels of padding.
  grdChildTables->setColumnWidth(2, header->fontMetrics().horizontalAdvance("Exists") + 24);
  // Caps the grid at five rows plus the header and 4 pixels, so a long child-table list scrolls
  // instead of pushing the field map down.
  grdChildTables->setMaximumHeight(grdChildTables->verticalHeader()->defaultSectionSize() * 5 +
                                   grdChildTables->horizontalHeader()->sizeHint().height() + 4);
  grdChildTables->hide();

  auto* row = new QHBoxLayout;
  row->addWidget(Caption("Array Levels", spnChildLevels, box));
  row->addWidget(spnChildLevels);
  row->addSpacing(16);
  row->addWidget(Caption("Scalar Arrays", cbbScalarArrays, box));
  row->addWidget(cbbScalarArrays);
  row->addSpacing(16);
  row->addWidget(Caption("Absent Array", cbbAbsentArray, box));
  row->addWidget(cbbAbsentArray);
  row->addSpacing(16);
  row->addWidget(chkCreateChildTables);
  row->addStretch();
  row->addWidget(btnCreateChildTables);

  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  // The caption sits above the settings row, while its buddy is the grid below it.
  layout->addWidget(Caption("Child Tables", grdChildTables, box));
  layout->addLayout(row);
  layout->addWidget(grdChildTables);
  return box;
}

QWidget* TSetTableDlg::BuildFieldMap() {
  auto* box = new QWidget(WorkArea());
  grdFields = Named(new QTableView(box), "grdFields", "Columns Map");
  // The model and delegate are parented to the view, so Qt deletes them with it.
  FFieldsModel = new TFieldMapModel(grdFields);
  FFieldsDelegate = new TFieldMapDelegate(*FFieldsModel, grdFields);
  grdFields->setModel(FFieldsModel);
  grdFields->setItemDelegate(FFieldsDelegate);
  grdFields->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdFields->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing starts on a double click, a click on a selected cell, the edit key or any typed key.
  grdFields->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  grdFields->verticalHeader()->setDefaultSectionSize(grdFields->fontMetrics().height() + 10);
  // The layout's proportions, in units of an average character so they follow the font;
  // never narrower than the header.
  const int chars[] = {6, 20, 20, 20, 8};
  const int unit = grdFields->fontMetrics().averageCharWidth();
  QHeaderView* header = grdFields->horizontalHeader();
  // For example, a column meant for 20 characters at 7 pixels each gets 140 pixels, unless its
  // title plus 24 pixels of padding is wider.
  for (int column = 0; column < TFieldMapModel::kColumnCount; ++column) {
    const QString title = FFieldsModel->headerData(column, Qt::Horizontal).toString();
    grdFields->setColumnWidth(
        column,
        std::max(chars[column] * unit, header->fontMetrics().horizontalAdvance(title) + 24));
  }
  // The last column then takes whatever width the view has left.
  header->setStretchLastSection(true);

  btnSelectAll = Named(new QPushButton("Select All", box), "btnSelectAll", "Select All");
  btnSelectNone = Named(new QPushButton("Select None", box), "btnSelectNone", "Select None");
  // Says which columns the map leaves out because their arrays go into child tables.
  lblFieldMapNote = new QLabel(box);
  lblFieldMapNote->setObjectName("lblFieldMapNote");
  lblFieldMapNote->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSelectAll);
  buttons->addWidget(btnSelectNone);
  buttons->addSpacing(16);
  // The note gets stretch 1, so a long note takes the row's free space before the trailing
  // stretch.
  buttons->addWidget(lblFieldMapNote, 1);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Caption("Columns Map", grdFields, box));
  // The grid takes all of the box's spare height.
  layout->addWidget(grdFields, 1);
  layout->addLayout(buttons);
  return box;
}

}  // namespace lumbrix::ui
