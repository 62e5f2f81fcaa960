/*
 * The DB2 part of the logon dialog. On the logon tab it builds the user, database, protocol,
 * host/port, Unicode and array controls, and it adds a separate SSH tunnel tab. It copies these
 * controls from and to the DB2 logon option and checks them before connecting. The base class
 * drives the build, load, validate and save steps. Host and port are shown only for a TCP
 * protocol, and the SSH fields are enabled only while the tunnel box is checked. The "Configure
 * DB2 CLI Driver" link opens the folder dialog over this one.
 */
#include "ui/logon/DB2LogonForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <initializer_list>

#include "base/Errors.h"
#include "db/logon/DB2DBLogonOption.h"
#include "db/logon/SSHConnectionOption.h"
#include "ui/logon/ConfigCliDlg.h"

namespace lumbrix::ui {

namespace {

QLineEdit* NewEdit(QWidget& parent, const char* name, const QString& caption) {
  auto* edit = new QLineEdit(&parent);
  edit->setObjectName(name);
  edit->setAccessibleName(caption);
  return edit;
}

QCheckBox* NewCheckBox(QWidget& parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, &parent);
  box->setObjectName(name);
  // The accessible name drops the mnemonic marker: "&Save Password" becomes "Save Password".
  box->setAccessibleName(QString(caption).remove('&'));
  return box;
}

QLabel* NewBuddyLabel(QWidget& parent, const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption, &parent);
  label->setBuddy(buddy);
  return label;
}

// The array modes as the connection option spells them; "Auto" stands for no value.
const char* const kArrayModes[] = {"Auto", "Rows", "Columns"};

// Records per array: 0 (no value) is the commit interval, beyond which arrays never go.
constexpr int kMaxArraySize = 1000;

}  // namespace

TDB2DBLogonOption& TDB2LogonForm::DB2Option() const {
  // Checked cast, so a form handed another kind's option raises instead of misreading it; every
  // load and save goes through here.
  auto* option = dynamic_cast<TDB2DBLogonOption*>(LogonOption());
  if (!option)
    throw ELumbrixError("The DB2 logon dialog needs a DB2 logon option.");
  return *option;
}

void TDB2LogonForm::BuildFields(QWidget& page, QFormLayout& form) {
  FUsername = NewEdit(page, "edtUsername", "Username");
  form.addRow(NewBuddyLabel(page, "&Username", FUsername), FUsername);
  FPassword = NewEdit(page, "edtPassword", "Password");
  FPassword->setEchoMode(QLineEdit::Password);
  form.addRow(NewBuddyLabel(page, "&Password", FPassword), FPassword);
  FSavePassword = NewCheckBox(page, "chkSavePassword", "&Save Password");
  form.addRow(QString(), FSavePassword);
  FServer = new QComboBox(&page);
  NameControl(*FServer, "edtServer", "Database");
  FServer->setEditable(true);
  FServer->setCurrentText("sample");
  form.addRow(NewBuddyLabel(page, "&Database", FServer), FServer);

  auto* protocolBox = new QGroupBox(&page);
  NameControl(*protocolBox, "rgProtocol", "Protocol");
  auto* protocolLayout = new QGridLayout(protocolBox);
  FProtocol = new QButtonGroup(protocolBox);
  int column = 0;
  // Buttons are added in this order, so TCPIP is first and checked by default; a button's text is
  // what SelectedProtocol returns and what is saved.
  for (const char* protocol : {"TCPIP", "Standard"}) {
    auto* radio = new QRadioButton(protocol, protocolBox);
    radio->setObjectName(QString("rbProtocol") + protocol);
    radio->setAccessibleName(protocol);
    FProtocol->addButton(radio);
    protocolLayout->addWidget(radio, 0, column++);
  }
  FProtocol->buttons().first()->setChecked(true);
  form.addRow(QString(), protocolBox);

  FHostname = NewEdit(page, "edtHostname", "Hostname");
  FHostname->setText("127.0.0.1");
  FHostnameLabel = NewBuddyLabel(page, "Hos&tname", FHostname);
  form.addRow(FHostnameLabel, FHostname);
  FPort = NewEdit(page, "edtPort", "Port");
  // The validator limits typing to integers 0..65535, but the field can still be empty, which
  // ValidateInput refuses for TCP.
  FPort->setValidator(new QIntValidator(0, 65535, FPort));
  FPort->setText("50000");
  FPortLabel = NewBuddyLabel(page, "P&ort", FPort);
  form.addRow(FPortLabel, FPort);
  FUseUnicode = NewCheckBox(page, "chkUseUnicode", "Use U&nicode");
  FUseUnicode->setChecked(true);
  form.addRow(QString(), FUseUnicode);
  BuildArrayFields(page, form);

  auto* cliLink = new QLabel("<a href=\"cli\">Configure DB2 CLI Driver</a>", &page);
  NameControl(*cliLink, "JvLinkLabel1", "Configure DB2 CLI Driver");
  cliLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  form.addRow(QString(), cliLink);

  // buttonClicked fires for clicks, not for setChecked, so SelectProtocol refreshes the visibility
  // itself.
  QObject::connect(FProtocol, &QButtonGroup::buttonClicked, &page, [this] { ProtocolClicked(); });
  QObject::connect(cliLink, &QLabel::linkActivated, &page, [this] { ConfigureCliDriver(); });
  // Applies the initial state: TCPIP is checked, so host and port start visible.
  ProtocolClicked();
}

