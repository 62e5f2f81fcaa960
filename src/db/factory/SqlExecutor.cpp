/*
 * Runs each statement text through one script object bound to a borrowed connection; Execute
 * resets a success flag and runs the text, and the script's error handler clears that flag and
 * stops the script.
 */
#include "db/factory/SqlExecutor.h"

#include "base/Log.h"
#include "db/access/DBScript.h"

namespace lumbrix {

TUniSqlExecutor::TUniSqlExecutor(TDBConnection* connection)
    : FScript(std::make_unique<TDBScript>()), FConnection(connection) {
  FScript->OnError = [this](const ELumbrixError&, const std::string&) {
    FSucceeded = false;
    return TErrorAction::eaFail;
  };
}

TUniSqlExecutor::~TUniSqlExecutor() = default;

bool TUniSqlExecutor::Execute(const std::string& statement) {
  TLog::GetLogger("Global").Debug(statement);
  // Reset on each call, so a failure from an earlier text does not carry over.
  FSucceeded = true;
  FScript->SetConnection(FConnection);
  FScript->SetSQL(statement);
  FScript->Execute();
  return FSucceeded;
}

}  // namespace lumbrix
