// lumbrix-test-labels: gui
// lumbrix-test-libs: lumbrix_ui Qt6::Test
// The JSON source page over real files: the tree it builds and selects on opening, the
// records node it keeps and finds again when a session is loaded, the sublevel, the text
// preview, the checks and its messages.
#include <Qsci/qsciscintilla.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTableWidget>
#include <QTest>

#include <string>

#include "base/IniFile.h"
#include "source/SourceCaches.h"
#include "source/json/JsonNodeLister.h"
#include "source/json/JsonSourceOptions.h"
#include "source/json/JsonStreamCursor.h"
#include "support/QtTestApp.h"
#include "support/TestSupport.h"
#include "ui/framework/FileNameEdit.h"
#include "ui/pages/JsonNodeTree.h"
#include "ui/pages/JsonNodeTreeModel.h"
#include "ui/pages/JsonSourceController.h"
#include "ui/pages/JsonSourceUIPackage.h"
#include "ui/pages/JsonSourceView.h"
#include "ui/pages/OpenJsonDlg.h"
#include "ui/pages/PageMessage.h"

namespace lumbrix::ui {
namespace {

// One page with its package, options and controller, as a wizard binds them.
struct TJsonPage {
  explicit TJsonPage(const std::string& kind = "SetType1To1") {
    Package.SetSourceKind(kind);
    Package.BindComponents(&Dlg);
    Controller.SetOptions(&Options);
    Controller.Init(&Package);
  }
  TJsonSourceView& View() const { return *Controller.JsonView(); }
  TJsonNodeTreeModel& Model() const { return *View().Model(); }
  // Paths in these tests read as the model builds them: "{}" is an object root and "[]" an array
  // root, "|name" steps into a member and "^n" into element n. For example, "{}|data|items^0" is
  // the first element of data.items.
  std::string SelectedPath() const { return Model().NodePath(Package.FNodes->SelectedNode()); }
  // Returns an invalid index when no node with that path has been loaded into the model, so a test
  // can check both presence and absence with it.
  QModelIndex Node(const std::string& path) const {
    QModelIndex found;
    Search(Model().Root(), path, found);
    return found;
  }
  bool Expanded(const std::string& path) const { return Package.FNodes->isExpanded(Node(path)); }
  // Column 1 of the node's row holds the model's description of the value, such as "array, 3
  // elements" or "number". It is read from the same parent and row as the node.
  QString Holds(const std::string& path) const {
    const QModelIndex node = Node(path);
    return Model().index(node.row(), 1, node.parent()).data().toString();
  }
  // Starts at column 1 because column 0 carries no field: for a line that fails to parse, its item
  // holds the error as a tooltip.
  QStringList SheetColumns() const {
    QStringList names;
    for (int c = 1; c < Package.FSheet->columnCount(); ++c)
      names << Package.FSheet->horizontalHeaderItem(c)->text();
    return names;
  }
  // A cell that has no item reads as an empty string, the same as an empty cell.
  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = Package.FSheet->item(row, column);
    return item ? item->text() : QString();
  }

  // Members are built in this order, so the dialog exists before the constructor binds the package
  // to it. They are destroyed in reverse, so the controller goes first and the dialog last.
  TOpenJsonDlg Dlg;
  TJsonSourceUIPackage Package;
  TJsonSourceOptions Options;
  TJsonSourceController Controller;

 private:
  // Pre-order search that returns as soon as a match is found. It only visits the rows the model
  // reports through rowCount, so children that were never listed are not searched.
  void Search(const QModelIndex& node, const std::string& path, QModelIndex& found) const {
    if (!node.isValid() || found.isValid())
      return;
    if (Model().NodePath(node) == path) {
      found = node;
      return;
    }
    for (int r = 0; r < Model().rowCount(node); ++r)
      Search(Model().index(r, 0, node), path, found);
  }
};

class JsonSourcePage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Page messages are collected in Messages instead of being shown. The previous sink is kept so
    // TearDown can put it back.
    FOldSink = SetPageMessageSink([this](const QString& text) { Messages << text; });
  }
  void TearDown() override { SetPageMessageSink(FOldSink); }

  // Writing the same name again overwrites the file, which lets a test change a file on disk under
  // the same path.
  std::string Write(const std::string& name, const std::string& content) {
    const std::string file = Dir.File(name);
    test::WriteWholeFile(file, content);
    return file;
  }

  test::TempDir Dir;
  QStringList Messages;

 private:
  TPageMessageSink FOldSink;
};

