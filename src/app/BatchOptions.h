#pragma once

#include <string>

namespace lumbrix {

class TLogonOption;

// A batch file that runs one session unattended: an executable shell script holding the one
// command line that calls this program with the session and a log file.
class TBatchOptions {
 public:
  static constexpr const char* kDefaultExt = "sh";
  static constexpr const char* kFilter = "Batch files (*.sh)|*.sh";

  TBatchOptions();
  virtual ~TBatchOptions() = default;

  // The first failing check sets ErrorMessage and gives false.
  virtual bool Validate();
  // Raises EInOutError when the file cannot be written.
  virtual void CreateBatchFile();

  // The full path of the running program.
  static std::string GetExeName();
  // The names the dialog proposes for a session: its extension changed to ".log" / ".sh".
  static std::string DefaultLogFileOf(const std::string& sessionFile);
  static std::string DefaultBatchFileOf(const std::string& sessionFile);
  // The command line the batch file holds.
  std::string GetCommandLine() const;

  std::string Kind = "session";
  std::string SessionFile;
  std::string LogFile;
  std::string BatchFile;
  std::string ErrorMessage;
  // The program the command line calls; GetExeName unless a caller names another.
  std::string ExeName;
};

// A batch file whose run logs on with the logons stored in the session file ("SourceDB",
// "TargetDB"), so that no password appears on the command line. The logons are not owned;
// either may be null.
class TLogonBatchOptions : public TBatchOptions {
 public:
  TLogonBatchOptions(TLogonOption* sourceLogon, TLogonOption* destLogon)
      : FSourceLogon(sourceLogon), FDestLogon(destLogon) {}

  bool Validate() override;
  // Writes the logon sections into the session file, then the batch file.
  void CreateBatchFile() override;

  // The kind name + " (Source DB)" / " (Target DB)", empty without a kind.
  std::string GetSourceKindText() const;
  std::string GetDestKindText() const;
  // The logon's parameters with the first password="..." shown as password="******".
  std::string GetSourceLogonText() const;
  std::string GetDestLogonText() const;

  static std::string MaskPassword(const std::string& paramsText);

 private:
  TLogonOption* FSourceLogon;
  TLogonOption* FDestLogon;
};

}  // namespace lumbrix
