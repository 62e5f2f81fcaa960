// lumbrix-test-labels: net db2rig
// lumbrix-test-lock: ssh-test-account
// The SSH tunnel against an OpenSSH server that the test starts on 127.0.0.1 with its own
// configuration and host key, logging on through it to the DB2 rig's PostgreSQL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "app/Startup.h"
#include "app/UserInterface.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "db/access/DBConnection.h"
#include "db/access/DBQuery.h"
#include "db/logon/DBLogon.h"
#include "db/logon/LogonPrompts.h"
#include "db/logon/PasswordCipher.h"
#include "db/logon/SSHConnection.h"
#include "support/Db2Rig.h"
#include "support/TestSupport.h"

namespace lumbrix {
namespace {

constexpr char kTestUser[] = "lumbrixtest";
constexpr char kRigDriver[] = "Lumbrix PostgreSQL Unicode";  // the rig's odbcinst.ini entry

// Returns the shell's exit code, or -1 when the shell did not exit normally (for example when a
// signal ended it), so callers can treat any nonzero result as failure.
int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binding to port 0 lets the kernel choose an unused loopback port; getsockname reads it back, and
// the socket is closed so sshd can bind the same number later.
int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Builds "Lx-" plus 20 characters drawn from a 57-character alphabet that leaves out l, I, O, 0
// and 1, which gives 23 characters in all; none is an apostrophe, so the single-quoted echo in
// PrepareTestAccount passes the password through unchanged.
std::string RandomPassword() {
  std::random_device device;
  std::string password = "Lx-";
  for (int i = 0; i < 20; ++i)
    password += "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"[device() % 57];
  return password;
}

// The test account: created here when missing (root only), its password set to a fresh
// random one each run. No other account is touched.
std::string PrepareTestAccount(std::string& why) {
  if (::geteuid() != 0) {
    why = "the SSH tests create the account lumbrixtest and need root";
    return {};
  }
  // useradd runs only when id reports that the account is missing; the error is returned only if
  // both commands fail.
  if (RunCommand(std::string("id ") + kTestUser + " >/dev/null 2>&1") != 0 &&
      RunCommand(std::string("useradd --no-create-home --shell /bin/sh ") + kTestUser) != 0) {
    why = "useradd lumbrixtest failed";
    return {};
  }
  const std::string password = RandomPassword();
  // chpasswd reads "user:password" lines on standard input, so a new password is set on each run.
  if (RunCommand("echo '" + std::string(kTestUser) + ":" + password + "' | chpasswd") != 0) {
    why = "chpasswd for lumbrixtest failed";
    return {};
  }
  return password;
}

// An OpenSSH server on 127.0.0.1 with its own host key and configuration in a temporary
// folder; stopped (by the process id it was started with) when the object goes.
class TTestSSHServer {
 public:
  // On every failure it fills why and returns false; the caller turns that into a skipped test.
  bool Start(std::string& why) {
    const std::string dir = FDir.Path().string();
    // An ed25519 host key with an empty passphrase goes into the temporary folder, so the server
    // never uses the machine's own host keys.
    if (RunCommand("ssh-keygen -q -t ed25519 -N '' -f " + dir + "/host_key") != 0) {
      why = "ssh-keygen failed";
      return false;
    }
    FPort = FreeLoopbackPort();
    // The configuration lets only the test user log on, with a password and without PAM or
    // keyboard-interactive authentication, and allows TCP forwarding, which the tunnel needs;
    // StrictModes no stops sshd from checking the modes of the user's files.
    test::WriteWholeFile(dir + "/sshd_config",
                         "ListenAddress 127.0.0.1\nPort " + std::to_string(FPort) + "\nHostKey " +
                             dir + "/host_key\nPidFile " + dir +
                             "/sshd.pid\nPasswordAuthentication yes\n"
                             "KbdInteractiveAuthentication no\nUsePAM no\nPermitRootLogin no\n"
                             "AllowUsers " +
                             kTestUser +
                             "\nAllowTcpForwarding yes\nStrictModes no\n"
                             "AuthorizedKeysFile none\nLogLevel ERROR\n");
    ::mkdir("/run/sshd", 0755);
    // With -D sshd stays in the foreground, so the forked child's pid is sshd itself and the
    // destructor can stop it; -e sends its log to stderr, which the child points at sshd.log.
    // _exit(127) is reached only if execl fails.
    FPid = ::fork();
    if (FPid == 0) {
      // The readiness probes below make sshd log aborted handshakes: keep them in its log.
      const int log = ::open((dir + "/sshd.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(log, STDERR_FILENO);
      ::execl("/usr/sbin/sshd", "/usr/sbin/sshd", "-D", "-e", "-f", (dir + "/sshd_config").c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Polls every 50 ms for up to 100 tries, about five seconds, until the port accepts
    // connections.
    for (int i = 0; i < 100 && !TSSHConnection::IsPortListening(FPort); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!TSSHConnection::IsPortListening(FPort)) {
      why = "sshd did not start (is openssh-server installed?)";
      return false;
    }
    return true;
  }
  // SIGTERM stops sshd and waitpid reaps it. FDir is destroyed after this body runs, so the folder
  // outlives the server.
  ~TTestSSHServer() {
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      ::waitpid(FPid, nullptr, 0);
    }
  }
  int Port() const { return FPort; }

 private:
  test::TempDir FDir;
  pid_t FPid = -1;
  int FPort = 0;
};

// Stands in for the interactive dialogs: each host-key question is recorded and answered with
// Answer, and each error message is recorded.
class TScriptedPrompts : public TLogonPrompts {
 public:
  bool ConfirmUnknownHostKey(const std::string& message) override {
    Questions.push_back(message);
    return Answer;
  }
  void ShowErrorMessage(const std::string& message) override { Errors.push_back(message); }
  bool Answer = true;
  std::vector<std::string> Questions, Errors;
};

class SSHTunnelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunUnitStartup();
    auto rig = test::LoadDb2Rig();
    ASSERT_TRUE(rig) << test::Db2RigMissingMessage();
    FRig = *rig;
  }
  // FSSHPassword stays empty when StartServer was never called or skipped before the password was
  // set, and then the account is left as it is.
  void TearDown() override {
    // The password lives only as long as the test: lock the account again.
    if (!FSSHPassword.empty())
      RunCommand(std::string("usermod --lock ") + kTestUser + " >/dev/null 2>&1");
  }

  // GTEST_SKIP only returns from this helper, so every test that calls it checks IsSkipped()
  // before going on.
  void StartServer() {
    std::string why;
    FSSHPassword = PrepareTestAccount(why);
    if (FSSHPassword.empty())
      GTEST_SKIP() << why;
    if (!FServer.Start(why))
      GTEST_SKIP() << why;
  }

  // A TCPIP logon of the rig's database through the tunnel.
  std::string WriteSection(int sshPort, const std::string& sshPassword) {
    // Each call rewrites the same file with a full TargetDB section; AutoUpdate is turned off so
    // the file is written once, by UpdateFile.
    const std::string file = FDir.File("tunnel.jif");
    TIniFile ini(file);
    ini.SetAutoUpdate(false);
    ini.WriteString("TargetDB", "DBType", "DB2");
    ini.WriteString("TargetDB", "Username", FRig.User);
    ini.WriteString("TargetDB", "PasswordEncrypted", "1");
    ini.WriteString("TargetDB", "Password", EncryptPassword(FRig.Password));
    ini.WriteString("TargetDB", "Database", FRig.Database);
    ini.WriteString("TargetDB", "Protocol", "TCPIP");
    ini.WriteString("TargetDB", "Hostname", "db.invalid");  // replaced by the tunnel's end
    ini.WriteString("TargetDB", "Port", std::to_string(FRig.Port));
    ini.WriteString("TargetDB", "UseSSH", "1");
    ini.WriteString("TargetDB", "SSHHost", "127.0.0.1");
    ini.WriteString("TargetDB", "SSHPort", std::to_string(sshPort));
    ini.WriteString("TargetDB", "SSHUserName", kTestUser);
    ini.WriteString("TargetDB", "SSHPasswordEncrypted", "1");
    ini.WriteString("TargetDB", "SSHPassword", EncryptPassword(sshPassword));
    ini.UpdateFile();
    return file;
  }

  std::unique_ptr<TDBLogon> MakeLogon() {
    auto logon = std::make_unique<TDBLogon>("DB2");
    // The logon uses the rig's ODBC driver entry, not the default one for DB2.
    logon->GetConnection().SpecificOptions().SetValue("Driver", kRigDriver);
    return logon;
  }

  // Returns the error text of a failed logon, or "(logged on)" when LogonViaIni throws nothing, so
  // the result can be compared as a string either way.
  static std::string ErrorOf(TDBLogon& logon, const std::string& file) {
    try {
      logon.LogonViaIni(file, "TargetDB");
    } catch (const ELumbrixError& e) {
      return e.what();
    }
    return "(logged on)";
  }

  test::ScopedUserHome FHome;
  test::TempDir FDir;
  test::TDb2Rig FRig;
  std::string FSSHPassword;
  // Declared last, so the server stops before the temporary folders and the home override are torn
  // down.
  TTestSSHServer FServer;
};

TEST_F(SSHTunnelTest, InteractiveLogonConfirmsTheKeyOnceAndRunsThroughTheTunnel) {
  StartServer();
  if (IsSkipped())
    return;
  TScriptedPrompts prompts;
  // A UI guard with prompts is in place, so the host key is put to TScriptedPrompts instead of
  // being refused as in command-line mode.
  TUserInterfaceGuard ui({.LogonPrompts = &prompts});
  auto logon = MakeLogon();

  const std::string wrong = WriteSection(FServer.Port(), "not-the-password");
  EXPECT_NE(ErrorOf(*logon, wrong)
                .find("At SSH connect: SSH authentication of user "
                      "lumbrixtest at 127.0.0.1 failed"),
            std::string::npos);

  const std::string file = WriteSection(FServer.Port(), FSSHPassword);
  ASSERT_TRUE(logon->LogonViaIni(file, "TargetDB"));
  ASSERT_EQ(prompts.Questions.size(), 1u);  // asked at the first connect, stored since
  const std::string& question = prompts.Questions[0];
  // rfind with position 0 checks only for a match at the start, which makes this a prefix test.
  EXPECT_EQ(question.rfind("The authenticity of server can not be verified.\r\nFingerprint for "
                           "the key received from server: SHA256:",
                           0),
            0u)
      << question;
  EXPECT_NE(question.find(".\r\nKey length: 256 bits.\r\nAre you sure you want to continue "
                          "connecting?"),
            std::string::npos)
      << question;

  TSSHConnection& ssh = logon->GetSSHConnection();
  EXPECT_TRUE(ssh.Connected());
  EXPECT_EQ(logon->GetConnection().Server(), "127.0.0.1");
  EXPECT_EQ(logon->GetConnection().Port(), ssh.LocalPort());
  EXPECT_GE(ssh.LocalPort(), TSSHConnection::kFirstLocalPort);
  EXPECT_EQ(ssh.RemotePort(), FRig.Port);
  TDBQuery q(&logon->GetConnection());
  // current_user and inet_server_port show that the statement reached the rig's server as the
  // rig's user and on the rig's port, that is, through the tunnel.
  q.SetSQL("select current_user, inet_server_port()");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), FRig.User);
  EXPECT_EQ(q.Fields(1).AsString(), std::to_string(FRig.Port));
  q.Close();