// An object root with nested records in data.items (each with a sub-object b), three top-level
// records in items, an array of texts in tags and a number in count.
const char* const kOrders =
    "{\"meta\":{\"version\":2},\n"
    " \"data\":{\"items\":[{\"id\":1,\"b\":{\"c\":10}},{\"id\":2,\"b\":{\"c\":20}}]},\n"
    " \"items\":[{\"id\":1,\"name\":\"a\"},{\"id\":2,\"name\":\"b\"},{\"id\":3,\"name\":\"c\"}],\n"
    " \"tags\":[\"x\",\"y\"],\"count\":3}\n";

TEST_F(JsonSourcePage, OneObjectPerLineFileShowsItsRecordsAsTheRoot) {
  // Three objects, one per line, with no enclosing array.
  const std::string file =
      Write("lines.json", "{\"a\":1,\"b\":\"x\"}\n{\"a\":2,\"b\":\"y\"}\n{\"a\":3,\"b\":\"z\"}\n");
  TJsonPage page;
  page.View().SetFileName(QString::fromStdString(file));

  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  EXPECT_EQ(page.Model().Caption(page.Model().Root()), "[]");
  EXPECT_EQ(page.SelectedPath(), "[]");
  EXPECT_TRUE(page.Expanded("[]"));
  EXPECT_TRUE(page.Expanded("[]^0"));
  EXPECT_EQ(page.Model().rowCount(page.Node("[]^0")), 2);
  EXPECT_EQ(page.Holds("[]"), "array, 3 elements");
  EXPECT_EQ(page.Holds("[]^0|a"), "number");
  EXPECT_EQ(page.View().ValueNodePath(), "[]");
  EXPECT_EQ(page.Package.FValueNode->text(), "[]");
  EXPECT_EQ(page.Package.FRows->text(), "3 Rows");
  EXPECT_EQ(page.SheetColumns(), (QStringList{"a", "b"}));
  EXPECT_EQ(page.Package.FSheet->rowCount(), 3);
  EXPECT_EQ(page.Cell(2, 0), "3");
  EXPECT_EQ(page.Cell(2, 2), "z");
  // The selection reached the options as the user's choice.
  EXPECT_EQ(page.Options.DataItem(), "[]");
  EXPECT_EQ(page.Options.SourceFile, file);
}

// The second line lacks a comma, so it alone fails to parse. This leaves no page message, only the
// row's tooltip.
TEST_F(JsonSourcePage, RecordThatDoesNotParseShowsAsAMarkedEmptyRow) {
  const std::string file =
      Write("bad.json", "{\"a\":1}\n{\"a\":2 \"b\":3}\n{\"a\":3}\n{\"a\":4}\n");
  TJsonPage page;
  page.View().SetFileName(QString::fromStdString(file));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  ASSERT_EQ(page.Package.FSheet->rowCount(), 4);
  EXPECT_EQ(page.Cell(1, 1), "");
  EXPECT_THAT(page.Package.FSheet->item(1, 0)->toolTip().toStdString(),
              ::testing::HasSubstr("Can not parse JSON on line 2"));
  EXPECT_EQ(page.Cell(2, 1), "3");
  EXPECT_TRUE(page.Package.FSheet->item(2, 0)->toolTip().isEmpty());
}

