/*
 * Drives a tree of one database's tables and views, with an optional schema picker and
 * context-menu actions, over widgets the caller passes in. Bind attaches a factory, fills the
 * schemas, builds the root, Tables and Views nodes and lists their objects; Clear detaches
 * everything and disables the actions. The dictionary answers all listings and the SQL executor
 * runs drops; RefreshObjects refills both group nodes for the current schema. Menu commands and
 * schema changes run through RunGuarded with the tree's window.
 */
#include "ui/main/DBObjectView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "db/dictionary/DBDictionary.h"
#include "db/dictionary/TableInfo.h"
#include "db/factory/DBObjectFactory.h"
#include "db/factory/SqlExecutor.h"
#include "db/tablecreate/CreateTableCommand.h"
#include "db/tablecreate/TableCreator.h"
#include "ui/dialogs/CreateTableDlg.h"
#include "ui/framework/WaitCursor.h"
#include "ui/main/ErrorDisplay.h"
#include "ui/main/ThemeIcon.h"

namespace lumbrix::ui {

namespace {

// Depth in the tree: the database root, the Tables and Views groups, then the object items.
enum TNodeLevel { kRootLevel = 0, kGroupLevel = 1, kObjectLevel = 2 };

// Counts ancestors, so a top-level item gives 0 and a table under Tables gives 2.
int LevelOf(const QTreeWidgetItem* item) {
  int level = 0;
  for (const QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
    ++level;
  return level;
}

QAction* MakeAction(QObject* parent, const QString& name, const QString& caption,
                    const QString& hint, const QString& icon) {
  auto* action = new QAction(ThemeIcon(icon), caption, parent);
  action->setObjectName(name);
  action->setToolTip(hint);
  action->setStatusTip(hint);
  // Actions start disabled; Bind enables them once a factory is attached.
  action->setEnabled(false);
  return action;
}

}  // namespace

TDBObjectView::TDBObjectView(QTreeWidget* tree, QWidget* schemaPanel, QLabel* schemaLabel,
                             QComboBox* schemaBox, QMenu* menu, QObject* parent)
    : QObject(parent),
      FTree(tree),
      FSchemaPanel(schemaPanel),
      FSchemaLabel(schemaLabel),
      FSchemaBox(schemaBox),
      FMenu(menu) {
  CreateMenuItems();
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { FMenu->popup(FTree->viewport()->mapToGlobal(pos)); });
  connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TDBObjectView::SelectionChanged);
  connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // Only object-level items raise ViewTableData; double-clicking the root or a group does
    // nothing here.
    if (LevelOf(item) == kObjectLevel)
      emit ViewTableData();
  });
  connect(FSchemaBox, &QComboBox::currentTextChanged, this,
          [this] { RunGuarded(FTree->window(), [this] { SchemaChanged(); }); });
  FSchemaBox->setEnabled(false);
}

TDBObjectView::~TDBObjectView() = default;

void TDBObjectView::CreateMenuItems() {
  FActRefresh = MakeAction(this, "actRefresh", "Refresh", "Refresh Object Tree", "view-refresh");
  FActCreateTable =
      MakeAction(this, "actCreateTable", "Create Table", "Create New Table", "document-new");
  FActDropTable = MakeAction(this, "actDropTable", "Drop Table", "Drop Table", "edit-delete");
  FActViewTableStruct = MakeAction(this, "actViewTableStruct", "View Table Struct",
                                   "View Table Struct", "document-properties");
  FActViewTableData = MakeAction(this, "actTreeViewTableData", "View Table Data", "View Table Data",
                                 "x-office-spreadsheet");
  // Wraps a member command in a slot that runs it through RunGuarded; ViewTableData is a signal
  // and is connected directly.
  const auto guard = [this](void (TDBObjectView::*command)()) {
    return
        [this, command] { RunGuarded(FTree->window(), [this, command] { (this->*command)(); }); };
  };
  connect(FActRefresh, &QAction::triggered, this, guard(&TDBObjectView::RefreshObjects));
  connect(FActCreateTable, &QAction::triggered, this, guard(&TDBObjectView::CreateTable));
  connect(FActDropTable, &QAction::triggered, this, guard(&TDBObjectView::DropTable));
  connect(FActViewTableStruct, &QAction::triggered, this, guard(&TDBObjectView::ViewTableStruct));
  connect(FActViewTableData, &QAction::triggered, this, &TDBObjectView::ViewTableData);

  // The five actions go before the menu's existing items, with a separator between them and those
  // items; on an empty menu they are appended and no separator is added.
  QAction* first = FMenu->actions().isEmpty() ? nullptr : FMenu->actions().first();
  const QList<QAction*> items = {FActRefresh, FActCreateTable, FActDropTable, FActViewTableStruct,
                                 FActViewTableData};
  FMenu->insertActions(first, items);
  if (first)
    FMenu->insertSeparator(first);
}

