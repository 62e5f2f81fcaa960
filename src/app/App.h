#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/RttiUtil.h"

namespace lumbrix {

class TDBConvertObjectFactory;
class TDBObjectFactory;
class TLogonBatchFileCreator;

// The application class chain: TApp -> TConvertApp -> TDBConvertApp -> TLumbrin -> TLumbrix.
// Exactly one object of the most derived class exists per process; it is reached through
// GetApp() and the typed accessors. Main thread only.
class TApp : public TObject {
 public:
  ~TApp() override;

  // The process's arguments without the program path; set before the object is created.
  static void SetCommandLine(int argc, const char* const* argv);
  static const std::vector<std::string>& Arguments();
  static const std::string& ProgramPath();

  // The single application object; raises "TApp not create." when there is none.
  static TApp& GetApp();
  static bool Exists();
  // Destroys the application object once its run is over; what it published process-wide
  // (its factories, the run context) goes with it.
  static void FreeApp();

  const std::string& AppName() const { return FAppName; }
  bool Interactive() const { return FInteractive; }

  virtual bool IsCommandLineMode() const;
  // Runs the chosen mode and returns the process exit code (0 = the run succeeded).
  virtual int Run();
  // The unattended run; returns the process exit code (see TRunExitCode).
  virtual int RunCommandLine();
  virtual int RunInteractive() = 0;
  virtual void GetSystemInformation(std::string& text) const;

  // Application-wide handler for errors that escape a user-interface event.
  void HandleException(const std::string& message);

  // "lumbrix" from "/usr/bin/lumbrix"; a first ".exe" is dropped (case-sensitive).
  static std::string AppNameFromPath(const std::string& path);

  // Shows an error to the user through the installed user interface (InstallUserInterface);
  // without one the message goes to standard error.
  static void ReportError(const std::string& message);

 protected:
  TApp();
  // Everything construction does that calls virtual operations; raising aborts creation.
  virtual void Initialize() {}
  // Publishes a freshly constructed object as the single instance and initialises it. On
  // failure the error is reported, the object is destroyed and false is returned.
  static bool Install(std::unique_ptr<TApp> app);

 private:
  std::string FAppName;
  std::unique_ptr<TFileLogAppender> FExceptionLogAppender;
  bool FInteractive = false;
};

class TConvertSessionObjectFactory;
class TSessionManager;

class TConvertApp : public TApp {
 public:
  ~TConvertApp() override;
  // Raises "TConvertApp not create." without an application object of this class.
  static TConvertApp& GetConvertApp();
  int Run() override;

  // Owned by the application object; the factory is also published process-wide
  // (GlobalSessionObjectFactory) while the object lives.
  TConvertSessionObjectFactory& SessionObjectFactory() const { return *FSessionObjectFactory; }
  TSessionManager& SessionManager() const { return *FSessionManager; }

 protected:
  // Creates the session object factory and the session manager.
  void Initialize() override;
  virtual std::unique_ptr<TConvertSessionObjectFactory> CreateSessionObjectFactory() = 0;

 private:
  std::unique_ptr<TConvertSessionObjectFactory> FSessionObjectFactory;
  std::unique_ptr<TSessionManager> FSessionManager;
};

class TDBConvertApp : public TConvertApp {
 public:
  // Raises "TDBConvertApp not create." without an application object of this class.
  static TDBConvertApp& GetDBConvertApp();
  ~TDBConvertApp() override;

  const std::string& SourceDBType() const { return FSourceDBType; }
  const std::string& DestDBType() const { return FDestDBType; }

  int RunCommandLine() override;
  void GetSystemInformation(std::string& text) const override;

  // "DB Type: " + kind + "\r\n" + "Version: " + server version, or empty text when the
  // factory is absent or not connected.
  virtual void GetSourceDBInfo(std::string& text) const;
  virtual void GetDestDBInfo(std::string& text) const;

  // Translates the short kind names of a product code ("My" -> "Mysql", ...).
  static std::string TranslateDBKind(const std::string& shortName);
  // The fixed product code: source name + "To" + destination name.
  virtual std::string ProductCode() const = 0;

  // Null when the kind is absent (this program has no source database).
  TDBObjectFactory* SourceDBFactory() const { return FSourceDBFactory.get(); }
  TDBObjectFactory* DestDBFactory() const { return FDestDBFactory.get(); }
  TDBConvertObjectFactory* SourceConvertFactory() const { return FSourceConvertFactory.get(); }
  TDBConvertObjectFactory* DestConvertFactory() const { return FDestConvertFactory.get(); }

  // Makes the destination factories those of another database kind ("DB2", "Sqlite"), as a
  // logon section's DBType, the command line's dbtype or the logon dialog asks. Nothing
  // happens when the kind is already the destination's. Raises while the destination is
  // logged on, and for a kind without registered classes (the old factories then stay).
  void ReplaceDestDBType(const std::string& kind);

  // Makes batch files with the logon options of the connections in use.
  TLogonBatchFileCreator& BatchFileCreator() const { return *FBatchFileCreator; }

 protected:
  void Initialize() override;
  virtual void CreateDBFactories();
  virtual void FreeDBFactories();
  virtual void InitSourceDBType();
  virtual void InitDestDBType();
  virtual bool IsSameDatabase() const { return false; }
  // Server version of a connected source or destination database, empty when none.
  virtual std::string SourceServerVersion() const;
  virtual std::string DestServerVersion() const;

  std::string FSourceDBType;
  std::string FDestDBType;

 private:
  void PublishDBFactories();

  std::unique_ptr<TDBObjectFactory> FSourceDBFactory;
  std::unique_ptr<TDBObjectFactory> FDestDBFactory;
  std::unique_ptr<TDBConvertObjectFactory> FSourceConvertFactory;
  std::unique_ptr<TDBConvertObjectFactory> FDestConvertFactory;
  std::unique_ptr<TLogonBatchFileCreator> FBatchFileCreator;
};

// JSON to database: no source database, the interactive main window.
class TLumbrin : public TDBConvertApp {
 public:
  std::string ProductCode() const override { return "JsonToDB2"; }
  // The desktop program of the installed user interface (InstallUserInterface); the core has
  // no windows.
  int RunInteractive() override;

 protected:
  void InitSourceDBType() override;
  std::unique_ptr<TConvertSessionObjectFactory> CreateSessionObjectFactory() override;
};

class TLumbrix : public TLumbrin {
 public:
  // Creates the single application object on the first call. Returns null when creation
  // failed (the error has been reported).
  static TApp* CreateApp();

 protected:
  TLumbrix() = default;
};

}  // namespace lumbrix