// The root has a single member, so the page selects that member even though it is an object. The
// preview is then one row.
TEST_F(JsonSourcePage, ObjectRootWithOneMemberSelectsThatMember) {
  const std::string file = Write("one.json", "{\"data\":{\"items\":[{\"a\":1},{\"a\":2}]}}");
  TJsonPage page;
  page.View().SetFileName(QString::fromStdString(file));

  EXPECT_EQ(page.Model().Caption(page.Model().Root()), "{}");
  EXPECT_EQ(page.SelectedPath(), "{}|data");
  EXPECT_EQ(page.Package.FValueNode->text(), "data");
  EXPECT_EQ(page.Package.FRows->text(), "1 Rows");
  EXPECT_EQ(page.Holds("{}|data"), "object");
  EXPECT_TRUE(Messages.isEmpty());
}

// With several members at the root, the root itself stays selected until a node is expanded.
TEST_F(JsonSourcePage, ExpandingANodeListsItsChildrenAndMakesItTheRecordsNode) {
  const std::string file = Write("orders.json", kOrders);
  TJsonPage page;
  page.View().SetFileName(QString::fromStdString(file));
  EXPECT_EQ(page.SelectedPath(), "{}");
  EXPECT_EQ(page.Holds("{}|items"), "array, 3 elements");
  EXPECT_EQ(page.Holds("{}|tags"), "array, 2 elements");
  EXPECT_EQ(page.Holds("{}|count"), "number");
  // Neither an array of texts nor a number has anything to expand.
  EXPECT_FALSE(page.Model().hasChildren(page.Node("{}|tags")));
  EXPECT_FALSE(page.Model().hasChildren(page.Node("{}|count")));

  page.Package.FNodes->expand(page.Node("{}|items"));
  EXPECT_EQ(page.SelectedPath(), "{}|items");
  EXPECT_EQ(page.Model().NodePath(page.Model().index(0, 0, page.Node("{}|items"))), "{}|items^0");
  EXPECT_EQ(page.Package.FRows->text(), "3 Rows");
  EXPECT_EQ(page.SheetColumns(), (QStringList{"id", "name"}));
  EXPECT_EQ(page.Options.DataItem(), "{}|items");
}

