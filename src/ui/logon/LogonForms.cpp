/*
 * Registers the DB2 and SQLite logon dialogs under their generic class names and runs the
 * destination logon loop, which reopens the dialog of another database kind whenever the user
 * switches kind instead of connecting.
 */
#include "ui/logon/LogonForms.h"

#include <memory>
#include <string>

#include "app/App.h"
#include "base/DBKindNames.h"
#include "db/factory/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/logon/DBLogonForm.h"
#include "ui/logon/DB2LogonForm.h"
#include "ui/logon/SqliteLogonForm.h"

namespace lumbrix::ui {

namespace {

template <class TForm>
TWindowClass LogonWindowClass(const std::string& kind) {
  // Each registered maker ignores its TObject argument and returns a new, default-constructed form
  // of the template type.
  return {GetDBClassName(kind, "LogonForm"),
          [](TObject*) -> std::unique_ptr<TObject> { return std::make_unique<TForm>(); }};
}

}  // namespace

void AppendLogonWindowClasses(std::vector<TWindowClass>& classes) {
  classes.push_back(LogonWindowClass<TDB2LogonForm>("DB2"));
  classes.push_back(LogonWindowClass<TSqliteLogonForm>("Sqlite"));
}

bool LogonDestViaDialog(TDBConvertApp& app) {
  for (;;) {
    TDBObjectFactory* factory = app.DestDBFactory();
    if (!factory)
      return false;
    TDBFacade facade;
    facade.SetFactory(factory);
    const bool connected = facade.Logon();
    TDBLogonForm* form = factory->GetLogon().GetLogonForm();
    const std::string kind = form ? form->RequestedDBType() : std::string();
    // A failed logon with no requested kind ends the loop with false; a requested kind makes the
    // next pass read the replaced factory.
    if (connected || kind.empty())
      return connected;
    // The old destination was logged off by the logon above, so the switch cannot refuse
    // for a live connection.
    app.ReplaceDestDBType(kind);
  }
}

}  // namespace lumbrix::ui
