/*
 * Looks up the field map controls by object name under the owner and keeps them in the package's
 * public fields, which the view copies when it is built.
 */
#include "ui/pages/FieldMapUIPackage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "base/Errors.h"
#include "ui/pages/FieldMapModel.h"

namespace lumbrix::ui {

void TFieldMapUIPackage::BindComponents(QWidget* owner) {
  cbMapColumns = FindOptional<QCheckBox>(owner, "cbMapColumns");
  grdFields = FindRequired<QTableView>(owner, "grdFields");
  // qobject_cast yields null both for a model of another class and for no model at all; the
  // message then names the real class, or nil.
  FieldsModel = qobject_cast<TFieldMapModel*>(grdFields->model());
  if (!FieldsModel)
    throw ELumbrixError(
        "Cast Error: QAbstractItemModel to TFieldMapModel, Real type: " +
        std::string(grdFields->model() ? grdFields->model()->metaObject()->className() : "nil"));
  btnSelectAll = FindRequired<QPushButton>(owner, "btnSelectAll");
  btnSelectNone = FindRequired<QPushButton>(owner, "btnSelectNone");
  lblFieldMapNote = FindOptional<QLabel>(owner, "lblFieldMapNote");
}

}  // namespace lumbrix::ui