void TDB2LogonForm::BuildArrayFields(QWidget& page, QFormLayout& form) {
  FArraySize = new QSpinBox(&page);
  NameControl(*FArraySize, "edtArraySize", "Array Size");
  FArraySize->setRange(0, kMaxArraySize);
  // At the minimum 0 the box shows "Commit interval" instead of the number.
  FArraySize->setSpecialValueText("Commit interval");
  FArraySize->setToolTip("Records sent to the database together (1: one at a time)");
  form.addRow(NewBuddyLabel(page, "Array Si&ze", FArraySize), FArraySize);
  FArrayMode = new QComboBox(&page);
  NameControl(*FArrayMode, "cbbArrayMode", "Array Mode");
  for (const char* mode : kArrayModes)
    FArrayMode->addItem(mode);
  FArrayMode->setToolTip(
      "Rows: one statement with a row per record; Columns: parameter arrays; Auto: Rows for "
      "drivers that run arrays row by row");
  form.addRow(NewBuddyLabel(page, "Array &Mode", FArrayMode), FArrayMode);
}

void TDB2LogonForm::BuildExtraPages(QTabWidget& tabs) {
  auto* page = new QWidget(&tabs);
  page->setObjectName("tsSSH");
  auto* form = new QFormLayout(page);
  FUseSSH = NewCheckBox(*page, "chkUseSSH", "Use SSH &Tunnel");
  form->addRow(QString(), FUseSSH);
  FSSHHost = NewEdit(*page, "edtSSHHost", "SSH Host");
  form->addRow(NewBuddyLabel(*page, "SSH &Host", FSSHHost), FSSHHost);
  FSSHPort = new QSpinBox(page);
  NameControl(*FSSHPort, "edtSSHPort", "SSH Port");
  FSSHPort->setRange(1, 65535);
  FSSHPort->setValue(22);
  form->addRow(NewBuddyLabel(*page, "SSH P&ort", FSSHPort), FSSHPort);
  FSSHUserName = NewEdit(*page, "edtSSHUserName", "SSH Username");
  form->addRow(NewBuddyLabel(*page, "SSH &Username", FSSHUserName), FSSHUserName);
  FSSHPassword = NewEdit(*page, "edtSSHPassword", "SSH Password");
  FSSHPassword->setEchoMode(QLineEdit::Password);
  form->addRow(NewBuddyLabel(*page, "SSH &Password", FSSHPassword), FSSHPassword);
  FSSHSavePassword = NewCheckBox(*page, "chkSSHSavePassword", "Save SSH Pass&word");
  form->addRow(QString(), FSSHSavePassword);
  tabs.addTab(page, "SSH Tunnel");
  // toggled also fires for setChecked, so LoadFromOption's change of the box updates the fields'
  // enabling too.
  QObject::connect(FUseSSH, &QCheckBox::toggled, page, [this] { UseSSHClicked(); });
  // The box starts unchecked, so the SSH fields start disabled.
  UseSSHClicked();
}

void TDB2LogonForm::UseSSHClicked() {
  const bool on = FUseSSH->isChecked();
  for (QWidget* field : std::initializer_list<QWidget*>{FSSHHost, FSSHPort, FSSHUserName,
                                                        FSSHPassword, FSSHSavePassword})
    field->setEnabled(on);
}

QString TDB2LogonForm::SelectedProtocol() const {
  QAbstractButton* checked = FProtocol->checkedButton();
  // No checked button (after an unknown protocol) gives an empty string, which hides host and
  // port.
  return checked ? checked->text() : QString();
}

void TDB2LogonForm::SelectProtocol(const QString& protocol) {
  // An unknown protocol selects none, as a radio group does for an absent item.
  FProtocol->setExclusive(false);
  for (QAbstractButton* button : FProtocol->buttons())
    button->setChecked(button->text() == protocol);
  FProtocol->setExclusive(true);
  // setChecked emits no buttonClicked, so the visibility is refreshed here.
  ProtocolClicked();
}

void TDB2LogonForm::ProtocolClicked() {
  // Substring test: "TCPIP" shows host and port, while "Standard" or no selection hides them.
  const bool tcp = SelectedProtocol().contains("TCP");
  for (QWidget* widget :
       std::initializer_list<QWidget*>{FHostnameLabel, FHostname, FPortLabel, FPort})
    widget->setVisible(tcp);
}

