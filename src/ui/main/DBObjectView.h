#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace lumbrix {
class TDBDictionary;
class TDBObjectFactory;
class TSqlExecutor;
}  // namespace lumbrix

namespace lumbrix::ui {

// The controller of the object tree: the database with its tables and views, the schema box
// above it and the tree's menu (refresh, create, drop, view structure and data).
class TDBObjectView : public QObject {
  Q_OBJECT
 public:
  // None owned. schemaPanel holds the label and the box; the five tree commands go above
  // what `menu` already holds.
  TDBObjectView(QTreeWidget* tree, QWidget* schemaPanel, QLabel* schemaLabel, QComboBox* schemaBox,
                QMenu* menu, QObject* parent = nullptr);
  ~TDBObjectView() override;

  // The factory is not owned and must stay while bound; Clear lets it go.
  void Bind(TDBObjectFactory* factory);
  void Clear();
  void RefreshObjects();
  // The name of a selected table, else empty.
  QString GetSelectedTable() const;
  // The name of a selected table or view, else empty.
  QString GetSelectedObject() const;
  QString GetSchema() const;

  // The tree commands; each shows its message when the selection does not fit.
  void CreateTable();
  void DropTable();
  void ViewTableStruct();

  QAction* RefreshAction() const { return FActRefresh; }
  QAction* CreateTableAction() const { return FActCreateTable; }
  QAction* DropTableAction() const { return FActDropTable; }
  QAction* ViewTableStructAction() const { return FActViewTableStruct; }
  QAction* ViewTableDataAction() const { return FActViewTableData; }
  QTreeWidgetItem* TablesNode() const { return FTablesNode; }
  QTreeWidgetItem* ViewsNode() const { return FViewsNode; }

 signals:
  // The user asked for the data of the selected table or view.
  void ViewTableData();

 private:
  void CreateMenuItems();
  void FillSchemaBox();
  void BuildTree();
  void SchemaChanged();
  void SelectionChanged();
  void SetMenuItemsEnabled(bool enabled);
  void FillNode(QTreeWidgetItem* node, const std::vector<std::string>& names, const QIcon& icon);

  QTreeWidget* FTree;
  QWidget* FSchemaPanel;
  QLabel* FSchemaLabel;
  QComboBox* FSchemaBox;
  QMenu* FMenu;
  QAction* FActRefresh = nullptr;
  QAction* FActCreateTable = nullptr;
  QAction* FActDropTable = nullptr;
  QAction* FActViewTableStruct = nullptr;
  QAction* FActViewTableData = nullptr;
  QTreeWidgetItem* FRootNode = nullptr;
  QTreeWidgetItem* FTablesNode = nullptr;
  QTreeWidgetItem* FViewsNode = nullptr;
  TDBObjectFactory* FFactory = nullptr;
  TDBDictionary* FDictionary = nullptr;
  std::unique_ptr<TSqlExecutor> FSqlExecutor;
};

}  // namespace lumbrix::ui
