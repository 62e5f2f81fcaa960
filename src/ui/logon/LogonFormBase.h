#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/logon/DBLogonForm.h"

class QComboBox;
class QDialog;
class QFormLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace lumbrix::ui {

// The logon dialog of one database kind, as the logon object of that kind sees it. The logon
// object makes it when it is made, possibly before the Qt application exists or in a
// command-line run, so the widgets are built on first use (Dialog(), ShowModal).
//
// The generic part: the kind box, the recent databases, the status line, the connect and
// help buttons and the connect logic. A kind's form adds its fields (BuildFields) and how
// they map to its logon option (LoadFromOption, SaveToOption, ValidateInput).
class TLogonFormBase : public TDBLogonForm {
 public:
  // Shows a message (validation, error box) or asks a yes/no question; tests script them.
  using TMessageSink = std::function<void(const QString& text)>;
  using TQuestionSink = std::function<bool(const QString& text)>;

  // The result of a dialog closed because the user chose another database kind.
  static constexpr int kKindChangedResult = 2;

  explicit TLogonFormBase(std::string kind);
  ~TLogonFormBase() override;

  void SetSSHConnection(TSSHConnection* ssh) override { FSSHConnection = ssh; }
  void SetLogonOption(TDBLogonOption* option) override { FLogonOption = option; }
  void SetConnection(TDBConnection* connection) override;
  void SetUseMode(TFormUseMode mode) override;
  bool ShowModal() override;
  std::string RequestedDBType() const override { return FRequestedKind; }

  const std::string& Kind() const { return FKind; }
  // The dialog, built on first use.
  QDialog& Dialog();

  // The connect button: Connect, then close when connected in single-logon mode.
  void ConnectAndClose();
  // Validates, saves the fields to the option, connects (through the tunnel when asked) and
  // remembers the server. Failures show "Cannot Connect." and the error box.
  bool Connect();

  QString StatusText() const;
  QColor StatusColor() const;

  void SetMessageSink(TMessageSink sink) { FShowMessage = std::move(sink); }
  void SetErrorSink(TMessageSink sink) { FShowError = std::move(sink); }
  void SetQuestionSink(TQuestionSink sink) { FAsk = std::move(sink); }

  // The kinds the dialog offers, in the order shown.
  static const std::vector<std::string>& OfferedKinds();

 protected:
  // Adds the kind's fields to the logon page; the status line and buttons follow them.
  virtual void BuildFields(QWidget& page, QFormLayout& form) = 0;
  // Extra pages beside the logon page (the SSH tunnel); none by default.
  virtual void BuildExtraPages(QTabWidget&) {}
  virtual void ConnectionSet();
  virtual bool ValidateInput() = 0;
  virtual void BeforeConnect() {}
  virtual QString GetErrorSuffix() const { return {}; }
  virtual void LoadFromOption() = 0;
  virtual void SaveToOption() = 0;
  virtual bool OpenConnection();
  virtual QString HelpTopic() const = 0;

  // A validation failure: the message, then the focus on the control.
  bool Refuse(const QString& message, QWidget* control);
  bool Ask(const QString& question);
  void ShowError(const QString& message);
  // Names a control and gives screen readers its caption.
  static void NameControl(QWidget& control, const char* name, const QString& caption);

  TDBLogonOption* LogonOption() const { return FLogonOption; }
  TDBConnection* Connection() const { return FConnection; }
  QComboBox* RecentDatabases() const { return FRecentDatabases; }

 private:
  void Build();
  void DropDialog();
  void FillRecentServers();
  // Lists the stored servers and selects the given one (else the first); false when none.
  bool ListRecentServers(const QString& selected);
  void LoadRecentServer(const QString& caption);
  void KindChosen(int index);
  void SetStatus(const QString& text, const QColor& color);
  void ServerConnected();
  void OpenHelp();

  std::string FKind;
  TDBConnection* FConnection = nullptr;
  TSSHConnection* FSSHConnection = nullptr;
  TDBLogonOption* FLogonOption = nullptr;
  TFormUseMode FUseMode = fumSingleLogon;
  std::string FRequestedKind;
  std::unique_ptr<QDialog> FDialog;
  QComboBox* FKindBox = nullptr;
  QComboBox* FRecentDatabases = nullptr;
  QLabel* FStatus = nullptr;
  QPushButton* FConnectButton = nullptr;
  QPushButton* FHelpButton = nullptr;
  TMessageSink FShowMessage;
  TMessageSink FShowError;
  TQuestionSink FAsk;
};

}  // namespace lumbrix::ui
