/*
 * Supplies the editors of the field map grid, chosen by the column of TFieldMapModel. The table
 * field list holds an empty entry followed by the model's TableFieldNames. A pick in that list
 * commits and closes at once, so the model's setData runs, and with it TableFieldPicked, without
 * the user leaving the cell. Combo boxes are loaded from and saved to the model as EditRole text,
 * and other editors go to the base class.
 */
#include "ui/pages/FieldMapDelegate.h"

#include <QComboBox>
#include <QLineEdit>

#include "ui/pages/FieldMapModel.h"

namespace lumbrix::ui {

TFieldMapDelegate::TFieldMapDelegate(TFieldMapModel& model, QObject* parent)
    : QStyledItemDelegate(parent), FModel(model) {}

QWidget* TFieldMapDelegate::CreateFieldList(QWidget* parent) const {
  auto* box = new QComboBox(parent);
  box->setObjectName("clmFieldNameEditor");
  box->setAccessibleName("Table Field");
  box->addItem(QString());
  box->addItems(FModel.TableFieldNames());
  connect(box, &QComboBox::activated, this, [this, box] {
    // Qt signals are non-const members while the editor factory is const, hence the cast.
    auto* self = const_cast<TFieldMapDelegate*>(this);
    // The commit comes before the close so the pick reaches the model before the editor is
    // destroyed.
    emit self->commitData(box);
    emit self->closeEditor(box);
  });
  return box;
}

QWidget* TFieldMapDelegate::CreateFormatBox(QWidget* parent) const {
  auto* box = new QComboBox(parent);
  box->setObjectName("clmDataFormatEditor");
  box->setAccessibleName("Date/Number Format");
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(FModel.DateFormats());
  return box;
}

QWidget* TFieldMapDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  switch (index.column()) {
    case TFieldMapModel::kTableField:
      return CreateFieldList(parent);
    case TFieldMapModel::kFormat:
      return CreateFormatBox(parent);
    default:
      return QStyledItemDelegate::createEditor(parent, option, index);
  }
}

void TFieldMapDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* box = qobject_cast<QComboBox*>(editor);
  if (!box) {
    QStyledItemDelegate::setEditorData(editor, index);
    return;
  }
  const QString text = index.data(Qt::EditRole).toString();
  if (box->isEditable()) {
    // In the editable format box, custom text gives findText -1, which clears the selection;
    // setEditText then still shows that text.
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
  } else {
    // A name not in the list falls back to index 0, the empty "none" entry.
    box->setCurrentIndex(std::max(box->findText(text), 0));
  }
}

void TFieldMapDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    // The empty entry yields "", which the model's SetTableField reads as no field.
    model->setData(index, box->currentText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace lumbrix::ui
