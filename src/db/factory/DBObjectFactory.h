#pragma once

#include <memory>
#include <string>

namespace lumbrix {

class TDBConnection;
class TDBDictionary;
class TDBHelper;
class TDBLogon;
class TDBLogonForm;
class TDBLogonOption;
class TSqlExecutor;
class TTableCreator;

// Everything of one database kind: the logon with its connection, the dictionary of that
// connection and a statement executor on it, and class-level creation of the kind's helpers,
// logon dialogs and options by name through the class registry. Creation errors raise the
// registry's messages ("Can not find class type: ...", "Cast Error: ...").
class TDBObjectFactory {
 public:
  explicit TDBObjectFactory(const std::string& kind);
  virtual ~TDBObjectFactory();
  TDBObjectFactory(const TDBObjectFactory&) = delete;
  TDBObjectFactory& operator=(const TDBObjectFactory&) = delete;

  virtual std::string GetDBType() const { return FDBType; }
  virtual TDBDictionary& GetDictionary() { return *FDictionary; }
  virtual TDBLogon& GetLogon() { return *FLogon; }
  virtual TSqlExecutor& GetSqlExecutor() { return *FSqlExecutor; }
  TDBConnection& GetConnection();

  // A disconnected connection of the kind, login prompt off.
  static std::unique_ptr<TDBConnection> CreateConnection(const std::string& kind);
  static std::unique_ptr<TDBHelper> CreateDBHelper(const std::string& kind);
  // Only the user-interface library registers logon dialogs.
  static std::unique_ptr<TDBLogonForm> CreateLogonForm(const std::string& kind);
  static std::unique_ptr<TDBLogonOption> CreateLogonOption(const std::string& kind);
  static std::unique_ptr<TDBLogon> CreateLogon(const std::string& kind);
  static std::unique_ptr<TTableCreator> CreateTableCreator(const std::string& kind);
  // The dictionary of the connection's provider, bound to the connection (not owned).
  static std::unique_ptr<TDBDictionary> CreateDictionary(TDBConnection& connection);
  static std::unique_ptr<TSqlExecutor> CreateSqlExecutor(TDBConnection& connection);

 private:
  std::string FDBType;
  std::unique_ptr<TDBLogon> FLogon;
  std::unique_ptr<TDBDictionary> FDictionary;
  std::unique_ptr<TSqlExecutor> FSqlExecutor;
};

// The main window's view of a factory's logon (factory not owned).
class TDBFacade {
 public:
  void SetFactory(TDBObjectFactory* factory) { FFactory = factory; }
  // Logs off, then shows the logon dialog; true when connected.
  bool Logon();
  // True when the connection is no longer connected.
  bool Logoff();
  bool IsConnected() const;

 private:
  TDBObjectFactory* FFactory = nullptr;
};

class TDBConvertObjectFactory;

// The application object's factories, published while it lives (none owned here). This
// program reads files, so the source database factory stays null and every database
// question goes to the destination one.
extern TDBObjectFactory* GlobalSourceDBObjectFactory;
extern TDBObjectFactory* GlobalDestDBObjectFactory;
extern TDBConvertObjectFactory* GlobalSourceConvertObjectFactory;
extern TDBConvertObjectFactory* GlobalDestConvertObjectFactory;

}  // namespace lumbrix
