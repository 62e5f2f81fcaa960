/*
 * Opens SQL child windows through the pager. Each opening builds a TSqlForm on whatever factory
 * the callback returns at that moment, then loads a file or runs a statement in it. A failed
 * creation gives null, which each public opener hands back unchanged.
 */
#include "ui/main/FormManager.h"

#include <QFileInfo>

#include "ui/main/MDIPager.h"
#include "ui/sql/SqlForm.h"

namespace lumbrix::ui {

TDBConvertFormManager::TDBConvertFormManager(QWidget* mainForm, QMdiArea* area, QTabBar* tabs,
                                             std::function<TDBObjectFactory*()> factory)
    : FPager(std::make_unique<TMDIPager>(mainForm, area, tabs)), FFactory(std::move(factory)) {}

TDBConvertFormManager::~TDBConvertFormManager() = default;

TSqlForm* TDBConvertFormManager::AddSqlForm(const QString& text) {
  // An empty prefix, a blank and the text.
  const QString caption = QString() + " " + text;
  QWidget* form = FPager->AddForm(
      [this] {
        auto* sqlForm = new TSqlForm;
        // The factory is fetched when the form is built, not when the manager was made, so a logon
        // that replaced it is seen here.
        sqlForm->SetDBObjectFactory(FFactory());
        return sqlForm;
      },
      caption);
  // AddForm answers null when creation failed; qobject_cast passes that null through.
  return qobject_cast<TSqlForm*>(form);
}

TSqlForm* TDBConvertFormManager::NewQuery() {
  return AddSqlForm("Query");
}

TSqlForm* TDBConvertFormManager::OpenSqlFile(const QString& fileName) {
  TSqlForm* form = AddSqlForm(QFileInfo(fileName).fileName());
  // Only a form that was really created is given the file.
  if (form)
    form->LoadSqlFile(fileName);
  return form;
}

TSqlForm* TDBConvertFormManager::OpenQuery(const QString& sql) {
  // The statement itself becomes the caption, so a long SELECT gives an equally long tab title.
  TSqlForm* form = AddSqlForm(sql);
  if (form)
    form->SetSqlAndRun(sql);
  return form;
}

void TDBConvertFormManager::ActivatePage(int index) {
  FPager->ActivatePage(index);
}

int TDBConvertFormManager::GetPageCount() const {
  return FPager->GetPageCount();
}

bool TDBConvertFormManager::CloseAll() {
  return FPager->CloseAll();
}

}  // namespace lumbrix::ui