void TDBObjectView::Bind(TDBObjectFactory* factory) {
  // The factory is dereferenced at once, so it must not be null; the order matters because
  // BuildTree reads the database name and RefreshObjects the schema chosen by FillSchemaBox.
  FFactory = factory;
  FDictionary = &factory->GetDictionary();
  FSqlExecutor = TDBObjectFactory::CreateSqlExecutor(factory->GetConnection());
  FillSchemaBox();
  BuildTree();
  RefreshObjects();
  SetMenuItemsEnabled(true);
  SelectionChanged();
}

void TDBObjectView::Clear() {
  {
    // The blocker keeps clear from emitting currentTextChanged, which would otherwise reach
    // SchemaChanged while the view is being emptied.
    const QSignalBlocker blocker(FSchemaBox);
    FSchemaBox->clear();
  }
  FSchemaBox->setEnabled(false);
  FTree->clear();
  // The tree's clear deleted these items, so the pointers are reset before anything can use them.
  FRootNode = FTablesNode = FViewsNode = nullptr;
  SetMenuItemsEnabled(false);
  FSqlExecutor.reset();
  FDictionary = nullptr;
  FFactory = nullptr;
}

void TDBObjectView::FillSchemaBox() {
  const bool hasSchemas = FDictionary->SupportsSchemas();
  FSchemaPanel->setVisible(hasSchemas);
  FSchemaLabel->setVisible(hasSchemas);
  FSchemaBox->setVisible(hasSchemas);
  // Blocked so filling and selecting the default schema do not trigger a refresh before the tree
  // is built.
  const QSignalBlocker blocker(FSchemaBox);
  FSchemaBox->clear();
  if (!hasSchemas)
    return;
  for (const std::string& schema : FDictionary->GetSchemas())
    FSchemaBox->addItem(QString::fromStdString(schema));
  const QString defaultSchema = QString::fromStdString(FDictionary->GetDefaultSchema());
  int index = FSchemaBox->findText(defaultSchema, Qt::MatchFixedString);
  // A default schema absent from the list is added and selected; an empty one not found leaves
  // index -1, so nothing is selected and GetSchema returns an empty string.
  if (index < 0 && !defaultSchema.isEmpty()) {
    FSchemaBox->addItem(defaultSchema);
    index = FSchemaBox->count() - 1;
  }
  FSchemaBox->setCurrentIndex(index);
  FSchemaBox->setEnabled(true);
}

