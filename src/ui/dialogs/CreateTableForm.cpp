/*
 * The create-table window: a header with table name, schema and field-type mode, tabs with a
 * columns grid and an indexes grid on their models, a read-only SQL editor panel, and view, OK and
 * Cancel buttons. Each grid edit, insert, delete, type-mode change, validation and creation is
 * handed to TCreateTableController, and the form only shows its answers: problems, messages and
 * the outcome in the SQL message form. The design panel and the SQL panel share the window, and
 * one is hidden at a time. SetTableCreator should come before a fill, since the type lists, hidden
 * columns and type modes come from the creator.
 */
#include "ui/dialogs/CreateTableForm.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "db/tablecreate/TableCreator.h"
#include "ui/dialogs/CreateTableColumnsModel.h"
#include "ui/dialogs/CreateTableComboDelegate.h"
#include "ui/dialogs/CreateTableIndexesModel.h"
#include "ui/dialogs/SqlMessageForm.h"

namespace lumbrix::ui {

namespace {

// The change-view button shows the name of the view now on screen, and the same texts label the
// menu entries.
const QString kViewSql = QStringLiteral("View SQL");
const QString kViewForm = QStringLiteral("View Form");

// Returns the widget it was given, so a widget can be made and named in one expression.
template <class T>
T* Named(T* widget, const QString& objectName, const QString& accessibleName) {
  widget->setObjectName(objectName);
  widget->setAccessibleName(accessibleName);
  return widget;
}

// Themes without the list icons get a plain "+" or "-", which reads better than an
// unrelated standard pixmap.
QToolButton* SpeedButton(QWidget* parent, const QString& name, const QString& hint,
                         const char* icon, const char* fallback) {
  auto* button = Named(new QToolButton(parent), name, hint);
  button->setToolTip(hint);
  const QString iconName = QString::fromLatin1(icon);
  if (QIcon::hasThemeIcon(iconName))
    button->setIcon(QIcon::fromTheme(iconName));
  else
    button->setText(QString::fromLatin1(fallback));
  button->setAutoRaise(true);
  return button;
}

// Long statements scroll sideways only as far as their longest line.
void SetUpSqlEditor(QsciScintilla& editor) {
  // The lexer is parented to the editor, so it goes when the editor does.
  editor.setLexer(new QsciLexerSQL(&editor));
  editor.setReadOnly(true);
  editor.setMarginLineNumbers(0, true);
  // The line-number margin is as wide as four digits.
  editor.setMarginWidth(0, QStringLiteral("0000"));
  editor.SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
  editor.SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
}

QTableView* Grid(QWidget* parent, const QString& name, const QString& caption) {
  auto* grid = Named(new QTableView(parent), name, caption);
  // Single-cell selection with every edit trigger lets a click or a keystroke start editing the
  // cell at once.
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->verticalHeader()->setDefaultSectionSize(22);
  return grid;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text, QWidget* buddy) {
  // The accessible name is trimmed because one caption, "Field Type ", carries a trailing space
  // for spacing.
  auto* label = Named(new QLabel(text, parent), name, text.trimmed());
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// Both models must exist before the controller, which binds to them by reference. The build steps
// run in order: header, tabs, SQL panel and buttons make the widgets, LayOut places them, and Wire
// connects them. Hiding the SQL panel makes the form view the starting view.
TCreateTableForm::TCreateTableForm(QWidget* parent)
    : QDialog(parent),
      FColumnsModel(new TCreateTableColumnsModel(this)),
      FIndexesModel(new TCreateTableIndexesModel(this)),
      FController(std::make_unique<TCreateTableController>(*FColumnsModel, *FIndexesModel)),
      FTypeDelegate(new TCreateTableComboDelegate(true, this)),
      FIndexTypeDelegate(new TCreateTableComboDelegate(false, this)) {
  setObjectName(QStringLiteral("CreateTableDlg"));
  setWindowTitle(QStringLiteral("Create Table"));
  setAccessibleName(QStringLiteral("Create Table"));
  FDesignPanel = Named(new QWidget(this), QStringLiteral("pnlDesign"), QStringLiteral("Design"));
  FSqlPanel = Named(new QWidget(this), QStringLiteral("pnlSql"), QStringLiteral("SQL"));
  BuildHeader(FDesignPanel);
  BuildTabs();
  BuildSqlPanel();
  BuildButtons();
  LayOut();
  Wire();
  // Index types are a fixed list, while data type names arrive later from the creator.
  FIndexTypeDelegate->SetItems(TCreateTableIndexesModel::IndexTypes());
  FSqlPanel->hide();
  setFixedSize(760, 500);
}

TCreateTableForm::~TCreateTableForm() = default;

void TCreateTableForm::BuildHeader(QWidget* panel) {
  FTableName =
      Named(new QLineEdit(panel), QStringLiteral("edtTableName"), QStringLiteral("Table Name"));
  FTableNameLabel =
      Label(panel, QStringLiteral("lblTableName"), QStringLiteral("Table Name"), FTableName);
  FSchema = Named(new QComboBox(panel), QStringLiteral("cbbSchema"), QStringLiteral("Schema"));
  FSchemaLabel = Label(panel, QStringLiteral("lblSchema"), QStringLiteral("Schema"), FSchema);
  FFieldTypeMode =
      Named(new QComboBox(panel), QStringLiteral("cbbFieldTypeMode"), QStringLiteral("Field Type"));
  FFieldTypeModeLabel = Label(panel, QStringLiteral("lblFieldTypeMode"),
                              QStringLiteral("Field Type "), FFieldTypeMode);
}

QWidget* TCreateTableForm::BuildGridPage(QTableView* grid, QToolButton* insert,
                                         QToolButton* remove) {
  // The insert and delete buttons sit in a row above the grid, and the grid's stretch of 1 gives
  // it all the remaining height.
  auto* page = new QWidget(FTabs);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(insert);
  buttons->addWidget(remove);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(buttons);
  layout->addWidget(grid, 1);
  return page;
}

void TCreateTableForm::BuildTabs() {
  FTabs = Named(new QTabWidget(FDesignPanel), QStringLiteral("pcTable"), QStringLiteral("Table"));
  FColumnsGrid = Grid(FTabs, QStringLiteral("grdColumns"), QStringLiteral("Columns"));
  FColumnsGrid->setModel(FColumnsModel);
  // Data types are picked from a combo delegate, which SetTableCreator fills with the creator's
  // type names.
  FColumnsGrid->setItemDelegateForColumn(TCreateTableColumnsModel::colDataType, FTypeDelegate);
  const std::pair<int, int> widths[] = {{TCreateTableColumnsModel::colFieldName, 170},
                                        {TCreateTableColumnsModel::colDataType, 130},
                                        {TCreateTableColumnsModel::colDefault, 110},
                                        {TCreateTableColumnsModel::colNotNull, 75},
                                        {TCreateTableColumnsModel::colPrimaryKey, 90}};
  for (const auto& [column, width] : widths)
    FColumnsGrid->setColumnWidth(column, width);
  FInsertColumn = SpeedButton(FTabs, QStringLiteral("btnInsertColumn"),
                              QStringLiteral("Insert Column"), "list-add", "+");
  FDeleteColumn = SpeedButton(FTabs, QStringLiteral("btnDeleteColumn"),
                              QStringLiteral("Delete Column"), "list-remove", "-");
  FColumnsPage = BuildGridPage(FColumnsGrid, FInsertColumn, FDeleteColumn);
  FIndexesGrid = Grid(FTabs, QStringLiteral("grdIndexes"), QStringLiteral("Indexes"));
  FIndexesGrid->setModel(FIndexesModel);
  FIndexesGrid->setItemDelegateForColumn(TCreateTableIndexesModel::colIndexType,
                                         FIndexTypeDelegate);
  FIndexesGrid->setColumnWidth(TCreateTableIndexesModel::colIndexName, 200);
  FIndexesGrid->setColumnWidth(TCreateTableIndexesModel::colColumns, 280);
  // Both index buttons carry the column hints, as the column grid's do.
  FInsertIndex = SpeedButton(FTabs, QStringLiteral("btnInsertIndex"),
                             QStringLiteral("Insert Column"), "list-add", "+");
  FDeleteIndex = SpeedButton(FTabs, QStringLiteral("btnDeleteIndex"),
                             QStringLiteral("Delete Column"), "list-remove", "-");
  FIndexesPage = BuildGridPage(FIndexesGrid, FInsertIndex, FDeleteIndex);
  FTabs->addTab(FColumnsPage, QStringLiteral("Columns"));
  FTabs->addTab(FIndexesPage, QStringLiteral("Indexes"));
}

void TCreateTableForm::BuildSqlPanel() {
  FSql = Named(new QsciScintilla(FSqlPanel), QStringLiteral("synSql"), QStringLiteral("SQL"));
  SetUpSqlEditor(*FSql);
  auto* layout = new QVBoxLayout(FSqlPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FSql);
}

void TCreateTableForm::BuildButtons() {
  FChangeView = Named(new QToolButton(this), QStringLiteral("btnChangeView"), kViewForm);
  FChangeView->setText(kViewForm);
  // MenuButtonPopup splits the button: its main part toggles the view through OnChangeViewClicked,
  // and its arrow opens the menu to pick a view.
  FChangeView->setPopupMode(QToolButton::MenuButtonPopup);
  FChangeView->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FChangeViewMenu = new QMenu(FChangeView);
  FChangeViewMenu->setObjectName(QStringLiteral("pmChangeView"));
  FChangeViewMenu->addAction(kViewSql, this, &TCreateTableForm::ShowSqlView);
  FChangeViewMenu->addAction(kViewForm, this, &TCreateTableForm::ShowFormView);
  FChangeView->setMenu(FChangeViewMenu);
  FOk = Named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("OKBtn"),
              QStringLiteral("OK"));
  FOk->setDefault(true);
  FCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("CancelBtn"),
                  QStringLiteral("Cancel"));
}

// Both panels take stretch 1 in one layout; with only one shown at a time, the shown one gets all
// the space above the buttons.
void TCreateTableForm::LayOut() {
  auto* header = new QHBoxLayout;
  header->addWidget(FTableNameLabel);
  header->addWidget(FTableName, 2);
  header->addSpacing(8);
  header->addWidget(FSchemaLabel);
  header->addWidget(FSchema, 1);
  header->addSpacing(8);
  header->addWidget(FFieldTypeModeLabel);
  header->addWidget(FFieldTypeMode, 1);
  auto* design = new QVBoxLayout(FDesignPanel);
  design->setContentsMargins(0, 0, 0, 0);
  design->addLayout(header);
  design->addWidget(FTabs, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FChangeView);
  buttons->addStretch(1);
  buttons->addWidget(FOk);
  buttons->addWidget(FCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FDesignPanel, 1);
  layout->addWidget(FSqlPanel, 1);
  layout->addLayout(buttons);
}

void TCreateTableForm::Wire() {
  connect(FOk, &QPushButton::clicked, this, &TCreateTableForm::OnOk);
  connect(FCancel, &QPushButton::clicked, this, &TCreateTableForm::OnCancel);
  // currentIndexChanged also fires on changes made in code, so the methods that refill or reset
  // the type-mode combo block its signals first.
  connect(FFieldTypeMode, &QComboBox::currentIndexChanged, this,
          &TCreateTableForm::OnFieldTypeModeChanged);
  connect(FInsertColumn, &QToolButton::clicked, this, &TCreateTableForm::OnInsertColumn);
  connect(FDeleteColumn, &QToolButton::clicked, this, &TCreateTableForm::OnDeleteColumn);
  connect(FInsertIndex, &QToolButton::clicked, this, &TCreateTableForm::OnInsertIndex);
  connect(FDeleteIndex, &QToolButton::clicked, this, &TCreateTableForm::OnDeleteIndex);
  connect(FChangeView, &QToolButton::clicked, this, &TCreateTableForm::OnChangeViewClicked);
}

// Only the grid buttons, the models and the name edit are locked. The schema and field-type combos
// stay usable, and in this mode OnOk only closes the dialog.
void TCreateTableForm::SetViewOnly(bool viewOnly) {
  FViewOnly = viewOnly;
  for (QToolButton* button : {FInsertColumn, FDeleteColumn, FInsertIndex, FDeleteIndex})
    button->setVisible(!viewOnly);
  FColumnsModel->SetReadOnly(viewOnly);
  FIndexesModel->SetReadOnly(viewOnly);
  FTableName->setReadOnly(viewOnly);
}

void TCreateTableForm::SetTableCreator(TTableCreator* creator) {
  FController->SetTableCreator(creator);
  FTypeDelegate->SetItems(FController->TypeNames());
  ApplyColumnVisibility();
  // The signals are blocked so that clearing and refilling the combo does not apply a mode to the
  // rows already in the grid.
  const QSignalBlocker blocker(FFieldTypeMode);
  FFieldTypeMode->clear();
  FFieldTypeMode->addItems(FController->FieldTypeModes());
}

void TCreateTableForm::ApplyColumnVisibility() {
  const TTableCreator* creator = FController->Creator();
  using M = TCreateTableColumnsModel;
  // Without a creator, auto-increment is hidden while default and not-null stay shown. For
  // example, a creator whose SupportsDefaultValue is false hides only the default column.
  FColumnsGrid->setColumnHidden(M::colAutoIncrement, !creator || !creator->SupportsAutoIncrement());
  FColumnsGrid->setColumnHidden(M::colDefault, creator && !creator->SupportsDefaultValue());
  FColumnsGrid->setColumnHidden(M::colNotNull, creator && !creator->SupportsNotNull());
  // The indexes tab is hidden, not removed, so indexOf still finds it when a later creator
  // supports indexes.
  FTabs->setTabVisible(FTabs->indexOf(FIndexesPage), !creator || creator->SupportsIndexes());
}

void TCreateTableForm::SetSchemas(TDBDictionary* dictionary) {
  // The current schema is read as the preferred one before the list is cleared; it is empty while
  // the combo is hidden.
  const TSchemaChoice choice = TCreateTableController::SchemaChoice(dictionary, Schema());
  FSchemaLabel->setVisible(choice.Visible);
  FSchema->setVisible(choice.Visible);
  FSchema->clear();
  FSchema->addItems(choice.Items);
  SelectSchema(choice.Selected);
}

void TCreateTableForm::SelectSchema(const QString& name) {
  // MatchFixedString compares without case. A name not in the list leaves the current selection as
  // it is.
  const int at = FSchema->findText(name, Qt::MatchFixedString);
  if (at >= 0)
    FSchema->setCurrentIndex(at);
}

QString TCreateTableForm::Schema() const {
  // isVisibleTo judges against the dialog itself, so a schema combo shown by SetSchemas counts
  // before the dialog is on screen. A hidden combo yields an empty schema.
  return FSchema->isVisibleTo(this) ? FSchema->currentText() : QString();
}

void TCreateTableForm::SetTableName(const QString& name) {
  FTableName->setText(FController->NormalizeTableName(name));
}

QString TCreateTableForm::GetTableName() const {
  return FTableName->text();
}

void TCreateTableForm::FillFromProposedColumns(const TNameValueList& fieldTypes) {
  FController->FillFromProposedColumns(fieldTypes);
  const QSignalBlocker blocker(FFieldTypeMode);
  // Index 0 is "Auto Detect", which matches the proposed types just filled in. Blocking stops a
  // needless reapply.
  FFieldTypeMode->setCurrentIndex(0);
  FTabs->setCurrentWidget(FColumnsPage);
}

void TCreateTableForm::FillFromTableInfo(const TTableInfo& info) {
  // The schema is only selected when it is already in the list filled by SetSchemas; otherwise the
  // earlier choice stays.
  SelectSchema(QString::fromStdString(info.FSchema));
  SetTableName(QString::fromStdString(info.FTableName));
  FController->FillFromTableInfo(info);
  const QSignalBlocker blocker(FFieldTypeMode);
  FFieldTypeMode->setCurrentIndex(0);
  FTabs->setCurrentWidget(FColumnsPage);
}

void TCreateTableForm::OnFieldTypeModeChanged(int) {
  // The mode is passed by its text, because the controller compares it with AutoDetect.
  FController->ApplyFieldTypeMode(FFieldTypeMode->currentText());
}

void TCreateTableForm::OnInsertColumn() {
  // With no current cell the row is -1, and the controller decides where the new row goes. The
  // cursor then lands on the new row's name cell for typing.
  const int row = FController->InsertColumnRow(FColumnsGrid->currentIndex().row());
  FColumnsGrid->setCurrentIndex(FColumnsModel->index(row, TCreateTableColumnsModel::colFieldName));
  FColumnsGrid->setFocus();
}

void TCreateTableForm::OnDeleteColumn() {
  const QString message = FController->DeleteColumnRow(FColumnsGrid->currentIndex().row());
  if (!message.isEmpty())
    ShowMessage(message);
}

void TCreateTableForm::OnInsertIndex() {
  const int row = FController->InsertIndexRow(FIndexesGrid->currentIndex().row());
  FIndexesGrid->setCurrentIndex(FIndexesModel->index(row, TCreateTableIndexesModel::colIndexName));
  FIndexesGrid->setFocus();
}

void TCreateTableForm::OnDeleteIndex() {
  const QString message = FController->DeleteIndexRow(FIndexesGrid->currentIndex().row());
  if (!message.isEmpty())
    ShowMessage(message);
}

bool TCreateTableForm::SqlViewShown() const {
  // isHidden is used instead of isVisible so the answer is right before the dialog is shown.
  return !FSqlPanel->isHidden();
}

void TCreateTableForm::OnChangeViewClicked() {
  if (SqlViewShown())
    ShowFormView();
  else
    ShowSqlView();
}

void TCreateTableForm::ShowSqlView() {
  // The panels switch even without a creator, and then the editor keeps whatever text it last had.
  FChangeView->setText(kViewSql);
  FChangeView->setAccessibleName(kViewSql);
  FDesignPanel->hide();
  FSqlPanel->show();
  if (!FController->Creator())
    return;
  try {
    FSql->setText(FController->BuildSql(Schema(), FTableName->text()));
  } catch (const std::exception& e) {
    FSql->setText(QString());
    ShowMessage(QString::fromStdString(e.what()));
  }
}

void TCreateTableForm::ShowFormView() {
  FChangeView->setText(kViewForm);
  FChangeView->setAccessibleName(kViewForm);
  FDesignPanel->show();
  FSqlPanel->hide();
}

void TCreateTableForm::ShowMessage(const QString& message) {
  // A set FMessageShower takes the place of the message box for every message the form shows.
  if (FMessageShower)
    FMessageShower(message);
  else
    QMessageBox::information(this, QApplication::applicationDisplayName(), message);
}

// Validate only returns a problem whose place is the table name or a grid, so anything not the
// name is a grid. The form view comes back first so the focused widget is on screen. A row of -1
// focuses the grid without moving its current cell.
void TCreateTableForm::ShowProblem(const TCreateTableProblem& problem) {
  ShowFormView();
  ShowMessage(problem.Message);
  if (problem.Place == TCreateTableProblem::plTableName) {
    FTableName->setFocus();
    return;
  }
  const bool columns = problem.Place == TCreateTableProblem::plColumns;
  QTableView* grid = columns ? FColumnsGrid : FIndexesGrid;
  FTabs->setCurrentWidget(columns ? FColumnsPage : FIndexesPage);
  grid->setFocus();
  if (problem.Row >= 0)
    grid->setCurrentIndex(grid->model()->index(problem.Row, problem.Column));
}

void TCreateTableForm::ShowSqlMessage(const TCreateTableOutcome& outcome) {
  // One SQL message form is made on first use and reused, as a child of this dialog.
  if (!FSqlMessageForm)
    FSqlMessageForm = new TSqlMessageForm(this);
  FSqlMessageForm->SetSql(outcome.Sql);
  FSqlMessageForm->SetMessage(outcome.Message, outcome.IsError);
  if (FSqlMessageShower)
    FSqlMessageShower(*FSqlMessageForm);
  else
    FSqlMessageForm->exec();
}

void TCreateTableForm::OnOk() {
  if (FViewOnly) {
    accept();
    return;
  }
  // Cleared before each attempt, so a failed attempt never leaves an earlier success standing.
  FCreated = false;
  if (const TCreateTableProblem problem = FController->Validate(FTableName->text())) {
    ShowProblem(problem);
    return;
  }
  if (!FController->Creator())
    return;
  const TCreateTableOutcome outcome = FController->CreateTable(Schema(), FTableName->text());
  // The outcome is shown whether or not the table was created. On failure the dialog stays open so
  // the form can be changed and tried again.
  ShowSqlMessage(outcome);
  FCreated = outcome.Created;
  if (FCreated) {
    // The created name is the trimmed edit text.
    FCreatedTableName = FTableName->text().trimmed();
    accept();
  }
}

void TCreateTableForm::OnCancel() {
  reject();
}

// Every way of closing without creating passes through reject, including Cancel, Escape and the
// window's close button, so Created reads false afterwards.
void TCreateTableForm::reject() {
  FCreated = false;
  QDialog::reject();
}

}  // namespace lumbrix::ui
