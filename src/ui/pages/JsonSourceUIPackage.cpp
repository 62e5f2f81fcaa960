/*
 * Finds the JSON source page's controls by object name under the owner widget. It stores them in
 * the package's public fields, which TJsonSourceView's constructor reads.
 */
#include "ui/pages/JsonSourceUIPackage.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include "ui/framework/FileNameEdit.h"
#include "ui/pages/JsonNodeTree.h"

namespace lumbrix::ui {

void TJsonSourceUIPackage::BindComponents(QWidget* owner) {
  FDataFileLabel = FindRequired<QLabel>(owner, "lblDataFile");
  FDataFile = FindRequired<TFileNameEdit>(owner, "edtDataFile");
  FShowAs = FindRequired<QComboBox>(owner, "cbbShowAs");
  FNodes = FindRequired<TJsonNodeTree>(owner, "tvNodes");
  FFileContent = FindRequired<QsciScintilla>(owner, "edtFileContent");
  FSublevel = FindRequired<QComboBox>(owner, "cbbSublevel");
  FValueNode = FindRequired<QLabel>(owner, "lblValueNode");
  FRows = FindRequired<QLabel>(owner, "lblRows");
  FSheet = FindRequired<QTableWidget>(owner, "grdSheet");
  // The view treats a disabled edit as a file chosen elsewhere: it keeps the records node and
  // skips validation.
  FDataFile->setEnabled(PicksOwnFile());
}

}  // namespace lumbrix::ui
