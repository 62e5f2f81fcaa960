/*
 * Runs an SSH port forward for a database logon. Connect picks a free loopback port, opens a
 * listener on it, logs on to the SSH host through libssh and checks the host key against the key
 * store. It then hands the session and listener to a TTunnel, whose worker thread carries the
 * traffic. The worker polls a wake-up pipe, the listener, the session socket and each client
 * socket, and gives every accepted client its own forwarding channel. Disconnect destroys the
 * tunnel, whose Stop wakes and joins the worker before channels and session are freed.
 */
#include "db/logon/SSHConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <libssh/libssh.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <thread>
#include <vector>

#include "base/Errors.h"
#include "base/Log.h"
#include "base/RunContext.h"
#include "base/UserFolders.h"
#include "db/logon/LogonPrompts.h"

namespace lumbrix {

namespace {

constexpr char kBindError[] = "Can not use SSH tunneling: bing listen port error.";
// Seconds, handed to libssh through a long because SSH_OPTIONS_TIMEOUT takes a pointer to one.
constexpr long kTimeoutSeconds = 15;

TLogger& Global() {
  return TLog::GetLogger("Global");
}

// Move-only owner of a POSIX descriptor, where -1 means none. Reset or destruction closes a held
// descriptor, so an early return or a throw closes the socket.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd = -1) : FFd(fd) {}
  ~TFileDescriptor() { Reset(); }
  TFileDescriptor(TFileDescriptor&& other) noexcept : FFd(other.FFd) { other.FFd = -1; }
  // Closes the held descriptor before taking the other's, so assigning a new socket into a member
  // releases the old one.
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      FFd = other.FFd;
      other.FFd = -1;
    }
    return *this;
  }
  int Get() const { return FFd; }
  void Reset() {
    if (FFd >= 0)
      ::close(FFd);
    FFd = -1;
  }

 private:
  int FFd;
};

sockaddr_in LoopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

TFileDescriptor ListenOnLoopback(int port) {
  TFileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0)
    throw ELumbrixError(kBindError);
  const int on = 1;
  ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in address = LoopbackAddress(port);
  if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.Get(), 16) != 0)
    throw ELumbrixError(kBindError);
  return fd;
}

// Loops over partial sends until every byte is out, and returns false on a send of 0 or -1.
// MSG_NOSIGNAL keeps a client that has gone away from raising SIGPIPE.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0)
      return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Uses the standard base64 alphabet and skips every other character, '=' padding included. Example
