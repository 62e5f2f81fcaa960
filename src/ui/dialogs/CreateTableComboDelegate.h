#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace lumbrix::ui {

// A grid cell edited with a drop-down list of the given items; an editable list also takes
// a typed text (a type with its own size, "varchar(40)").
class TCreateTableComboDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  TCreateTableComboDelegate(bool editable, QObject* parent = nullptr);

  void SetItems(const QStringList& items) { FItems = items; }
  const QStringList& Items() const { return FItems; }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 private:
  QStringList FItems;
  bool FEditable;
};

}  // namespace lumbrix::ui
