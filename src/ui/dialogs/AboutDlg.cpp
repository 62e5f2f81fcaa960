/*
 * Builds the about box. AboutLibraries gathers the library list, and LibraryRows turns it into
 * escaped HTML table rows. AboutText places those rows and the program version into the rich text.
 * TAboutDlg shows that text beside the program icon with a single OK button.
 */
#include "ui/dialogs/AboutDlg.h"

#include <Qsci/qsciglobal.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtGlobal>

#include "ui/framework/AppIcon.h"

namespace lumbrix::ui {
namespace {

// QScintilla has no run-time version query; the header's version is the one linked, as the
// distribution ships the header and the library in matching packages.
TLibraryInfo QScintillaLibrary() {
  return {"QScintilla", "GPL-3.0", QSCINTILLA_VERSION_STR};
}

QString LibraryRows() {
  QString rows;
  // Each value is HTML-escaped so a name or version containing < or & cannot break the table.
  // Cells go in Name, Version, Licence order to match the header row.
  for (const TLibraryInfo& library : AboutLibraries())
    rows += QString("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                .arg(QString::fromStdString(library.Name).toHtmlEscaped(),
                     QString::fromStdString(library.Version).toHtmlEscaped(),
                     QString::fromStdString(library.Licence).toHtmlEscaped());
  return rows;
}

QLabel* MakeIconLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(LumbrixIcon().pixmap(64, 64));
  label->setAlignment(Qt::AlignTop);
  return label;
}

}  // namespace

std::vector<TLibraryInfo> AboutLibraries() {
  // Qt's entry uses qVersion(), the version of the library loaded at run time. The two window
  // libraries come before the core ones.
  std::vector<TLibraryInfo> libraries{{"Qt", "LGPL-3.0", qVersion()}, QScintillaLibrary()};
  for (TLibraryInfo& library : CoreLibraries())
    libraries.push_back(std::move(library));
  return libraries;
}

QString AboutText() {
  // The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside a library row is
  // not replaced in turn.
  return QString(
             "<h2>Lumbrix %1</h2>"
             "<p>Imports JSON files into database tables: IBM DB2 over its CLI driver, and "
             "embedded SQLite databases. The same program runs import sessions unattended "
             "from the command line.</p>"
             "<p>Libraries used, with the versions loaded and their licences:</p>"
             "<table cellspacing=\"0\" cellpadding=\"3\">"
             "<tr><th align=\"left\">Library</th><th align=\"left\">Version</th>"
             "<th align=\"left\">Licence</th></tr>%2</table>")
      .arg(LUMBRIX_VERSION, LibraryRows());
}

TAboutDlg::TAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutDlg");
  setWindowTitle("About Lumbrix");
  setWindowIcon(LumbrixIcon());
  auto* text = new QTextBrowser(this);
  text->setObjectName("AboutText");
  text->setAccessibleName("About Lumbrix");
  // Links in the text open through the desktop's default handler rather than inside the browser
  // widget.
  text->setOpenExternalLinks(true);
  text->setFrameShape(QFrame::NoFrame);
  text->setHtml(AboutText());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->setObjectName("OKBtn");
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addWidget(MakeIconLabel(this));
  // The stretch factor 1 gives the text all the extra width, while the icon keeps its size.
  row->addWidget(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row, 1);
  layout->addWidget(buttons);
  resize(520, 420);
}

void ShowAboutDialog(QWidget* parent) {
  // The dialog lives on the stack and exec() blocks until it closes, so nothing outlives the call.
  TAboutDlg dialog(parent);
  dialog.exec();
}

}  // namespace lumbrix::ui