// "TWE=": T=19 and W=22 give 12 bits, and the top 8 make 'M' (0x4D) with 4 left over. E=4 adds 6
// more bits, and the top 8 of those 10 make 'a' (0x61).
std::string DecodeBase64(std::string_view text) {
  std::string out;
  unsigned int buffer = 0;
  int bits = 0;
  for (char c : text) {
    int value;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else
      continue;
    // Older bits overflow out of the unsigned buffer harmlessly, because only its lowest 14 bits
    // are ever read.
    buffer = (buffer << 6) | static_cast<unsigned int>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

// Bits of an RSA modulus from the key's public blob (string type, mpint e, mpint n).
int RsaBits(const ssh_key key) {
  char* base64 = nullptr;
  if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK || !base64)
    return 0;
  // The blob comes from libssh's base64 export, and that C string is freed as soon as it is
  // decoded.
  const std::string blob = DecodeBase64(base64);
  ssh_string_free_char(base64);
  const auto* data = reinterpret_cast<const unsigned char*>(blob.data());
  const std::size_t size = blob.size();
  std::size_t at = 0;
  std::size_t fieldSize = 0;
  // Reads a 4-byte big-endian length at at and steps past it, leaving the length in fieldSize. It
  // reports whether that many bytes still fit in the blob.
  auto nextField = [&]() {
    if (at + 4 > size)
      return false;
    fieldSize = (std::size_t(data[at]) << 24) | (std::size_t(data[at + 1]) << 16) |
                (std::size_t(data[at + 2]) << 8) | data[at + 3];
    at += 4;
    return at + fieldSize <= size;
  };
  // Skips the key-type string and the exponent e, so after the third call at and fieldSize
  // describe the modulus n. A short or truncated blob yields 0.
  if (!nextField() || (at += fieldSize, !nextField()) || (at += fieldSize, !nextField()))
    return 0;
  // Skips the mpint's leading zero bytes, which include the sign byte that keeps a high-bit
  // modulus positive. An all-zero field yields 0.
  std::size_t first = at;
  while (first < at + fieldSize && data[first] == 0)
    ++first;
  if (first == at + fieldSize)
    return 0;
  // Whole bytes times eight, minus the leading zero bits of the top byte. Example: a 257-byte n
  // with a 0x00 sign byte and top byte 0xC3 gives 256*8 = 2048 bits, while a top byte of 0x5A
  // would give 2047.
  int bits = static_cast<int>((at + fieldSize - first) * 8);
  for (unsigned char top = data[first]; (top & 0x80) == 0;
       top = static_cast<unsigned char>(top << 1))
    --bits;
  return bits;
}

// Key size shown in the prompt: RSA from its modulus, the curve size for ECDSA, 256 for Ed25519
// and 0 for any other type.
int KeyBits(const ssh_key key) {
  switch (ssh_key_type(key)) {
    case SSH_KEYTYPE_RSA:
      return RsaBits(key);
    case SSH_KEYTYPE_ED25519:
    case SSH_KEYTYPE_ECDSA_P256:
      return 256;
    case SSH_KEYTYPE_ECDSA_P384:
      return 384;
    case SSH_KEYTYPE_ECDSA_P521:
      return 521;
    default:
      return 0;
  }
}

// SHA-256 fingerprint in libssh's text form. It returns "unknown" when hashing fails, so the
// prompt and error texts still read.
std::string Fingerprint(const ssh_key key) {
  unsigned char* hash = nullptr;
  std::size_t length = 0;
  if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != 0)
    return "unknown";
  char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
  std::string fingerprint = text ? text : "unknown";
  ssh_string_free_char(text);
  ssh_clean_pubkey_hash(&hash);
  return fingerprint;
}

// Disconnects only a connected session before freeing it, so a session whose ssh_connect failed is
// just freed.
struct TSessionDeleter {
  void operator()(ssh_session session) const {
    if (ssh_is_connected(session))
      ssh_disconnect(session);
    ssh_free(session);
  }
};
using TSessionPtr = std::unique_ptr<ssh_session_struct, TSessionDeleter>;

}  // namespace

// ---------------------------------------------------------------------------------------
// The forwarding worker. It alone touches the SSH session from its start to its join.

struct TSSHConnection::TTunnel {
  // One accepted client: its socket, its SSH channel, whether the client has sent EOF, and whether
  // the forward is finished and due for removal.
  struct TForward {
    TFileDescriptor Client;
    ssh_channel Channel = nullptr;
    bool ClientEof = false;
    bool Closed = false;
  };

  // Declared first so it is destroyed last, after Stop has freed every channel opened on it.
  TSessionPtr Session;
  TFileDescriptor Listener;
  // Pipe whose write end Stop uses to wake the worker out of poll.
  TFileDescriptor WakeRead, WakeWrite;
  std::string TargetHost;
  int TargetPort = 0;
  int LocalPort = 0;
  // Written by the worker and by Stop, and read by Connected on the main thread, hence atomic.
  std::atomic<bool> Running{false};
  std::thread Worker;
  // A list, so removing finished forwards leaves the others where they are.
  std::list<TForward> Forwards;

  // Stop joins the worker before any member is destroyed.
  ~TTunnel() { Stop(); }

  void Start() {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
      throw ELumbrixError("Can not use SSH tunneling: no wake-up pipe.");
    WakeRead = TFileDescriptor(pipeFds[0]);
    WakeWrite = TFileDescriptor(pipeFds[1]);
    Running = true;
    // The thread captures this, so the tunnel must stay at one address, which the unique_ptr in
    // FTunnel provides.
    Worker = std::thread([this] { Run(); });
  }