// Twelve records: the tree lists ten elements and then a "..." row at index 10, which has no
// children.
TEST_F(JsonSourcePage, LongArrayListsTenElementsThenMore) {
  std::string many = "{\"many\":[";
  for (int i = 0; i < 12; ++i)
    many += (i ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + "}";
  const std::string file = Write("many.json", many + "]}");
  TJsonPage page;
  page.View().SetFileName(QString::fromStdString(file));
  EXPECT_EQ(page.Holds("{}|many"), "array, 12 elements");
  page.Package.FNodes->expand(page.Node("{}|many"));
  const QModelIndex more = page.Model().index(10, 0, page.Node("{}|many"));
  EXPECT_EQ(page.Model().rowCount(page.Node("{}|many")), 11);
  EXPECT_EQ(page.Model().Caption(more), "...");
  EXPECT_EQ(page.Model().NodePath(more), "{}|many^10");
  EXPECT_FALSE(page.Model().hasChildren(more));
  EXPECT_EQ(page.Model().NodePath(page.Model().index(3, 0, page.Node("{}|many"))), "{}|many^3");
  // The preview shows ten rows of the twelve.
  EXPECT_EQ(page.Package.FRows->text(), "12 Rows");
  EXPECT_EQ(page.Package.FSheet->rowCount(), 10);

  // The root as the records node: one row whose cell holds the array's text, cut short.
  std::string big = "{\"a\":1,\"big\":[";
  // 500 short strings make the array's text far longer than a cell shows.
  for (int i = 0; i < 500; ++i)
    big += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  const std::string bigFile = Write("big.json", big + "]}");
  page.View().SetFileName(QString::fromStdString(bigFile));
  EXPECT_EQ(page.SelectedPath(), "{}");
  // 1000 characters of the array's text plus the three dots gives 1003.
  EXPECT_EQ(page.Cell(0, 2).size(), 1003);
  EXPECT_TRUE(page.Cell(0, 2).endsWith("..."));
}

// The "Source Config" page of the folder wizard shows the folder's first file: the records
// node chosen there holds for every file of the set, so a file handed over later keeps it.
TEST_F(JsonSourcePage, HandedOverFilesKeepTheChosenRecordsNode) {
  const std::string file = Write("orders.json", kOrders);
  const std::string next = Write("next.json", "{\"x\":1,\"items\":[{\"id\":7},{\"id\":8}]}");
  const std::string other = Write("other.json", "{\"x\":1,\"rows\":[{\"id\":7}]}");
  // "SetTypeNTo1" is the folder page, which carries a chosen records node over to later files.
  TJsonPage page("SetTypeNTo1");
  page.Controller.SetOnChange([](QObject*) {});
  page.Controller.SetFileName(file);
  EXPECT_EQ(page.View().ValueNodePath(), "{}");
  page.Package.FNodes->SelectNode(page.Node("{}|items"));
  // Loading the same file again keeps the user's selection rather than the automatic choice.
  page.Controller.SetFileName(file);
  EXPECT_EQ(page.SelectedPath(), "{}|items");

  page.Controller.SetFileName(next);
  EXPECT_EQ(page.View().ValueNodePath(), "{}|items");
  EXPECT_EQ(page.SelectedPath(), "{}|items");
  EXPECT_EQ(page.Package.FRows->text(), "2 Rows");
  EXPECT_EQ(page.Options.SourceFile, next);
  EXPECT_EQ(page.Options.DataItem(), "{}|items");
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

  // other.json has no "items" member: the page reports it but keeps the stored path as the value
  // node.
  page.Controller.SetFileName(other);
  EXPECT_EQ(Messages, QStringList{"Node: \"items\" not exists."});
  EXPECT_EQ(page.View().ValueNodePath(), "{}|items");

  // The one-file page opens a new file as the user opens it: with the automatic choice.
  TJsonPage single;
  single.View().SetFileName(QString::fromStdString(file));
  single.Package.FNodes->SelectNode(single.Node("{}|items"));
  // next.json has two members, so the automatic choice is the root "{}", not the node chosen in
  // the previous file.
  single.View().SetFileName(QString::fromStdString(next));
  EXPECT_EQ(single.View().ValueNodePath(), "{}");
  // Changed on disk, the same file is read afresh.
  Write("next.json", "{\"only\":[{\"id\":1}]}");
  // With the one member "only", the automatic choice becomes "{}|only", which shows the file was
  // parsed again rather than served from what was read before.
  single.View().SetFileName(QString::fromStdString(next));
  EXPECT_EQ(single.View().ValueNodePath(), "{}|only");
}

TEST_F(JsonSourcePage, StoredRecordsNodeIsFoundAgainWhenTheSessionIsLoaded) {
  const std::string file = Write("orders.json", kOrders);
  const std::string session = Dir.File("s.jif");
  {
    TJsonPage page;
    page.View().SetFileName(QString::fromStdString(file));
    page.Package.FNodes->SelectNode(page.Node("{}|items"));
    EXPECT_EQ(page.Package.FRows->text(), "3 Rows");
    // The page's state is handed to the options before they are written to the "Load" section.
    page.Controller.SaveSessionOptions();
    TIniFile ini(session);
    page.Options.SaveToIni(ini, "Load");
    // Writes the section to disk, so a separate TIniFile below can read it back.
    ini.UpdateFile();
  }
  TJsonPage reopened;
  const TIniFile ini(session);
  reopened.Options.LoadFromIni(ini, "Load");
  EXPECT_EQ(reopened.Options.DataItem(), "{}|items");
  // Opens the stored file and walks the stored path to find the node.
  reopened.Controller.LoadSessionOptions();

  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  EXPECT_EQ(reopened.View().ValueNodePath(), "{}|items");
  EXPECT_EQ(reopened.SelectedPath(), "{}|items");
  EXPECT_TRUE(reopened.Expanded("{}|items"));
  EXPECT_EQ(reopened.Package.FValueNode->text(), "items");
  EXPECT_EQ(reopened.Package.FRows->text(), "3 Rows");
  EXPECT_EQ(reopened.Package.FSheet->rowCount(), 3);
}

TEST_F(JsonSourcePage, NavigationFollowsEveryComponentAndStopsAtTheFirstItCannot) {
  const std::string file = Write("orders.json", kOrders);
  // path is the stored data item; selected is where the tree selection ends up; message is the
  // joined page messages; rows is the text of the Records label.
  const struct {
    const char* path;
    const char* selected;
    const char* message;
    const char* rows;
  } cases[] = {
      {"{}|data|items", "{}|data|items", "", "2 Rows"},
      {"{}|items^0", "{}|items^0", "", "1 Rows"},
      {"{}|data|items^0|b", "{}|data|items^0|b", "", "1 Rows"},
      {"{}|nothing", "{}", "Node: \"nothing\" not exists.", "1 Rows"},
      {"{}|items^2", "{}|items^2", "", "1 Rows"},
      {"{}|items^4", "{}|items", "Node \"items\" child count is 3, index is 4", "1 Rows"},
  };
  // In "{}|nothing" the first unknown member stops the walk at "{}". In "{}|items^4" the index is
  // past the 3 elements, so the walk stops at "items".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Messages.clear();
    // A fresh page for each case, so no selection carries over from the previous one.
    TJsonPage page;
    page.Options.SetSourceFile(file);
    page.Options.SetDataItem(c.path);
    page.Controller.LoadSessionOptions();
    EXPECT_EQ(page.SelectedPath(), c.selected);
    EXPECT_EQ(Messages.join('\n'), c.message);
    // The preview follows the stored path even where the tree could not.
    EXPECT_EQ(page.View().ValueNodePath(), c.path);
    EXPECT_EQ(page.Package.FRows->text(), c.rows);
  }
}

