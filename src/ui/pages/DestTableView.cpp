#include "ui/pages/DestTableView.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include "base/StrUtils.h"
#include "db/dictionary/DBDictionary.h"
#include "db/dictionary/TableInfo.h"
#include "db/factory/DBObjectFactory.h"
#include "db/tablecreate/CreateTableCommand.h"
#include "ui/dialogs/CreateTableDlg.h"
#include "ui/dialogs/CreateTableForm.h"
#include "ui/framework/WaitCursor.h"
#include "ui/pages/PageMessage.h"
#include "ui/pages/TableDestUIPackage.h"

namespace lumbrix::ui {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The create-table dialog of the target page: over the page, in the page's schema, so the
// new table is found in the table list the page shows.
class TDestCreateTableDlg : public TCreateTableDlg {
 public:
  explicit TDestCreateTableDlg(QWidget* parent) { SetParentWidget(parent); }
  void SetSchema(const QString& schema) { FSchema = schema; }
  void Prepare() override {
    TCreateTableDlg::Prepare();
    if (!FSchema.isEmpty())
      Form()->SelectSchema(FSchema);
  }

 private:
  QString FSchema;
};

}  // namespace

TDestTableView::TDestTableView(TDestTableUIPackage& package, TDBObjectFactory* factory)
    : FTableBox(package.cbbDestTable),
      FNewTable(package.btnNewTable),
      FRefreshTables(package.btnRefreshTables),
      FLoadTypeBox(package.cbbLoadType),
      FUpdateKeyLabel(package.lblUpdateKey),
      FUpdateKeyBox(package.cbbUpdateKey),
      FFactory(factory) {
  if (FFactory)
    FSchema = Q(FFactory->GetDictionary().GetDefaultSchema());
  FillTables();
  FillUpdateKeys();
  ShowUpdateKey();
  TEventSlot::SetHandler(FNewTable, &QToolButton::clicked, "OnClick",
                         [this](QObject*) { CreateNewTable(); });
  TEventSlot::SetHandler(FRefreshTables, &QToolButton::clicked, "OnClick",
                         [this](QObject*) { RefreshTables(); });
  TEventSlot::SetHandler(FTableBox, &QComboBox::currentIndexChanged, "OnChange",
                         [this](QObject* sender) { TableChanged(sender); });
  TEventSlot::SetHandler(FLoadTypeBox, &QComboBox::currentIndexChanged, "OnChange",
                         [this](QObject* sender) { LoadTypeChanged(sender); });
  TEventSlot::SetHandler(FUpdateKeyBox, &QComboBox::currentIndexChanged, "OnChange",
                         [this](QObject* sender) { DoChange(sender); });
  for (QObject* control : {static_cast<QObject*>(FNewTable), static_cast<QObject*>(FRefreshTables)})
    RegisterEvent(control, "OnClick");
  for (QComboBox* box : {FTableBox, FLoadTypeBox, FUpdateKeyBox})
    RegisterEvent(box, "OnChange");
}

TDestTableView::~TDestTableView() = default;

void TDestTableView::FillTables() {
  const QSignalBlocker blocker(FTableBox);
  FTableBox->clear();
  if (FFactory)
    for (const std::string& table : FFactory->GetDictionary().GetTables(FSchema.toStdString()))
      FTableBox->addItem(Q(table));
  FTableBox->setCurrentIndex(-1);
}

QStringList TDestTableView::KeyColumnsFirst(TDBObjectFactory& factory, const QString& schema,
                                            const QString& table) {
  const std::unique_ptr<TTableInfo> info =
      factory.GetDictionary().GetTableInfo(schema.toStdString(), table.toStdString());
  QStringList keys;
  for (const std::string& field : info->FFieldNames)
    if (info->FPrimaryKey.Value(field) == "-1")
      keys << Q(field);
  for (std::size_t i = 0; i < info->FIndexKinds.Count(); ++i) {
    const std::string& index = info->FIndexKinds.NameAt(i);
    const std::string columns = info->FIndexColumns.Value(index);
    if (info->FIndexKinds.ValueAt(i) == "UNIQUE" && !columns.empty() &&
        columns.find(',') == std::string::npos && !keys.contains(Q(columns)))
      keys << Q(columns);
  }
  for (const std::string& field : info->FFieldNames)
    if (!keys.contains(Q(field)))
      keys << Q(field);
  return keys;
}