  void Stop() {
    if (Worker.joinable()) {
      const char byte = 0;
      // One byte on the wake pipe makes poll return with fds[0] readable, and Run then breaks. A
      // failed write is ignored.
      [[maybe_unused]] const ssize_t written = ::write(WakeWrite.Get(), &byte, 1);
      Worker.join();
    }
    // Channels are closed only after the join, so no other thread still uses them.
    for (TForward& f : Forwards)
      CloseForward(f);
    Forwards.clear();
    Running = false;
  }

  static void CloseForward(TForward& f) {
    if (f.Channel) {
      ssh_channel_close(f.Channel);
      ssh_channel_free(f.Channel);
      f.Channel = nullptr;
    }
    f.Client.Reset();
    f.Closed = true;
  }

  // A failed accept is ignored. If no channel can be made or opened, the client socket closes when
  // client leaves scope, so only that one connection is dropped.
  void Accept() {
    TFileDescriptor client(::accept4(Listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (client.Get() < 0)
      return;
    ssh_channel channel = ssh_channel_new(Session.get());
    if (!channel)
      return;
    if (ssh_channel_open_forward(channel, TargetHost.c_str(), TargetPort, "127.0.0.1", LocalPort) !=
        SSH_OK) {
      Global().Error("SSH tunnel: cannot open a channel to " + TargetHost + ":" +
                     std::to_string(TargetPort) + ": " + ssh_get_error(Session.get()));
      ssh_channel_free(channel);
      return;
    }
    Forwards.push_back({std::move(client), channel, false, false});
  }

  // Moves up to 16 KiB each time the client is readable. A recv of 0 means the client closed its
  // sending side, so EOF goes to the channel and Run stops polling this socket. A receive or
  // channel write error ends the forward.
  void ClientToChannel(TForward& f) {
    char buffer[16384];
    const ssize_t got = ::recv(f.Client.Get(), buffer, sizeof buffer, 0);
    if (got > 0) {
      if (ssh_channel_write(f.Channel, buffer, static_cast<std::uint32_t>(got)) == SSH_ERROR)
        CloseForward(f);
    } else if (got == 0) {
      f.ClientEof = true;
      ssh_channel_send_eof(f.Channel);
    } else {
      CloseForward(f);
    }
  }

  // Drains what the channel holds without blocking. A result of 0 (nothing waiting) or a negative
  // end code stops the loop, while SSH_ERROR ends the forward.
  void ChannelToClient(TForward& f) {
    char buffer[16384];
    for (;;) {
      const int got = ssh_channel_read_nonblocking(f.Channel, buffer, sizeof buffer, 0);
      if (got == SSH_ERROR) {
        CloseForward(f);
        return;
      }
      if (got <= 0)
        break;
      if (!SendAll(f.Client.Get(), buffer, static_cast<std::size_t>(got))) {
        CloseForward(f);
        return;
      }
    }
    // On remote EOF or close, the client's write side is shut so the client sees the end of the
    // data. The forward ends once both directions are done or the channel is closed.
    if (ssh_channel_is_eof(f.Channel) || ssh_channel_is_closed(f.Channel)) {
      ::shutdown(f.Client.Get(), SHUT_WR);
      if (f.ClientEof || ssh_channel_is_closed(f.Channel))
        CloseForward(f);
    }
  }

  // The worker loop, one pass per poll: client data to channels, channel data to clients, removal
  // of finished forwards, then a new client. It ends on a wake byte, on a poll failure other than
  // EINTR, or when the SSH session is lost.
  void Run() {
    std::vector<pollfd> fds;
    for (;;) {
      fds.clear();
      // Slots 0 to 2 hold the wake pipe, the listener and the session socket. Slots from 3 on
      // follow Forwards in list order.
      fds.push_back({WakeRead.Get(), POLLIN, 0});
      fds.push_back({Listener.Get(), POLLIN, 0});
      fds.push_back({ssh_get_fd(Session.get()), POLLIN, 0});
      for (TForward& f : Forwards)
        fds.push_back({f.Client.Get(), static_cast<short>(f.ClientEof ? 0 : POLLIN), 0});
      // The short timeout lets data already buffered inside the SSH library move on.
      if (::poll(fds.data(), fds.size(), 20) < 0 && errno != EINTR)
        break;
      if (fds[0].revents != 0)
        break;
      // Walks Forwards in the order in which fds was built, so fds[i] belongs to f.
      std::size_t i = 3;
      for (TForward& f : Forwards) {
        if (!f.Closed && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
          ClientToChannel(f);
        ++i;
      }
      // Every open channel is read on every pass, whatever poll reported for the session socket.
      for (TForward& f : Forwards)
        if (!f.Closed)
          ChannelToClient(f);
      // Removed only after both passes, so no index into fds goes stale in the middle of a pass.
      Forwards.remove_if([](const TForward& f) { return f.Closed; });
      // Accepted after the removal, so the new forward is first polled on the next pass, once fds
      // has been rebuilt.
      if ((fds[1].revents & POLLIN) != 0)
        Accept();
      // Losing the session ends the worker, and Connected then reads false even though FTunnel is
      // still set.
      if (!ssh_is_connected(Session.get())) {
        Global().Error("SSH tunnel: the SSH session has ended.");
        break;
      }
    }
    Running = false;
  }
};

// ---------------------------------------------------------------------------------------
// TSSHConnection

TSSHConnection::TSSHConnection() {
  // Only the key store's path, which Connect gives libssh as both the user and the global
  // known-hosts file.
  FKeyStoreFile = GetAppDataFolder(RunContext().AppName) + "known_hosts";
}

TSSHConnection::~TSSHConnection() {
  Disconnect();
}

// False before Connect, after Disconnect, and once the worker has stopped on its own.
bool TSSHConnection::Connected() const {
  return FTunnel && FTunnel->Running;
}

// A successful connect means something listens there, and a refused one means the port can be
// tried. A port that is bound but not listening passes this check and is then reported as
// kBindError by ListenOnLoopback.
bool TSSHConnection::IsPortListening(int port) {
  TFileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0)
    return false;
  const sockaddr_in address = LoopbackAddress(port);
  return ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Tries at most kPortChecks ports starting at the current LocalPort. From 4217 that covers 4217 to
// 4236 and raises kBindError if all of them listen. The chosen port stays in FLocalPort for the
// next Connect.
void TSSHConnection::FindFreeLocalPort() {
  for (int check = 1;; ++check) {
    if (!IsPortListening(FLocalPort))
      return;
    if (check == kPortChecks)
      throw ELumbrixError(kBindError);
    ++FLocalPort;
  }
}

namespace {

// Accepts a known key; puts an unknown one to the user; refuses everything else.
void VerifyHostKey(ssh_session session, const std::string& host, const std::string& store) {
  // Other states, such as an unknown host or a key store that does not exist yet, go on to the
  // prompt below.
  const ssh_known_hosts_e state = ssh_session_is_known_server(session);
  if (state == SSH_KNOWN_HOSTS_OK)
    return;
  ssh_key key = nullptr;
  if (ssh_get_server_publickey(session, &key) != SSH_OK)
    throw ELumbrixError(std::string("Can not read the host key of ") + host + ": " +
                        ssh_get_error(session));
  const std::string fingerprint = Fingerprint(key);
  const int bits = KeyBits(key);
  ssh_key_free(key);
  // A changed key, or a key of another type, is refused without asking.
  if (state == SSH_KNOWN_HOSTS_CHANGED || state == SSH_KNOWN_HOSTS_OTHER)
    throw ELumbrixError("The host key of " + host + " (" + fingerprint +
                        ") differs from the one kept in " + store +
                        ". The connection was refused: the server may be an impostor.");
  if (state == SSH_KNOWN_HOSTS_ERROR)
    throw ELumbrixError("Can not read the host key store " + store + ": " + ssh_get_error(session));
  TLogonPrompts* prompts = GetLogonPrompts();
  if (!prompts)
    throw ELumbrixError("The host key of " + host + " (" + fingerprint +
                        ") is not in the key store " + store +
                        ". Unknown host keys are never accepted in the command-line mode: log "
                        "on once interactively to confirm the key.");
  const std::string question =
      "The authenticity of server can not be verified.\r\nFingerprint for the key received "
      "from server: " +
      fingerprint + ".\r\n" + "Key length: " + std::to_string(bits) + " bits.\r\n" +
      "Are you sure you want to continue connecting?";
  if (!prompts->ConfirmUnknownHostKey(question))
    throw ELumbrixError("The host key of " + host + " was not accepted.");
  // Writes the accepted key into the key store that was set with SSH_OPTIONS_KNOWNHOSTS.
  if (ssh_session_update_known_hosts(session) != SSH_OK)
    throw ELumbrixError("Can not store the host key in " + store + ": " + ssh_get_error(session));
}

}  // namespace

// Any throw leaves FTunnel empty. The partly built tunnel is destroyed on the way out, closing its
// listener and session, and FTunnel is set only after the worker has started.
void TSSHConnection::Connect() {
  // Drops any earlier tunnel first, which frees its port and session before a new port is chosen.
  Disconnect();
  FindFreeLocalPort();
  auto tunnel = std::make_unique<TTunnel>();
  tunnel->Listener = ListenOnLoopback(FLocalPort);
  tunnel->Session = TSessionPtr(ssh_new());
  ssh_session session = tunnel->Session.get();
  if (!session)
    throw ELumbrixError("Can not create an SSH session.");
  // Stops libssh from reading SSH config files, so only the options set here apply.
  const bool processConfig = false;
  const long timeout = kTimeoutSeconds;
  ssh_options_set(session, SSH_OPTIONS_HOST, FHostName.c_str());
  ssh_options_set(session, SSH_OPTIONS_PORT, &FPort);
  ssh_options_set(session, SSH_OPTIONS_USER, FUser.c_str());
  ssh_options_set(session, SSH_OPTIONS_TIMEOUT, &timeout);
  ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
  // Only our own key store decides; the system-wide list is not consulted.
  ssh_options_set(session, SSH_OPTIONS_KNOWNHOSTS, FKeyStoreFile.c_str());
  ssh_options_set(session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, FKeyStoreFile.c_str());
  if (ssh_connect(session) != SSH_OK)
    throw ELumbrixError("Can not connect to SSH server " + FHostName + ":" + std::to_string(FPort) +
                        ": " + ssh_get_error(session));
  VerifyHostKey(session, FHostName, FKeyStoreFile);
  // Password logon when FAuthentication is "Password"; otherwise the keys that libssh finds on its
  // own.
  const int auth = FAuthentication == "Password"
                       ? ssh_userauth_password(session, nullptr, FPassword.c_str())
                       : ssh_userauth_publickey_auto(session, nullptr, nullptr);
  if (auth != SSH_AUTH_SUCCESS)
    throw ELumbrixError("SSH authentication of user " + FUser + " at " + FHostName +
                        " failed: " + ssh_get_error(session));
  // The forward target is the SSH host's own name, as the SSH server resolves it.
  tunnel->TargetHost = FHostName;
  tunnel->TargetPort = FRemotePort;
  tunnel->LocalPort = FLocalPort;
  tunnel->Start();
  FTunnel = std::move(tunnel);
  Global().Debug("SSH tunnel 127.0.0.1:" + std::to_string(FLocalPort) + " -> " + FHostName + ":" +
                 std::to_string(FRemotePort));
}

// Destroying the tunnel runs TTunnel::Stop. With no tunnel this does nothing.
void TSSHConnection::Disconnect() {
  FTunnel.reset();
}

}  // namespace lumbrix