TEST_F(JsonSourcePage, RecordsOfAnArrayRootAreFoundThroughTheRoot) {
  const std::string file = Write("array.json", "[{\"a\":1,\"k\":{\"z\":1}},{\"a\":2}]");
  TJsonPage page;
  page.Options.SetSourceFile(file);
  // On an array root the path first goes through an element, here element 0, before naming the
  // member k.
  page.Options.SetDataItem("[]^0|k");
  page.Controller.LoadSessionOptions();
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  EXPECT_EQ(page.SelectedPath(), "[]^0|k");
  EXPECT_EQ(page.SheetColumns(), (QStringList{"z"}));
}

TEST_F(JsonSourcePage, SublevelFlattensTheColumnsAndAnUnknownOneIsRefused) {
  const std::string file = Write("orders.json", kOrders);
  TJsonPage page;
  page.Options.SetSourceFile(file);
  page.Options.SetDataItem("{}|data|items");
  // Sublevel 2 flattens the nested object b into a column named "b.c". For the second record it
  // holds 20.
  page.Options.SetSublevel(2);
  page.Controller.LoadSessionOptions();
  EXPECT_EQ(page.View().GetSubLevel(), 2);
  EXPECT_EQ(page.SheetColumns(), (QStringList{"id", "b.c"}));
  EXPECT_EQ(page.Cell(1, 2), "20");

  // Changing the combo re-reads the preview and writes the new level back into the options.
  page.Package.FSublevel->setCurrentText("1");
  EXPECT_EQ(page.SheetColumns(), (QStringList{"id", "b"}));
  EXPECT_EQ(page.Options.Sublevel(), 1);

  // 7 is not one of the combo's five entries, so it is refused with a message. The level, and the
  // combo, stay at 1.
  page.Options.SetSublevel(7);
  page.Controller.LoadSessionOptions();
  EXPECT_EQ(Messages, QStringList{"Can not set SubLevel to \"7\"."});
  EXPECT_EQ(page.View().GetSubLevel(), 1);
  EXPECT_EQ(page.Package.FSublevel->currentText(), "1");
}