  // The port is read before Logoff so the test can check afterwards that the local listener was
  // closed.
  const int localPort = ssh.LocalPort();
  logon->Logoff();
  EXPECT_FALSE(ssh.Connected());
  EXPECT_FALSE(TSSHConnection::IsPortListening(localPort));  // the listener is gone

  // The same logon object connects again; the count staying at 1 shows that the accepted key is
  // not asked for again.
  ASSERT_TRUE(logon->LogonViaIni(file, "TargetDB"));
  EXPECT_EQ(prompts.Questions.size(), 1u);
  EXPECT_TRUE(logon->CheckConnection());
}

TEST_F(SSHTunnelTest, CommandLineModeRefusesAnUnknownHostKey) {
  StartServer();
  if (IsSkipped())
    return;
  // No UI guard is set up here, so the logon runs in command-line mode.
  auto logon = MakeLogon();
  const std::string message = ErrorOf(*logon, WriteSection(FServer.Port(), FSSHPassword));
  const std::string head = "Can not via ini login database " + FRig.Database +
                           ". At SSH connect: The host key of 127.0.0.1 (SHA256:";
  EXPECT_EQ(message.rfind(head, 0), 0u) << message;
  EXPECT_NE(message.find("Unknown host keys are never accepted in the command-line mode"),
            std::string::npos)
      << message;
  EXPECT_FALSE(logon->GetSSHConnection().Connected());
  EXPECT_FALSE(logon->IsConnected());

  // Cancel in the dialog refuses as well.
  TScriptedPrompts prompts;
  prompts.Answer = false;
  TUserInterfaceGuard ui({.LogonPrompts = &prompts});
  EXPECT_NE(ErrorOf(*logon, WriteSection(FServer.Port(), FSSHPassword))
                .find("The host key of 127.0.0.1 was not accepted."),
            std::string::npos);
  EXPECT_EQ(prompts.Questions.size(), 1u);
}

// The port search needs no SSH server: it runs before the tunnel logs on.
TEST_F(SSHTunnelTest, TwentyBusyLocalPortsFailTheLogon) {
  std::vector<int> listeners;
  // Fills every port in the tunnel's search range, from kFirstLocalPort for kPortChecks ports, so
  // that no free local port remains.
  for (int port = TSSHConnection::kFirstLocalPort;
       port < TSSHConnection::kFirstLocalPort + TSSHConnection::kPortChecks; ++port) {
    if (TSSHConnection::IsPortListening(port))
      continue;  // busy already, which serves as well
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On failure the listeners opened so far are closed before skipping, because GTEST_SKIP
    // returns at once.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
      ::close(fd);
      for (int l : listeners)
        ::close(l);
      GTEST_SKIP() << "cannot listen on 127.0.0.1:" << port;
    }
    listeners.push_back(fd);
  }
  auto logon = MakeLogon();
  // Port 22 and the password are never used: the logon fails while it searches for a local port,
  // before any SSH connection is made.
  EXPECT_EQ(ErrorOf(*logon, WriteSection(22, "unused")),
            "Can not via ini login database " + FRig.Database +
                ". At SSH connect: Can not use SSH tunneling: bing listen port error.");
  for (int l : listeners)
    ::close(l);
}

}  // namespace
}  // namespace lumbrix
