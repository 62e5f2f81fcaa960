#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace lumbrix::ui {

// Gives a control its design name and its caption (without the mnemonic marks) as the
// accessible name, so screen readers and tests find it by what the user reads.
template <typename TWidget>
TWidget* Named(TWidget* widget, const QString& objectName, const QString& caption) {
  widget->setObjectName(objectName);
  widget->setAccessibleName(QString(caption).remove('&').trimmed());
  return widget;
}

// The dialog's "OK" (btnOK) and "Cancel" (btnCancel) buttons; Cancel rejects the dialog,
// what OK does is the caller's to connect.
inline QDialogButtonBox* NamedOkCancelButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  Named(buttons->button(QDialogButtonBox::Ok), "btnOK", "OK");
  Named(buttons->button(QDialogButtonBox::Cancel), "btnCancel", "Cancel");
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace lumbrix::ui