bool TDB2LogonForm::ValidateInput() {
  // Builds the controls first when they do not exist yet, so the checks below never meet null
  // fields.
  Dialog();
  // Host and port are required only for TCP, the only case where they are visible.
  if (SelectedProtocol().contains("TCP")) {
    if (FHostname->text().isEmpty())
      return Refuse("Please input Hostname.", FHostname);
    if (FPort->text().isEmpty())
      return Refuse("Please input Port.", FPort);
  }
  if (FServer->currentText().isEmpty())
    return Refuse("Please input Database.", FServer);
  if (FUsername->text().isEmpty())
    return Refuse("Please input Username.", FUsername);
  if (FPassword->text().isEmpty())
    return Refuse("Please input edtPassword.", FPassword);
  // With the tunnel on, host and user must be non-blank after trimming; the SSH password may stay
  // empty.
  if (FUseSSH->isChecked()) {
    if (FSSHHost->text().trimmed().isEmpty())
      return Refuse("Please input SSH Host.", FSSHHost);
    if (FSSHUserName->text().trimmed().isEmpty())
      return Refuse("Please input SSH Username.", FSSHUserName);
  }
  return true;
}

void TDB2LogonForm::LoadFromOption() {
  TDB2DBLogonOption& option = DB2Option();
  FUsername->setText(QString::fromStdString(option.Username()));
  FPassword->setText(QString::fromStdString(option.Password()));
  FSavePassword->setChecked(option.SavePassword());
  FServer->setCurrentText(QString::fromStdString(option.FDatabase));
  SelectProtocol(QString::fromStdString(option.FProtocol));
  FHostname->setText(QString::fromStdString(option.FHostname));
  bool isNumber = false;
  // Trim plus toInt normalises the port: " 50000 " becomes "50000", and a non-number clears the
  // field.
  const int port = QString::fromStdString(option.FPort).trimmed().toInt(&isNumber);
  FPort->setText(isNumber ? QString::number(port) : QString());
  FUseUnicode->setChecked(UseUnicodeIsTrue(option.UseUnicode()));
  const int size = QString::fromStdString(option.FArraySize).trimmed().toInt(&isNumber);
  // A missing or non-numeric size becomes 0, shown as "Commit interval".
  FArraySize->setValue(isNumber ? size : 0);
  // MatchFixedString without case sensitivity lets "rows" select "Rows"; an empty or unknown mode
  // falls to index 0, "Auto".
  const int mode = FArrayMode->findText(QString::fromStdString(option.FArrayMode).trimmed(),
                                        Qt::MatchFixedString);
  FArrayMode->setCurrentIndex(mode >= 0 ? mode : 0);
  const TSSHConnectionOption& ssh = option.SSHOption();
  FUseSSH->setChecked(option.UseSSH());
  FSSHHost->setText(QString::fromStdString(ssh.FSSHHost));
  // A stored port of zero or below is shown as the usual 22.
  FSSHPort->setValue(ssh.FSSHPort > 0 ? ssh.FSSHPort : 22);
  FSSHUserName->setText(QString::fromStdString(ssh.FSSHUserName));
  FSSHPassword->setText(QString::fromStdString(ssh.FSSHPassword));
  FSSHSavePassword->setChecked(ssh.FSSHSavePassword);
}

void TDB2LogonForm::SaveToOption() {
  TDB2DBLogonOption& option = DB2Option();
  option.SetUsername(FUsername->text().toStdString());
  option.SetPassword(FPassword->text().toStdString());
  option.SetSavePassword(FSavePassword->isChecked());
  option.FDatabase = FServer->currentText().toStdString();
  option.FProtocol = SelectedProtocol().toStdString();
  option.FHostname = FHostname->text().toStdString();
  // The text goes through toInt, so an empty port is saved as "0".
  option.FPort = QString::number(FPort->text().toInt()).toStdString();
  option.SetUseUnicode(FUseUnicode->isChecked() ? "True" : "False");
  // 0 saves an empty size (commit interval); e.g. 250 saves "250".
  option.FArraySize = FArraySize->value() > 0 ? std::to_string(FArraySize->value()) : "";
  // "Auto" at index 0 is saved as an empty mode; other modes are saved by their text.
  option.FArrayMode = FArrayMode->currentIndex() > 0 ? FArrayMode->currentText().toStdString() : "";
  option.SetUseSSH(FUseSSH->isChecked());
  TSSHConnectionOption& ssh = option.SSHOption();
  // Host and user are saved trimmed, matching the checks in ValidateInput; the password is saved
  // as typed.
  ssh.FSSHHost = FSSHHost->text().trimmed().toStdString();
  ssh.FSSHPort = FSSHPort->value();
  ssh.FSSHUserName = FSSHUserName->text().trimmed().toStdString();
  ssh.FSSHPassword = FSSHPassword->text().toStdString();
  ssh.FSSHSavePassword = FSSHSavePassword->isChecked();
}

void TDB2LogonForm::ConfigureCliDriver() {
  // Parented to the logon dialog so it opens modally over it. The result is not used, because the
  // folder is stored by the dialog itself.
  TConfigCliDlg dialog(&Dialog());
  dialog.Execute();
}

}  // namespace lumbrix::ui
