#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMdiArea;
class QTabBar;
class QWidget;

namespace lumbrix {
class TDBObjectFactory;
}

namespace lumbrix::ui {

class TMDIPager;
class TSqlForm;

// Opens the main window's SQL windows as tabbed children, each on the application's
// destination database factory.
class TDBConvertFormManager {
 public:
  // None owned. factory: asked on each opening, since logging on may replace the factory.
  TDBConvertFormManager(QWidget* mainForm, QMdiArea* area, QTabBar* tabs,
                        std::function<TDBObjectFactory*()> factory);
  ~TDBConvertFormManager();

  // " Query".
  TSqlForm* NewQuery();
  // " " + the file name without folder; the file is loaded into the editor.
  TSqlForm* OpenSqlFile(const QString& fileName);
  // " " + the statement, which runs at once.
  TSqlForm* OpenQuery(const QString& sql);

  void ActivatePage(int index);
  int GetPageCount() const;
  // False when a child refused to close.
  bool CloseAll();
  TMDIPager& Pager() { return *FPager; }

 private:
  TSqlForm* AddSqlForm(const QString& text);

  std::unique_ptr<TMDIPager> FPager;
  std::function<TDBObjectFactory*()> FFactory;
};

}  // namespace lumbrix::ui