TEST_F(JsonSourcePage, MissingFilesAndEmptyNamesAreReportedAndRefused) {
  const std::string file = Write("lines.json", "{\"a\":1}\n{\"a\":2}\n");
  TJsonPage page;
  // With no file chosen, Validate fails and asks for one.
  EXPECT_FALSE(page.Controller.Validate());
  EXPECT_EQ(Messages, QStringList{"Please select data file."});

  page.View().SetFileName(QString::fromStdString(file));
  Messages.clear();
  const std::string missing = Dir.File("gone.json");
  // The file does not exist, so the page reports it and leaves the previous file's tree and
  // preview in place. Validate then repeats the same message.
  page.View().SetFileName(QString::fromStdString(missing));
  const QString notExists = "Json File: \"" + QString::fromStdString(missing) + "\" not exists.";
  EXPECT_EQ(Messages, QStringList{notExists});
  // The tree and the preview of the last good file stay.
  EXPECT_EQ(page.Model().Caption(page.Model().Root()), "[]");
  EXPECT_EQ(page.Package.FRows->text(), "2 Rows");
  EXPECT_FALSE(page.Controller.Validate());
  EXPECT_EQ(Messages.last(), notExists);

  // A file shown for another page (the folder's first file) is not the user's to fix here.
  TJsonPage sample("SetTypeNTo1");
  // The folder page's file edit is disabled, and Validate passes without a file and without a
  // message.
  EXPECT_FALSE(sample.Package.FDataFile->isEnabled());
  Messages.clear();
  EXPECT_TRUE(sample.Controller.Validate());
  EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(JsonSourcePage, FileThatIsNotJsonIsReportedOnce) {
  // A truncated object and plain text. Each must give exactly one message, an empty tree and an
  // empty sheet.
  for (const char* content : {"{\"a\":1,\"b\":}", "just some text\n"}) {
    SCOPED_TRACE(content);
    Messages.clear();
    const std::string file = Write("broken.json", content);
    TJsonPage page;
    page.View().SetFileName(QString::fromStdString(file));
    EXPECT_EQ(Messages.size(), 1) << Messages.join('\n').toStdString();
    EXPECT_FALSE(page.Model().hasChildren(page.Model().Root()));
    EXPECT_EQ(page.Package.FSheet->rowCount(), 0);
  }
}

TEST_F(JsonSourcePage, TypedNameOpensOnceTypingIsDone) {
  const std::string file = Write("typed.json", "{\"only\":[{\"a\":1}]}");
  TJsonPage page;
  // The dialog must be shown and exposed before the edit can take focus and receive key events.
  page.Dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.Dlg));
  QLineEdit* edit = page.Package.FDataFile->LineEdit();
  edit->setFocus();
  // keyClicks sends one character at a time. The file opens once the typed name is complete,
  // without pressing Return.
  QTest::keyClicks(edit, QString::fromStdString(file));
  // No message for each half-typed name.
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  EXPECT_EQ(page.SelectedPath(), "{}|only");

  edit->clear();
  QTest::keyClicks(edit, QString::fromStdString(Dir.File("no.json")));
  EXPECT_TRUE(Messages.isEmpty());
  // A missing file name is only reported when Return ends the typing, and then just once.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(Messages.size(), 1);
}

