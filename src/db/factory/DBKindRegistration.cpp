/*
 * Fills the class registry with the DB2 and SQLite classes that the factories later create by
 * name, plus the table destination options under their own class name.
 */
#include "db/factory/DBKindRegistration.h"

#include "base/DBKindNames.h"
#include "base/RttiUtil.h"
#include "db/destoptions/TableDestOptions.h"
#include "db/dictionary/DB2DBDictionary.h"
#include "db/dictionary/DBDictionary.h"
#include "db/dictionary/DBHelper.h"
#include "db/dictionary/SqliteDBDictionary.h"
#include "db/logon/DB2DBLogonOption.h"
#include "db/logon/SqliteDBLogonOption.h"
#include "db/tablecreate/TableCreator.h"
#include "db/writer/DBWriter.h"

namespace lumbrix {

void RegisterDBKindClasses() {
  // The flag is set before anything is registered, so a second call returns at once and no class
  // is registered twice.
  static bool done = false;
  if (done)
    return;
  done = true;
  TRttiUtil::RegisterClass<TTableDestOptions>();
  // Each kind registers its logon options, helper, dictionary, writer and table creator under
  // GetDBClassName(kind, suffix), the same names the factories build when creating them.
  TRttiUtil::RegisterClassAs<TDB2DBLogonOption>(GetDBClassName("DB2", "DBLogonOption"));
  TRttiUtil::RegisterClassAs<TDB2DBHelper>(GetDBClassName("DB2", "DBHelper"));
  TRttiUtil::RegisterClassAs<TDB2DBDictionary>(GetDBClassName("DB2", "DBDictionary"));
  TRttiUtil::RegisterClassAs<TDB2Writer>(GetDBClassName("DB2", "Writer"));
  TRttiUtil::RegisterClassAs<TDB2TableCreator>(GetDBClassName("DB2", "TableCreator"));
  TRttiUtil::RegisterClassAs<TSqliteDBLogonOption>(GetDBClassName("Sqlite", "DBLogonOption"));
  TRttiUtil::RegisterClassAs<TSqliteDBHelper>(GetDBClassName("Sqlite", "DBHelper"));
  TRttiUtil::RegisterClassAs<TSqliteDBDictionary>(GetDBClassName("Sqlite", "DBDictionary"));
  TRttiUtil::RegisterClassAs<TSqliteWriter>(GetDBClassName("Sqlite", "Writer"));
  TRttiUtil::RegisterClassAs<TSqliteTableCreator>(GetDBClassName("Sqlite", "TableCreator"));
}

}  // namespace lumbrix