void TDestTableView::FillUpdateKeys() {
  const QSignalBlocker blocker(FUpdateKeyBox);
  FUpdateKeyBox->clear();
  FUpdateKeyBox->setCurrentIndex(-1);
  if (FFactory && !Table().isEmpty())
    FUpdateKeyBox->addItems(KeyColumnsFirst(*FFactory, FSchema, Table()));
  FUpdateKeyBox->setCurrentIndex(-1);
}

void TDestTableView::ShowUpdateKey() {
  const QString type = LoadType();
  const bool keyed = type == "Update" || type == "Upsert";
  FUpdateKeyLabel->setVisible(keyed);
  FUpdateKeyBox->setVisible(keyed);
}

void TDestTableView::SetSchema(const QString& name) {
  if (name == FSchema)
    return;
  FSchema = name;
  const QString table = Table();
  FillTables();
  SelectTable(table);
}

void TDestTableView::SelectTable(const QString& name) {
  {
    const QSignalBlocker blocker(FTableBox);
    FTableBox->setCurrentIndex(FTableBox->findText(name, Qt::MatchExactly));
  }
  FillUpdateKeys();
}

QString TDestTableView::Table() const {
  return FTableBox->currentIndex() < 0 ? QString() : FTableBox->currentText();
}

void TDestTableView::SelectLoadType(const QString& loadType) {
  const int index = FLoadTypeBox->findText(loadType, Qt::MatchFixedString);
  if (index >= 0) {
    const QSignalBlocker blocker(FLoadTypeBox);
    FLoadTypeBox->setCurrentIndex(index);
  }
  ShowUpdateKey();
}

QString TDestTableView::LoadType() const {
  return FLoadTypeBox->currentText();
}

void TDestTableView::SelectUpdateKey(const QString& name) {
  const QSignalBlocker blocker(FUpdateKeyBox);
  FUpdateKeyBox->setCurrentIndex(FUpdateKeyBox->findText(name, Qt::MatchExactly));
}

QString TDestTableView::UpdateKey() const {
  return FUpdateKeyBox->currentIndex() < 0 ? QString() : FUpdateKeyBox->currentText();
}

void TDestTableView::TableChanged(QObject* sender) {
  FillUpdateKeys();
  DoChange(sender);
}

void TDestTableView::LoadTypeChanged(QObject* sender) {
  ShowUpdateKey();
  DoChange(sender);
}

void TDestTableView::CreateNewTable() {
  if (!FFactory)
    return;
  if (!FTableCreator) {
    auto dialog = std::make_unique<TDestCreateTableDlg>(FTableBox->window());
    FCreateDialog = dialog.get();
    FTableCreator = std::make_unique<TDestTableCreator>(*FFactory, std::move(dialog));
  }
  static_cast<TDestCreateTableDlg*>(FCreateDialog)->SetSchema(FSchema);
  FTableCreator->FSchema = FSchema.toStdString();
  FTableCreator->SetSourceOptions(FSourceOptions);
  if (!FTableCreator->Execute())
    return;
  FillTables();
  SelectTable(Q(FTableCreator->GetCreatedTableName()));
  DoChange(FNewTable);
}

void TDestTableView::RefreshTables() {
  const TWaitCursor wait;
  const QString table = Table();
  FillTables();
  SelectTable(table);
}

void TDestTableView::Refuse(QComboBox* box, const char* message) {
  ShowPageMessage(box, message);
  box->setFocus();
}

bool TDestTableView::Validate() {
  if (Table().trimmed().isEmpty()) {
    Refuse(FTableBox, "select table name");
    return false;
  }
  if (LoadType().trimmed().isEmpty()) {
    Refuse(FLoadTypeBox, "select load type");
    return false;
  }
  const QString type = LoadType();
  if ((type == "Update" || type == "Upsert") && UpdateKey().isEmpty()) {
    Refuse(FUpdateKeyBox, "select update key");
    return false;
  }
  return true;
}

}  // namespace lumbrix::ui
