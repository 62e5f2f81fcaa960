#pragma once

#include <memory>
#include <string>

namespace lumbrix {

class TDBConnection;
class TDBScript;

// Runs statement texts (one or more statements) for table creation and the user interface.
class TSqlExecutor {
 public:
  virtual ~TSqlExecutor() = default;
  virtual bool Execute(const std::string& statement) = 0;
};

// Runs the text as a script on a connection (not owned). The first failing statement stops
// the script and its database error is raised; the statements after it do not run.
class TUniSqlExecutor : public TSqlExecutor {
 public:
  explicit TUniSqlExecutor(TDBConnection* connection);
  ~TUniSqlExecutor() override;
  bool Execute(const std::string& statement) override;

 private:
  std::unique_ptr<TDBScript> FScript;
  TDBConnection* FConnection;
  bool FSucceeded = true;
};

}  // namespace lumbrix
