#pragma once

#include <QStyledItemDelegate>

namespace lumbrix::ui {

class TFieldMapModel;

// Editors of the field map grid: a drop-down list of the table's fields (with an empty entry
// for none) in "Table Field", an editable drop-down of the format texts in
// "Date/Number Format", plain text elsewhere. A pick in a list is committed at once, as the
// list cell of the grid does, so the format is guessed while the user watches.
class TFieldMapDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // The model is not owned.
  TFieldMapDelegate(TFieldMapModel& model, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 private:
  QWidget* CreateFieldList(QWidget* parent) const;
  QWidget* CreateFormatBox(QWidget* parent) const;

  TFieldMapModel& FModel;
};

}  // namespace lumbrix::ui
