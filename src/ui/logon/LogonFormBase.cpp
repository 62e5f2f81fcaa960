/*
 * Shared frame of the logon dialogs. The dialog is built lazily on first use: the kind chooser,
 * the recent databases, the kind's own fields and tabs, a status line, and Help and Connect.
 * Connect validates the fields and saves them into the logon option. It then opens the connection,
 * through an SSH tunnel when the option asks for one, and records the entry as the last recent
 * server. Choosing another kind ends the dialog with kKindChangedResult and remembers its
 * position, so the next kind's dialog can open in the same place. Messages, questions and errors
 * go to injected callbacks when set, else to message boxes.
 */
#include "ui/logon/LogonFormBase.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <optional>

#include "base/Log.h"
#include "db/access/DBConnection.h"
#include "db/logon/LogonOption.h"
#include "db/logon/SSHConnection.h"
#include "db/logon/SSHConnectionOption.h"
#include "ui/framework/HelpPages.h"
#include "ui/framework/WaitCursor.h"

namespace lumbrix::ui {

namespace {

// Status colours: green after a connection, red after a failure.
const QColor kConnectedColor(0x00, 0x80, 0x00);
const QColor kFailedColor(0xFF, 0x00, 0x00);

// Where the dialog stood when the user switched kinds, so that the next kind's dialog opens
// in the same place instead of jumping back to the centre.
std::optional<QPoint>& KindSwitchPosition() {
  static std::optional<QPoint> position;
  return position;
}

}  // namespace

TLogonFormBase::TLogonFormBase(std::string kind) : FKind(std::move(kind)) {}

TLogonFormBase::~TLogonFormBase() {
  // The logon object can outlive the Qt application (it goes with the application object);
  // a widget must not be deleted once the application is gone.
  if (!QCoreApplication::instance())
    (void)FDialog.release();
}

const std::vector<std::string>& TLogonFormBase::OfferedKinds() {
  // This order is the order of the kind chooser's items.
  static const std::vector<std::string> kinds{"DB2", "Sqlite"};
  return kinds;
}

void TLogonFormBase::SetConnection(TDBConnection* connection) {
  FConnection = connection;
  // Before the dialog exists only the pointer is kept; Build calls ConnectionSet at its end
  // instead.
  if (FDialog)
    ConnectionSet();
}

void TLogonFormBase::SetUseMode(TFormUseMode mode) {
  FUseMode = mode;
  // Builds the dialog if needed, since the status and button lines below touch its controls.
  Dialog();
  if (mode == fumSingleLogon)
    FDialog->setWindowTitle("Logon - Lumbrix");
  // Resets the status to the palette's text colour, clearing an earlier green or red.
  SetStatus("Not Connected.", FDialog->palette().color(QPalette::WindowText));
  FConnectButton->setText("Connect");
}

QDialog& TLogonFormBase::Dialog() {
  if (!FDialog)
    Build();
  return *FDialog;
}

void TLogonFormBase::NameControl(QWidget& control, const char* name, const QString& caption) {
  control.setObjectName(name);
  control.setAccessibleName(caption);
}

void TLogonFormBase::Build() {
  // No parent: the dialog lives with the logon object, not with any window.
  FDialog = std::make_unique<QDialog>();
  // On quit, DropDialog clears the control pointers and hands the dialog to deleteLater, so it
  // goes while the application still runs.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, FDialog.get(), [this] { DropDialog(); });
  FDialog->setObjectName("LogonForm");
  FDialog->setWindowTitle("Logon - Lumbrix");
  FDialog->setAccessibleName("Logon - Lumbrix");
  auto* layout = new QVBoxLayout(FDialog.get());

  auto* kindRow = new QFormLayout;
  FKindBox = new QComboBox(FDialog.get());
  NameControl(*FKindBox, "cbbDBKind", "Database Kind");
  for (const std::string& kind : OfferedKinds())
    FKindBox->addItem(QString::fromStdString(kind));
  FKindBox->setCurrentText(QString::fromStdString(FKind));
  kindRow->addRow("Database &Kind", FKindBox);
  layout->addLayout(kindRow);

  auto* tabs = new QTabWidget(FDialog.get());
  tabs->setObjectName("pgcLogon");
  auto* page = new QWidget(tabs);
  page->setObjectName("tsLogon");
  auto* form = new QFormLayout(page);
  FRecentDatabases = new QComboBox(page);
  NameControl(*FRecentDatabases, "cbbRecentDatabases", "Recent Databases");
  FRecentDatabases->setEditable(false);
  form->addRow("&Recent Databases", FRecentDatabases);
  // Derived forms add their rows under the recent list and their tabs after the logon tab, both
  // during Build, so their fields exist once Dialog() returns.
  BuildFields(*page, *form);
  tabs->addTab(page, "Logon");
  BuildExtraPages(*tabs);
  layout->addWidget(tabs);

  FStatus = new QLabel("Not Connected.", FDialog.get());
  NameControl(*FStatus, "lblConnect", "Connection Status");
  FStatus->setAutoFillBackground(false);
  layout->addWidget(FStatus);

  auto* buttons = new QHBoxLayout;
  FHelpButton = new QPushButton(QIcon::fromTheme("help-contents"), "&Help", FDialog.get());
  NameControl(*FHelpButton, "btnHelp", "Help");
  FHelpButton->setAutoDefault(false);
  FConnectButton = new QPushButton("Connect", FDialog.get());
  NameControl(*FConnectButton, "btnConnect", "Connect");
  FConnectButton->setDefault(true);
  buttons->addWidget(FHelpButton);
  buttons->addStretch();
  buttons->addWidget(FConnectButton);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // activated fires only when the user picks an item, not for setCurrentText.
  QObject::connect(FKindBox, &QComboBox::activated, FDialog.get(),
                   [this](int index) { KindChosen(index); });
  QObject::connect(FRecentDatabases, &QComboBox::activated, FDialog.get(),
                   [this](int index) { LoadRecentServer(FRecentDatabases->itemText(index)); });
  QObject::connect(FConnectButton, &QPushButton::clicked, FDialog.get(),
                   [this] { ConnectAndClose(); });
  QObject::connect(FHelpButton, &QPushButton::clicked, FDialog.get(), [this] { OpenHelp(); });
  if (FConnection)
    ConnectionSet();
}

void TLogonFormBase::DropDialog() {
  FKindBox = nullptr;
  FRecentDatabases = nullptr;
  FStatus = nullptr;
  FConnectButton = nullptr;
  FHelpButton = nullptr;
  // release() first so the unique_ptr no longer owns the dialog; deleteLater then destroys it from
  // the event loop, and a later Dialog() would build a new one.
  FDialog.release()->deleteLater();
}

void TLogonFormBase::ConnectionSet() {
  FillRecentServers();
}

void TLogonFormBase::FillRecentServers() {
  if (!FLogonOption)
    return;
  // The last server's caption picks the selected entry; when the list has any entries, the
  // selected one is loaded into the fields.
  if (ListRecentServers(QString::fromStdString(FLogonOption->GetLastServer(""))))
    LoadRecentServer(FRecentDatabases->currentText());
}

bool TLogonFormBase::ListRecentServers(const QString& selected) {
  // No combo signal fires while the list is cleared and refilled.
  const QSignalBlocker blocker(FRecentDatabases);
  FRecentDatabases->clear();
  for (const std::string& caption : FLogonOption->GetRecentServers())
    FRecentDatabases->addItem(QString::fromStdString(caption));
  if (FRecentDatabases->count() == 0)
    return false;
  const int index = FRecentDatabases->findText(selected);
  // A caption not in the list selects the first entry instead.
  FRecentDatabases->setCurrentIndex(index >= 0 ? index : 0);
  return true;
}

void TLogonFormBase::LoadRecentServer(const QString& caption) {
  if (!FLogonOption || caption.isEmpty())
    return;
  // Loads the stored entry into the option first, because LoadFromOption fills the fields from the
  // option.
  FLogonOption->LoadFromRegistry(caption.toStdString());
  LoadFromOption();
}

void TLogonFormBase::KindChosen(int index) {
  const std::string kind = FKindBox->itemText(index).toStdString();
  // Picking the kind already shown does nothing.
  if (kind == FKind)
    return;
  FRequestedKind = kind;
  KindSwitchPosition() = FDialog->pos();
  // Ends exec() in ShowModal with kKindChangedResult; FRequestedKind keeps the kind that was
  // picked.
  FDialog->done(kKindChangedResult);
}

bool TLogonFormBase::ShowModal() {
  QDialog& dialog = Dialog();
  // Cleared on each show so an earlier switch is not reported again.
  FRequestedKind.clear();
  {
    // Puts the chooser back on this form's own kind, without signals, after the user picked
    // another kind last time.
    const QSignalBlocker blocker(FKindBox);
    FKindBox->setCurrentText(QString::fromStdString(FKind));
  }
  dialog.adjustSize();
  if (KindSwitchPosition()) {
    dialog.move(*KindSwitchPosition());
    // The saved position is used once; the next show is centred again.
    KindSwitchPosition().reset();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres the dialog on the primary screen's available area.
    dialog.move(screen->availableGeometry().center() - dialog.rect().center());
  }
  dialog.exec();
  // The result is the connection state, not the dialog's result code; e.g. closing a connected
  // dialog with the title bar still gives true.
  return FConnection && FConnection->Connected();
}

void TLogonFormBase::ConnectAndClose() {
  Connect();
  // In other use modes the dialog stays open after connecting.
  if (FUseMode == fumSingleLogon && FConnection && FConnection->Connected())
    Dialog().accept();
}

bool TLogonFormBase::Connect() {
  Dialog();
  if (!ValidateInput())
    return false;
  SetStatus("Connecting ...", FDialog->palette().color(QPalette::WindowText));
  // Paints the status now, because the connection attempt below blocks the event loop.
  FStatus->repaint();
  const TWaitCursor waitCursor;
  try {
    BeforeConnect();
    // The fields are saved before the connection opens, so it uses what was typed. Any exception
    // from these steps shows "Cannot Connect." and the message plus GetErrorSuffix.
    SaveToOption();
    if (!OpenConnection())
      throw std::runtime_error("The connection did not open.");
    ServerConnected();
    SetStatus("Connected.", kConnectedColor);
    return true;
  } catch (const std::exception& e) {
    SetStatus("Cannot Connect.", kFailedColor);
    ShowError(QString::fromStdString(e.what()) + GetErrorSuffix());
    return false;
  }
}

bool TLogonFormBase::OpenConnection() {
  FLogonOption->AssignTo(*FConnection, *FSSHConnection);
  if (FLogonOption->UseSSH()) {
    FSSHConnection->SetRemotePort(FConnection->Port());
    FSSHConnection->Connect();
    FConnection->SetServer("127.0.0.1");
    FConnection->SetPort(FSSHConnection->LocalPort());
  }
  try {
    FConnection->Connect();
  } catch (...) {
    // A tunnel without a database session behind it would only hold a port and a thread.
    FSSHConnection->Disconnect();
    throw;
  }
  // May be false without an exception; Connect turns that into an error.
  return FConnection->Connected();
}

void TLogonFormBase::ServerConnected() {
  // The caption names the entry that is saved, made the last server and logged.
  const std::string caption = FLogonOption->GetConnectionCaption(*FConnection);
  FLogonOption->SaveToRegistry(caption);
  FLogonOption->SetLastServer(caption, "");
  TLog::GetLogger("Global").Info(FLogonOption->GetLogText());
  // Only the list: reloading the entry would drop a password that is not stored.
  ListRecentServers(QString::fromStdString(caption));
}

void TLogonFormBase::SetStatus(const QString& text, const QColor& color) {
  FStatus->setText(text);
  QPalette palette = FStatus->palette();
  palette.setColor(QPalette::WindowText, color);
  FStatus->setPalette(palette);
}

QString TLogonFormBase::StatusText() const {
  // Gives empty values before Build and after DropDialog, when the status label is null.
  return FStatus ? FStatus->text() : QString();
}

QColor TLogonFormBase::StatusColor() const {
  return FStatus ? FStatus->palette().color(QPalette::WindowText) : QColor();
}

bool TLogonFormBase::Refuse(const QString& message, QWidget* control) {
  if (FShowMessage)
    FShowMessage(message);
  else
    QMessageBox::warning(FDialog.get(), "Lumbrix", message);
  if (control)
    control->setFocus();
  // Always false, so a check can end with return Refuse(...).
  return false;
}

bool TLogonFormBase::Ask(const QString& question) {
  if (FAsk)
    return FAsk(question);
  // "No" is the default answer.
  return QMessageBox::question(FDialog.get(), "Lumbrix", question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void TLogonFormBase::ShowError(const QString& message) {
  if (FShowError)
    FShowError(message);
  else
    QMessageBox::critical(FDialog.get(), "Lumbrix", message);
}

void TLogonFormBase::OpenHelp() {
  OpenHelpTopic(HelpTopic());
}

}  // namespace lumbrix::ui
