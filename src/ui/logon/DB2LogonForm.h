#pragma once

#include "ui/logon/LogonFormBase.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace lumbrix {
class TDB2DBLogonOption;
}

namespace lumbrix::ui {

// The DB2 logon: user, password, database (alias), protocol with host and port for TCPIP,
// the Unicode flag, how the writer sends records in arrays (size and mode), the SSH tunnel
// page and the CLI driver folder.
class TDB2LogonForm : public TLogonFormBase {
 public:
  TDB2LogonForm() : TLogonFormBase("DB2") {}

  // Shows host name and port (with their labels) exactly for a TCP protocol.
  void ProtocolClicked();
  // The "Configure DB2 CLI Driver" link.
  void ConfigureCliDriver();

 protected:
  void BuildFields(QWidget& page, QFormLayout& form) override;
  void BuildExtraPages(QTabWidget& tabs) override;
  bool ValidateInput() override;
  void LoadFromOption() override;
  void SaveToOption() override;
  QString HelpTopic() const override { return "logon-db2"; }

 private:
  TDB2DBLogonOption& DB2Option() const;
  QString SelectedProtocol() const;
  void SelectProtocol(const QString& protocol);
  void UseSSHClicked();
  void BuildArrayFields(QWidget& page, QFormLayout& form);

  QLineEdit* FUsername = nullptr;
  QLineEdit* FPassword = nullptr;
  QCheckBox* FSavePassword = nullptr;
  QComboBox* FServer = nullptr;
  QButtonGroup* FProtocol = nullptr;
  QLabel* FHostnameLabel = nullptr;
  QLineEdit* FHostname = nullptr;
  QLabel* FPortLabel = nullptr;
  QLineEdit* FPort = nullptr;
  QCheckBox* FUseUnicode = nullptr;
  QSpinBox* FArraySize = nullptr;
  QComboBox* FArrayMode = nullptr;
  QCheckBox* FUseSSH = nullptr;
  QLineEdit* FSSHHost = nullptr;
  QSpinBox* FSSHPort = nullptr;
  QLineEdit* FSSHUserName = nullptr;
  QLineEdit* FSSHPassword = nullptr;
  QCheckBox* FSSHSavePassword = nullptr;
};

}  // namespace lumbrix::ui