void TDBObjectView::BuildTree() {
  FTree->clear();
  FRootNode = new QTreeWidgetItem(FTree);
  FRootNode->setText(0, QString::fromStdString(FDictionary->GetDatabaseName()));
  FRootNode->setIcon(0, ThemeIcon("network-server"));
  FTablesNode = new QTreeWidgetItem(FRootNode, {"Tables"});
  FTablesNode->setIcon(0, ThemeIcon("folder"));
  FTablesNode->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  FViewsNode = new QTreeWidgetItem(FRootNode, {"Views"});
  FViewsNode->setIcon(0, ThemeIcon("folder"));
  FViewsNode->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void TDBObjectView::FillNode(QTreeWidgetItem* node, const std::vector<std::string>& names,
                             const QIcon& icon) {
  // Old children are taken out and deleted before the new names are added, so refreshing never
  // duplicates entries.
  qDeleteAll(node->takeChildren());
  for (const std::string& name : names) {
    auto* item = new QTreeWidgetItem(node, {QString::fromStdString(name)});
    item->setIcon(0, icon);
  }
  FRootNode->setExpanded(true);
}

void TDBObjectView::RefreshObjects() {
  if (!FDictionary || !FRootNode)
    return;
  TWaitCursor wait;
  const std::string schema = GetSchema().toStdString();
  // Signals are blocked while children are replaced, so selection changes caused by deleted items
  // are not handled; SelectionChanged runs once at the end instead.
  const QSignalBlocker blocker(FTree);
  FillNode(FTablesNode, FDictionary->GetTables(schema), ThemeIcon("x-office-spreadsheet"));
  FillNode(FViewsNode, FDictionary->GetViews(schema), ThemeIcon("text-x-generic"));
  FTree->scrollToTop();
  SelectionChanged();
}

void TDBObjectView::SchemaChanged() {
  if (!FRootNode)
    return;
  // The root's caption becomes the schema name, replacing the database name set by BuildTree.
  FRootNode->setText(0, FSchemaBox->currentText());
  RefreshObjects();
}

QString TDBObjectView::GetSelectedTable() const {
  const QTreeWidgetItem* item = FTree->currentItem();
  // A table needs the current item selected, at object level and under Tables; a selected view
  // gives an empty string.
  if (!item || !item->isSelected() || LevelOf(item) != kObjectLevel ||
      item->parent() != FTablesNode)
    return {};
  return item->text(0);
}

QString TDBObjectView::GetSelectedObject() const {
  const QTreeWidgetItem* item = FTree->currentItem();
  // Unlike GetSelectedTable, a view counts as well.
  if (!item || !item->isSelected() || LevelOf(item) != kObjectLevel)
    return {};
  return item->text(0);
}

QString TDBObjectView::GetSchema() const {
  return FSchemaBox->currentText();
}

void TDBObjectView::SelectionChanged() {
  const bool table = FFactory && !GetSelectedTable().isEmpty();
  FActDropTable->setEnabled(table);
  FActViewTableStruct->setEnabled(table);
}

void TDBObjectView::SetMenuItemsEnabled(bool enabled) {
  for (QAction* action :
       {FActRefresh, FActCreateTable, FActDropTable, FActViewTableStruct, FActViewTableData})
    action->setEnabled(enabled);
}

void TDBObjectView::CreateTable() {
  if (!FFactory)
    return;
  // The tree is refreshed after the creator returns, whether or not a table was made.
  TNewTableCreator::Execute(*FFactory);
  RefreshObjects();
}

void TDBObjectView::DropTable() {
  const QString table = GetSelectedTable();
  if (table.isEmpty()) {
    QMessageBox::information(FTree->window(), "Lumbrix", "Please select a table.");
    return;
  }
  if (QMessageBox::question(FTree->window(), "Lumbrix", "Drop table " + table + "?",
                            QMessageBox::Ok | QMessageBox::Cancel,
                            QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // The drop SQL comes from the dictionary for the current schema; the list is reloaded after it
  // runs.
  FSqlExecutor->Execute(
      FDictionary->GetDropTableSql(GetSchema().toStdString(), table.toStdString()));
  RefreshObjects();
}

void TDBObjectView::ViewTableStruct() {
  const QString table = GetSelectedTable();
  if (table.isEmpty()) {
    QMessageBox::information(FTree->window(), "Lumbrix", "Please select a table.");
    return;
  }
  const std::unique_ptr<TTableInfo> info =
      FDictionary->GetTableInfo(GetSchema().toStdString(), table.toStdString());
  const std::unique_ptr<TTableCreator> creator =
      TDBObjectFactory::CreateTableCreator(FFactory->GetDBType());
  auto dialog = std::make_unique<TCreateTableDlg>();
  dialog->SetViewOnly(true);
  dialog->SetParentWidget(FTree->window());
  TCreateTableCommand command(std::move(dialog));
  command.SetTableCreator(creator.get());
  command.SetDictionary(FDictionary);
  command.ExecuteWithTableInfo(*info);
}

}  // namespace lumbrix::ui