TEST_F(JsonSourcePage, ShowAsFileShowsABoundedExcerpt) {
  // One line of more than 200000 characters.
  std::string line = "{\"v\":\"";
  line.append(200000, 'x');
  line += "\"}";
  const std::string file = Write("long.json", line);
  TJsonPage page;
  page.View().SetFileName(QString::fromStdString(file));
  EXPECT_TRUE(page.Package.FFileContent->isHidden());

  // Switching to "File" hides the tree and shows the text, which is cut after 100000 characters.
  page.Package.FShowAs->setCurrentText("File");
  EXPECT_FALSE(page.Package.FFileContent->isHidden());
  EXPECT_TRUE(page.Package.FNodes->isHidden());
  const QString text = page.Package.FFileContent->text();
  EXPECT_TRUE(text.startsWith(QString::fromStdString(line.substr(0, 100000))));
  // The line's first 6 characters are the opening text before the value, so 100000 - 6 of the
  // shown characters are x.
  EXPECT_EQ(text.count('x'), 100000 - 6);
  EXPECT_EQ(text.trimmed().right(3), "...");

  page.Package.FShowAs->setCurrentText("Struct");
  EXPECT_TRUE(page.Package.FFileContent->isHidden());
  EXPECT_FALSE(page.Package.FNodes->isHidden());
}

TEST_F(JsonSourcePage, ControlsCarryTheirNamesAndCaptions) {
  TOpenJsonDlg dlg;
  const struct {
    const char* name;
    const char* accessible;
  } cases[] = {
      {"edtDataFile", "Open a JSON file"}, {"cbbShowAs", "Show As"}, {"cbbSublevel", "To Sublevel"},
      {"lblValueNode", "Value Node"},      {"lblRows", "Records"},   {"grdSheet", "Preview"},
  };
  // Each control is looked up by object name and must carry the given accessible name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* widget = dlg.findChild<QWidget*>(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->accessibleName(), c.accessible);
  }
  auto* showAs = dlg.findChild<QComboBox*>("cbbShowAs");
  EXPECT_EQ(showAs->currentText(), "Struct");
  auto* sublevel = dlg.findChild<QComboBox*>("cbbSublevel");
  // The sublevel combo offers five levels and starts at "1". The file name starts empty.
  EXPECT_EQ(sublevel->count(), 5);
  EXPECT_EQ(sublevel->currentText(), "1");
  EXPECT_EQ(dlg.findChild<TFileNameEdit*>("edtDataFile")->LineEdit()->text(), "");
}

// Documents from 0 bytes up count as large here, so that small files show what the page does
// with a document of gigabytes; the listing passes over little of them.
class LargeDocumentPage : public JsonSourcePage {
 protected:
  // The cache shared by the process is cleared so nothing read by an earlier test is reused. A
  // threshold of 0 treats every document as one to stream.
  void SetUp() override {
    JsonSourcePage::SetUp();
    TSourceCaches::Process().Reset();
    SetWholeDocumentStreamThreshold(0);
  }
  // Sets the threshold back to 64 << 20 (67,108,864) and the count budget to 16 << 20
  // (16,777,216), and clears the cache, before the base class restores the message sink.
  void TearDown() override {
    SetWholeDocumentStreamThreshold(std::int64_t(64) << 20);
    SetNodeListCountBudget(std::int64_t(16) << 20);
    TSourceCaches::Process().Reset();
    JsonSourcePage::TearDown();
  }
};

