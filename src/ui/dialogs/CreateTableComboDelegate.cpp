/*
 * Item delegate that edits a cell with a combo box listing FItems. It accepts typed text when
 * FEditable is set and writes the combo's current text back through setData.
 */
#include "ui/dialogs/CreateTableComboDelegate.h"

#include <QComboBox>

namespace lumbrix::ui {

TCreateTableComboDelegate::TCreateTableComboDelegate(bool editable, QObject* parent)
    : QStyledItemDelegate(parent), FEditable(editable) {}

QWidget* TCreateTableComboDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                 const QModelIndex&) const {
  auto* combo = new QComboBox(parent);
  combo->setEditable(FEditable);
  combo->addItems(FItems);
  return combo;
}

void TCreateTableComboDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* combo = static_cast<QComboBox*>(editor);
  const QString text = index.data(Qt::EditRole).toString();
  // MatchFixedString matches the whole text regardless of case, so "VARCHAR" selects "varchar".
  // Unmatched text is kept only in an editable combo; otherwise the first item stays current and
  // is written back.
  const int at = combo->findText(text, Qt::MatchFixedString);
  if (at >= 0)
    combo->setCurrentIndex(at);
  else if (FEditable)
    combo->setEditText(text);
}

void TCreateTableComboDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                             const QModelIndex& index) const {
  model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

}  // namespace lumbrix::ui
