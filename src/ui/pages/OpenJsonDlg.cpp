/*
 * Builds the JSON source page. It holds a file edit filtered to JSON, JSON Lines, data and all
 * files, the Show As and sublevel drop-downs, and labels for the value node and record count.
 * Below them a vertical splitter puts the structure view above a preview grid. The structure view
 * stacks the node tree and a read-only text editor, and the editor starts hidden. Small factory
 * helpers give each control the name and caption its package looks up.
 */
#include "ui/pages/OpenJsonDlg.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/framework/FileNameEdit.h"
#include "ui/framework/NamedWidget.h"
#include "ui/pages/JsonNodeTree.h"

namespace lumbrix::ui {

// Description and pattern pairs separated by "|", handed whole to the file edit's SetFilter.
const char* const TOpenJsonDlg::FileFilter =
    "JSON files (*.json)|*.json|JSON Lines files (*.jsonl)|*.jsonl|Data files (*.dat)|*.dat|"
    "All files (*.*)|*.*";

namespace {

// Selects the first item so the drop-down starts on its first choice; with no items Qt keeps the
// index at -1.
QComboBox* NewDropDown(QWidget* parent, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->addItems(items);
  box->setCurrentIndex(0);
  return box;
}

QsciScintilla* NewFileContent(QWidget* parent) {
  auto* editor = Named(new QsciScintilla(parent), "edtFileContent", "File content");
  editor->setReadOnly(true);
  editor->setUtf8(true);
  // The lexer is parented to the editor, so it is deleted with it; the JavaScript lexer gives the
  // JSON text its colouring.
  auto* lexer = new QsciLexerJavaScript(editor);
  lexer->setFont(QFont(QStringLiteral("Monospace"), 9));
  editor->setLexer(lexer);
  editor->setMarginType(0, QsciScintilla::NumberMargin);
  // Margin 0 shows line numbers and is sized to fit five digits.
  editor->setMarginWidth(0, QStringLiteral("00000"));
  // Starts hidden, leaving the node tree as the view shown for "Struct", which is the first entry
  // of Show As.
  editor->setVisible(false);
  return editor;
}

TJsonNodeTree* NewNodeTree(QWidget* parent) {
  auto* tree = Named(new TJsonNodeTree(parent), "tvNodes", "Nodes");
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setUniformRowHeights(true);
  tree->setAnimated(false);
  tree->header()->setStretchLastSection(true);
  return tree;
}

QTableWidget* NewSheet(QWidget* parent) {
  auto* grid = Named(new QTableWidget(parent), "grdSheet", "Preview");
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->setVisible(false);
  // Each row is the font height plus 6 pixels, so a 14-pixel font gives 20-pixel rows.
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  grid->setAlternatingRowColors(true);
  return grid;
}

}  // namespace

TOpenJsonDlg::TOpenJsonDlg(QWidget* parent) : TWizardDlg(parent) {
  QWidget* area = WorkArea();
  auto* fileLabel = Named(new QLabel(QStringLiteral("Open a JSON file"), area), "lblDataFile",
                          "Open a JSON file");
  auto* fileEdit = Named(new TFileNameEdit(TFileNameEdit::TMode::OpenFile, area), "edtDataFile",
                         "Open a JSON file");
  fileEdit->SetFilter(QString::fromLatin1(FileFilter));
  fileLabel->setBuddy(fileEdit);

  auto* showAsLabel = new QLabel(QStringLiteral("Show As"), area);
  auto* showAs = Named(NewDropDown(area, {QStringLiteral("Struct"), QStringLiteral("File")}),
                       "cbbShowAs", "Show As");
  showAsLabel->setBuddy(showAs);
  auto* sublevelLabel = new QLabel(QStringLiteral("To Sublevel"), area);
  auto* sublevel =
      Named(NewDropDown(area, {"1", "2", "3", "4", "5"}), "cbbSublevel", "To Sublevel");
  sublevelLabel->setBuddy(sublevel);
  auto* valueNodeLabel = new QLabel(QStringLiteral("Value Node:"), area);
  auto* valueNode = Named(new QLabel(area), "lblValueNode", "Value Node");
  valueNode->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* rowsLabel = new QLabel(QStringLiteral("Records:"), area);
  auto* rows = Named(new QLabel(area), "lblRows", "Records");

  // "Show As" shows one of the two and hides the other.
  auto* structure = new QWidget(area);
  auto* structureLayout = new QVBoxLayout(structure);
  structureLayout->setContentsMargins(0, 0, 0, 0);
  structureLayout->addWidget(NewNodeTree(structure));
  structureLayout->addWidget(NewFileContent(structure));
  auto* splitter = new QSplitter(Qt::Vertical, area);
  splitter->addWidget(structure);
  splitter->addWidget(NewSheet(splitter));
  // Spare height is split 3 to 2 between structure and preview, so 500 extra pixels go 300 above
  // and 200 below.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  // Neither pane can be dragged down to zero height and vanish.
  splitter->setChildrenCollapsible(false);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(fileEdit, 1);
  auto* optionsRow = new QHBoxLayout;
  optionsRow->addWidget(showAsLabel);
  optionsRow->addWidget(showAs);
  optionsRow->addSpacing(12);
  optionsRow->addWidget(sublevelLabel);
  optionsRow->addWidget(sublevel);
  optionsRow->addSpacing(12);
  optionsRow->addWidget(valueNodeLabel);
  optionsRow->addWidget(valueNode, 1);
  optionsRow->addWidget(rowsLabel);
  optionsRow->addWidget(rows);

  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 10, 0, 0);
  layout->addLayout(fileRow);
  layout->addLayout(optionsRow);
  layout->addWidget(splitter, 1);
  resize(860, 600);
}

}  // namespace lumbrix::ui