TEST_F(LargeDocumentPage, TheArrayOfRecordsBesideOtherMembersIsSelectedAndCountedLater) {
  // About 3.5 MB: beyond the cursor's first read, so a budget of one byte stops in "data".
  constexpr int kElements = 150000;
  std::string text = "{\"meta\":{\"version\":1},\"tags\":[\"x\"],\"data\":[";
  for (int i = 0; i < kElements; ++i)
    text += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + ",\"name\":\"n\"}";
  const std::string file = Write("wrapped.json", text + "],\"tail\":1}");
  // The budget is set before the page opens the file, so the first listing stops early.
  SetNodeListCountBudget(1);
  TJsonPage page;
  page.View().SetFileName(QString::fromStdString(file));

  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  EXPECT_EQ(page.SelectedPath(), "{}|data");
  EXPECT_EQ(page.Options.DataItem(), "{}|data");
  EXPECT_EQ(page.SheetColumns(), (QStringList{"id", "name"}));
  EXPECT_EQ(page.Package.FSheet->rowCount(), 10);
  EXPECT_EQ(page.Cell(9, 1), "9");
  // The listing stopped in "data", and the preview read only its first rows: both say so,
  // and the member after it is not in the tree yet.
  EXPECT_EQ(page.Package.FRows->text().toStdString(), "at least 10000 Rows, counting\u2026");
  const std::string bound = page.Holds("{}|data").toStdString();
  EXPECT_TRUE(bound.starts_with("array, at least ") && bound.ends_with(" elements, counting\u2026"))
      << bound;
  // Only "meta", "tags" and "data" are listed so far; "tail" comes after the array.
  EXPECT_EQ(page.Model().rowCount(page.Model().Root()), 3);
  // The counts and the complete listing arrive from their threads.
  QTRY_COMPARE(page.Package.FRows->text(), QStringLiteral("150000 Rows"));
  QTRY_COMPARE(page.Model().rowCount(page.Model().Root()), 4);
  // The tree writes the count with thousands separators, while the Records label shows it without.
  EXPECT_EQ(page.Holds("{}|data").toStdString(), "array, 150,000 elements");
  EXPECT_EQ(page.Holds("{}|tail"), "number");
  EXPECT_EQ(page.SelectedPath(), "{}|data");

  // A stored records node beyond where the quick listing stopped is found all the same.
  TJsonPage stored;
  stored.View().SetFileName(QString::fromStdString(file));
  // "tail" lies past where the quick listing stopped, yet selecting it works and gives no message.
  stored.View().SetValueNode("{}|tail");
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  EXPECT_EQ(stored.SelectedPath(), "{}|tail");

  // Another file while a listing runs: the listing is dropped with the tree it was for.
  page.View().SetFileName(QString::fromStdString(Write("other.json", text + "],\"end\":2}")));
  page.View().SetFileName(QString::fromStdString(Write("small.json", "{\"a\":{\"b\":1},\"c\":2}")));
  // Gives queued results time to arrive. The root must still show only the small file's two
  // members, a and c.
  QTest::qWait(50);
  EXPECT_EQ(page.Model().rowCount(page.Model().Root()), 2);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

TEST_F(LargeDocumentPage, ANodeReadOnlyByParsingTheWholeDocumentIsNotPreviewed) {
  const std::string file = Write("objects.json", "{\"a\":{\"x\":1},\"b\":2}");
  TJsonPage page;
  // Every document is streamed here, and the root holds no array of records.
  page.View().SetFileName(QString::fromStdString(file));
  // Without an array of records the designed choice stands: the root.
  EXPECT_EQ(page.SelectedPath(), "{}");
  ASSERT_EQ(page.Package.FSheet->columnCount(), 1);
  EXPECT_TRUE(page.Cell(0, 0).startsWith("No preview: \"{}\" is not an array of records"))
      << page.Cell(0, 0).toStdString();
  EXPECT_EQ(page.Package.FRows->text(), "");
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

  // Expanding "a" makes it the value node, and the preview message names its path.
  page.Package.FNodes->expand(page.Node("{}|a"));
  EXPECT_EQ(page.Package.FValueNode->text(), "a");
  EXPECT_TRUE(page.Cell(0, 0).startsWith("No preview: \"{}|a\"")) << page.Cell(0, 0).toStdString();

  // Below the size at which documents are streamed, the root is previewed as one record.
  SetWholeDocumentStreamThreshold(std::int64_t(64) << 20);
  TSourceCaches::Process().Reset();
  page.View().SetFileName(QString::fromStdString(Write("small.json", "{\"a\":{\"x\":1},\"b\":2}")));
  EXPECT_EQ(page.SelectedPath(), "{}");
  EXPECT_EQ(page.SheetColumns(), (QStringList{"a", "b"}));
  EXPECT_EQ(page.Package.FRows->text(), "1 Rows");
}

}  // namespace
}  // namespace lumbrix::ui
