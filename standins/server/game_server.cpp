/*
 * Runs the server as one thread around poll: it serves game clients, control connections and echo
 * connections on loopback sockets. A client's bytes gather in its input buffer, are assembled into
 * messages and are answered by a script rule or by the handler of their code. Answers and notices
 * become timed writes in the client's queue, move to its output buffer when due and are then sent.
 * Control lines and the start script go through the same Command, which changes rules and state.
 * Start has to succeed before Run, and modules are added before Start if the script uses their
 * commands. A closed client only gets fd -1 and is erased at the end of the loop's turn.
 */
#include "standins/server/game_server.h"

#include "standins/server/framework_handlers.h"
#include "standins/server/item_reader.h"
#include "framework/records/request_bodies.h"
#include "netlib/core/net_message.h"
#include "netlib/core/sys_routines.h"
#include "netlib/core/wire_format.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {
// Atomic because it is set from outside the loop, which reads it once a turn; Run never waits much
// longer than a second, so a stop is seen soon.
std::atomic<bool> g_stopRequested{false};

constexpr size_t kMaxClients = 64;
constexpr size_t kMaxPendingOut = 64u << 20;  // a client that reads nothing is dropped beyond this
constexpr size_t kMaxControlLine = 1u << 20;
// A length word of 4 bytes, then 21 bytes of text with its terminating zero.
constexpr size_t kGreetingSize = 4 + 21;
constexpr size_t kLoggedDataBytes = 4096;
constexpr size_t kLogDataPrefix = 16;  // bytes of a request's data logged without --verbose
constexpr size_t kLogBufferSize = 1u << 16;

// Port 0 lets the system choose, and getsockname then tells the real port. The socket does not
// block, so accepting until nothing is left ends with an error instead of a wait.
int ListenOnLoopback(int port, int& chosen) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  // Lets a server start again on a fixed port while connections of the last run are still in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t size = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, SOMAXCONN) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(fd);
    return -1;
  }
  chosen = ntohs(address.sin_port);
  return fd;
}

std::string Hex(const BYTE* bytes, size_t n) {
  std::string text;
  AppendHex(bytes, static_cast<int>(std::min(n, kLoggedDataBytes)), text);
  return text;
}
}  // namespace

void RequestServerStop() { g_stopRequested = true; }

// The lifetime and the wait for a control connection both count from this construction, not from
// Run.
CGameServer::CGameServer(const ServerOptions& options, const SystemSettings& settings)
    : m_options(options), m_settings(settings), m_started(Clock::now()) {
  AddProtocolHandlers(m_handlers, options.version);
  AddFrameworkHandlers(m_handlers, m_rooms, *this);
}

CGameServer::~CGameServer() {
  for (auto& client : m_clients) close(client->fd);
  for (auto& control : m_controls) close(control->fd);
  if (m_listenFd >= 0) close(m_listenFd);
  if (m_controlFd >= 0) close(m_controlFd);
  if (m_echoFd >= 0) close(m_echoFd);
  for (int fd : m_echoes) close(fd);
  // The log is closed in the body, while m_logBuffer still exists: fclose writes out what the
  // buffer holds.
  if (m_log) std::fclose(m_log);
}

// On failure, error (which must not be null) has the reason, and what was opened so far is left to
// the destructor. The ports are announced last, so whoever reads them finds the script already
// applied.
bool CGameServer::Start(std::string* error) {
  if (!m_options.logPath.empty() && !(m_log = std::fopen(m_options.logPath.c_str(), "w"))) {
    *error = "cannot write the log " + m_options.logPath;
    return false;
  }
  // A buffer of our own: given none, the C library keeps its small one and writes a long
  // line (a message of kilobytes) straight through.
  m_logBuffer.resize(kLogBufferSize);
  // This has to come before the first write to the log, and the buffer must not be resized or
  // moved afterwards.
  if (m_log) std::setvbuf(m_log, m_logBuffer.data(), _IOFBF, m_logBuffer.size());
  m_listenFd = ListenOnLoopback(m_options.port, m_port);
  m_controlFd = ListenOnLoopback(0, m_controlPort);
  if (m_listenFd < 0 || m_controlFd < 0) {
    *error = "cannot listen: " + std::string(std::strerror(errno));
    return false;
  }
  if (!m_options.scriptPath.empty()) {
    std::ifstream script(m_options.scriptPath);
    if (!script) {
      *error = "cannot read the script " + m_options.scriptPath;
      return false;
    }
    for (std::string line; std::getline(script, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::string answer = Command(line);
      if (answer.rfind("ok", 0) != 0) {
        *error = "script: " + line + ": " + answer;
        return false;
      }
    }
  }
  std::printf("port %d control %d\n", m_port, m_controlPort);
  // Standard output is fully buffered when it is a pipe; without the flush a parent process would
  // wait for the ports in vain.
  std::fflush(stdout);
  if (!m_options.infoPath.empty()) {
    // Written whole under another name first: a reader never sees half of it.
    std::string temporary = m_options.infoPath + ".tmp";
    std::ofstream info(temporary, std::ios::trunc);
    info << "port=" << m_port << "\ncontrol=" << m_controlPort << "\npid=" << getpid() << "\n";
    // Closed before the test, so that a write failing only when the stream is emptied still shows
    // in its state.
    info.close();
    if (!info || std::rename(temporary.c_str(), m_options.infoPath.c_str()) != 0) {
      *error = "cannot write " + m_options.infoPath;
      return false;
    }
  }
  return true;
}

// The module's handlers go into the same table as those of the constructor, so a module can wrap
// or replace them. The order of adding is also the order in which modules are ticked and offered
// control commands.
void CGameServer::AddModule(std::unique_ptr<CServerModule> module) {
  module->AddHandlers(m_handlers);
  m_modules.push_back(std::move(module));
}

void CGameServer::SendPendingNotices() {
  // A notice may lead to more (a module reacting to a closed client): take them in turns.
  while (!m_pendingNotices.empty()) {
    std::vector<PendingNotice> notices;
    // The swap leaves an empty list for notices that arise while these are sent; adding to the
    // vector being walked could invalidate the loop.
    notices.swap(m_pendingNotices);
    for (PendingNotice& notice : notices) {
      for (auto& client : m_clients) {
        if (client->id != notice.clientId) continue;
        if (client->fd >= 0 && client->greeted) {
          ScriptAction action;
          action.kind = ScriptAction::kNotify;
          action.code = notice.code;
          Log("notify client=" + std::to_string(notice.clientId) + " code=" + std::to_string(notice.code) +
              " len=" + std::to_string(notice.data.size()));
          // Notices are numbered by a counter of the client's own, while replies carry the id of
          // their request.
          SendMessage(*client, action, PIECE_MESSAGE, ++client->notificationId, notice.data);
        }
        break;
      }
    }
  }
}

void CGameServer::Log(const std::string& line) {
  if (!m_log) return;
  std::fputs(line.c_str(), m_log);
  std::fputc('\n', m_log);
}

// Lines gather in the buffer while a turn of the loop handles what came in and reach the file in
// one write before the server waits again, after the turn's replies have gone out, and before
// any control answer: a test that asks on the control channel first (CStandInServer does)
// then finds every line that came before the answer.
void CGameServer::FlushLog() {
  if (m_log) std::fflush(m_log);
}

// Has to name each deadline that the loop acts on: the scheduled writes, the time-outs of
// CloseSilentClients and the modules' clocks. One left out would be noticed only at the next
// wake-up for another reason.
CGameServer::Clock::time_point CGameServer::NextDue() const {
  Clock::time_point due = Clock::time_point::max();
  for (const auto& client : m_clients) {
    if (!client->scheduled.empty()) due = std::min(due, client->scheduled.begin()->first.first);
    if (client->fd < 0) continue;
    if (!client->greeted) due = std::min(due, client->greetingDue);
    if (m_readPaused) continue;  // the time-outs below wait for the reads
    if (client->greeted && !client->entered) due = std::min(due, client->enterDue);
    if (client->pieceOpen) due = std::min(due, client->pieceDue);
  }
  for (const auto& module : m_modules) due = std::min(due, module->NextDue());
  return due;
}

// Connections that never greet, never enter or never finish a piece would hold the client slots
// for good: each gets its time-out.
void CGameServer::CloseSilentClients(Clock::time_point now) {
  // CloseClient keeps the client in the vector, so closing inside this loop is possible.
  for (auto& client : m_clients) {
    if (client->fd < 0) continue;
    if (!client->greeted && now >= client->greetingDue) {
      CloseClient(*client, "greeting-timeout");
    } else if (m_readPaused) {
      continue;  // a test holds the reads: the server, not the client, is silent
    } else if (client->greeted && !client->entered && now >= client->enterDue) {
      CloseClient(*client, "enter-timeout");
    } else if (client->pieceOpen && now >= client->pieceDue) {
      CloseClient(*client, "piece-timeout");
    }
  }
}

// A piece is open while bytes are left over or a request is partly assembled. The deadline is set
// only when that state begins: with a time-out of 5000 ms, a client that starts at 0 and sends a
// few more bytes at 3000 is still due at 5000.
void CGameServer::NotePieceState(Client& client) {
  const bool open = !client.in.empty() || client.requests.IncomingId() != 0;
  if (open && !client.pieceOpen) client.pieceDue = Clock::now() + std::chrono::milliseconds(m_options.pieceTimeoutMs);
  client.pieceOpen = open;
}

// Without verbose, a body of 40 bytes is logged as its first 16 and "cut=40", the full length.
// With verbose, Hex still ends it at 4096 bytes.
std::string CGameServer::LoggedData(const BYTE* data, size_t length) const {
  if (m_options.verbose || length <= kLogDataPrefix) return Hex(data, length);
  return Hex(data, kLogDataPrefix) + " cut=" + std::to_string(length);
}

// One turn ticks the modules, waits in poll, then serves echoes, controls and clients, applies
// time-outs, accepts and at last erases what was closed. The entries of fds are found by position,
// so the vectors must keep their order and not shrink until their entries have been used.
void CGameServer::Run() {
  const auto end = m_started + std::chrono::seconds(m_options.lifetimeSeconds);
  const auto controlDeadline = m_started + std::chrono::seconds(m_options.controlWaitSeconds);
  while (!m_quit && !g_stopRequested) {
    auto now = Clock::now();
    if (now >= end) {
      Log("stop lifetime");
      break;
    }
    if (!m_hadControl && now >= controlDeadline) {
      Log("stop no-control");
      break;
    }
    // Done before the poll set is built: output that the modules cause is then already in the
    // clients' buffers, and the POLLOUT asked for below wakes the loop for it.
    for (auto& module : m_modules) module->OnTick(now);
    SendPendingNotices();
    std::vector<pollfd> fds;
    fds.push_back({m_listenFd, POLLIN, 0});
    fds.push_back({m_controlFd, POLLIN, 0});
    for (auto& control : m_controls)
      fds.push_back({control->fd, static_cast<short>(POLLIN | (control->out.empty() ? 0 : POLLOUT)), 0});
    // A client closed during the ticks keeps its entry with fd -1, which poll ignores, so the
    // positions still match m_clients.
    for (auto& client : m_clients)
      fds.push_back({client->fd, static_cast<short>((m_readPaused ? 0 : POLLIN) | (client->out.empty() ? 0 : POLLOUT)), 0});
    const size_t echoIndex = fds.size();
    if (m_echoFd >= 0) fds.push_back({m_echoFd, POLLIN, 0});
    for (int fd : m_echoes) fds.push_back({fd, POLLIN, 0});
    // The cap of one second bounds the time until a stop request is noticed.
    auto wake = std::min({NextDue(), end, now + std::chrono::seconds(1)});
    // The cast cuts fractions, so one is added: with 2.7 ms to go the wait is 3 ms, not 2, and the
    // loop does not wake early and spin. A moment more than a millisecond past gives 0.
    int timeout = static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1));
    FlushLog();
    // An interrupted poll leaves the revents at zero, so the turn goes on with nothing ready and
    // still handles what is due.
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;

    // Echoes come before the controls: an "echo-listen" read there opens m_echoFd, which has no
    // entry in this turn's fds.
    if (m_echoFd >= 0) {
      size_t echoes = m_echoes.size();
      for (size_t i = 0; i < echoes; ++i)
        if (fds[echoIndex + 1 + i].revents & (POLLIN | POLLHUP | POLLERR)) Echo(m_echoes[i]);
      // Echo marks a closed connection with -1, and removal waits until here so that i keeps
      // matching the entries. Accepting comes last for the same reason.
      std::erase(m_echoes, -1);
      if (fds[echoIndex].revents & POLLIN) AcceptEcho();
    }
    // Only the entries polled this turn: whatever is accepted below waits for the next one.
    const size_t polledControls = m_controls.size(), polledClients = m_clients.size();
    size_t index = 2;
    for (size_t i = 0; i < polledControls; ++i, ++index) {
      Control& control = *m_controls[i];
      if (fds[index].revents & (POLLIN | POLLHUP | POLLERR)) ReadControl(control);
      if (control.fd >= 0 && !control.out.empty()) {
        FlushLog();
        ssize_t sent = send(control.fd, control.out.data(), control.out.size(), MSG_NOSIGNAL);
        if (sent > 0) control.out.erase(0, static_cast<size_t>(sent));
      }
    }
    for (size_t i = 0; i < polledClients; ++i, ++index) {
      Client& client = *m_clients[i];
      // The pause is tested again because a control command of this same turn may have set it
      // after poll was asked for input. Reading, moving due writes and flushing in this order lets
      // an immediate reply leave in the same turn.
      if (client.fd >= 0 && (fds[index].revents & (POLLIN | POLLHUP | POLLERR)) && !m_readPaused) ReadClient(client);
      if (client.fd >= 0) RunDue(client, Clock::now());
      if (client.fd >= 0) Flush(client);
    }
    // After the reads, so that input which arrived in time is counted before its deadline is
    // judged.
    CloseSilentClients(Clock::now());
    if (fds[0].revents & POLLIN) AcceptClient();
    if (fds[1].revents & POLLIN) AcceptControl();
    // Clients are erased only here, when no reference or index into the vector is in use any more.
    std::erase_if(m_clients, [](const auto& client) { return client->fd < 0; });
    size_t before = m_controls.size();
    std::erase_if(m_controls, [](const auto& control) { return control->fd < 0; });
    // The test that drives the server is gone: so is the server.
    if (m_hadControl && m_controls.empty() && before > 0) {
      Log("stop control-closed");
      break;
    }
  }
  // A last try for bytes already in the output buffers; writes scheduled for later are given up.
  for (auto& client : m_clients) Flush(*client);
  FlushLog();
}

void CGameServer::AcceptClient() {
  // Everything waiting, so that a burst of connections does not overflow the listen queue.
  for (int i = 0; i < 256; ++i) {
    int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    AddClient(fd);
  }
}

void CGameServer::AddClient(int fd) {
  if (std::count_if(m_clients.begin(), m_clients.end(), [](const auto& c) { return c->fd >= 0; }) >=
      static_cast<long>(kMaxClients)) {
    Log("refused client: too many");
    close(fd);
    return;
  }
  int one = 1;
  // Without Nagle's delay, small writes and the pieces of a message leave when their schedule
  // says, not when an earlier one is acknowledged.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  auto client = std::make_unique<Client>();
  // Ids count up and are not handed out again on a close, so a notice still pending for a closed
  // client cannot reach a newer one.
  client->id = ++m_lastClientId;
  client->fd = fd;
  client->greetingDue = Clock::now() + std::chrono::milliseconds(m_options.greetingTimeoutMs);
  Log("connect client=" + std::to_string(client->id));
  m_clients.push_back(std::move(client));
}

void CGameServer::AcceptControl() {
  int fd = accept4(m_controlFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  auto control = std::make_unique<Control>();
  control->fd = fd;
  m_controls.push_back(std::move(control));
  // Stays set: it ends the wait for a first control connection and from then on makes the loss of
  // the last one stop the server.
  m_hadControl = true;
}

void CGameServer::AcceptEcho() {
  // Left blocking, unlike the other sockets: Echo reads with MSG_DONTWAIT but counts on send
  // taking the whole chunk.
  int fd = accept4(m_echoFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  m_echoes.push_back(fd);
}

// Returns with fd still open when the chunk went back whole or there was nothing to read yet. The
// end of the stream or an error closes it, and the -1 written through the reference tells Run to
// erase it.
void CGameServer::Echo(int& fd) {
  BYTE chunk[65536];
  ssize_t got = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
  if (got > 0 && send(fd, chunk, static_cast<size_t>(got), MSG_NOSIGNAL) == got) return;
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  close(fd);
  fd = -1;
}

// A second call does nothing, so callers need not know whether the client is already gone. They do
// have to test fd after any call that can end here, as the object lives on until Run erases it.
void CGameServer::CloseClient(Client& client, const char* why) {
  if (client.fd < 0) return;
  Log("closed client=" + std::to_string(client.id) + " " + why);
  close(client.fd);
  client.fd = -1;
  // By now fd is -1, so notices caused by the departure skip this client. The table lets go of it
  // before the modules are told.
  DropClientFromTable(client.id, m_rooms, *this);
  for (auto& module : m_modules) module->OnClientClosed(client.id);
}

// True means queued, not delivered: a client that closes before its turn loses the notice. False
// is for a client that is unknown, closed or has not greeted.
bool CGameServer::Notify(int clientId, DWORD code, const std::vector<BYTE>& data) {
  for (auto& client : m_clients) {
    if (client->id != clientId || client->fd < 0 || !client->greeted) continue;
    m_pendingNotices.push_back({clientId, code, data});
    // While a request is handled the notice waits, and HandleMessage sends it after the reply.
    if (!m_handling) SendPendingNotices();
    return true;
  }
  return false;
}

std::optional<HandlerReply> CGameServer::BuiltInReply(const Client& client, const NetRouting& routing,
                                                      const NetMessage& request) {
  auto handler = m_handlers.find(request.header.code);
  if (handler != m_handlers.end()) return handler->second(ClientView{client.id}, routing, request);
  // A client that waits for an answer gets one even for an unknown code; without that need the
  // request is passed over in silence.
  if (routing.needReply) return HandlerReply{kReplyUnsupported, {}};
  return std::nullopt;
}

void CGameServer::ReadClient(Client& client) {
  BYTE chunk[65536];
  for (;;) {
    ssize_t got = recv(client.fd, chunk, sizeof chunk, 0);
    if (got > 0) {
      client.in.insert(client.in.end(), chunk, chunk + got);
      TakeItems(client);
      if (client.fd < 0) return;
      // A short read took all there was; poll tells of more. Asking again would only delay
      // the reply just made by a call that answers "nothing".
      if (static_cast<size_t>(got) < sizeof chunk) return;
      continue;
    }
    if (got == 0) CloseClient(client, "by-peer");
    else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) CloseClient(client, "error");
    return;
  }
}

void CGameServer::TakeItems(Client& client) {
  if (!client.greeted) {
    // An incomplete greeting stays in the buffer for the next read, bounded by greetingDue. Bytes
    // after the 25 of the greeting are taken as items in the same call.
    if (client.in.size() < kGreetingSize) return;
    // The terminating zero is sent as well, so the setting has to be 20 characters long to fill
    // the 21 bytes compared.
    std::string expected = m_settings.greeting;
    expected.push_back('\0');
    bool good = LoadLe32(client.in.data()) == 21 && std::memcmp(client.in.data() + 4, expected.data(), 21) == 0;
    Log("greeting client=" + std::to_string(client.id) + (good ? " ok" : " bad") +
        " bytes=" + Hex(client.in.data(), kGreetingSize));
    if (!good) {
      CloseClient(client, "bad-greeting");
      return;
    }
    client.greeted = true;
    client.enterDue = Clock::now() + std::chrono::milliseconds(m_options.enterTimeoutMs);
    client.in.erase(client.in.begin(), client.in.begin() + kGreetingSize);
  }
  const std::string who = "client=" + std::to_string(client.id);
  PieceOrigin origin = {static_cast<DWORD>(client.fd), static_cast<DWORD>(client.id)};
  ItemReaderEvents events;
  events.message = [&](const CByteBuffer& assembled) {
    HandleMessage(client, assembled);
    // Handling the message may have closed the client; false reports that its remaining items are
    // of no use.
    return client.fd >= 0;
  };
  events.bad = [&](const std::string& reason) { Log("bad " + who + " reason=" + reason); };
  // A stream that cannot be followed any more ends the connection.
  if (!TakeClientItems(client.in, client.requests, origin, events)) CloseClient(client, "bad-stream");
  if (client.fd >= 0) NotePieceState(client);
}

// A message that cannot be decoded is logged and dropped, and the connection stays. A script rule
// for the code takes the place of the handler, which then runs only if the rule has a kHandle
// action.
void CGameServer::HandleMessage(Client& client, const CByteBuffer& assembled) {
  NetRouting routing;
  NetMessage message;
  const std::string who = "client=" + std::to_string(client.id);
  if (!DecodeBody(assembled, routing, message, m_settings.connectionKey.data(), 128, 0, 0, kMaxPieceLimit)) {
    Log("undecodable " + who);
    return;
  }
  Log("msg " + who + " id=" + std::to_string(routing.requestId) + " need=" + std::to_string(routing.needReply) +
      " code=" + std::to_string(message.header.code) + " len=" + std::to_string(message.dataLength) +
      " data=" + LoggedData(message.data, static_cast<size_t>(message.dataLength)));
  auto rule = m_rules.find(message.header.code);
  // What the request makes the handlers tell others goes out after its reply.
  m_handling = true;
  // Lets SendMessage know which request a reply belongs to, whether it comes from a handler or
  // from a rule.
  m_handlingCode = message.header.code;
  if (rule != m_rules.end()) {
    RunActions(client, rule->second, routing, message);
  } else {
    std::optional<HandlerReply> reply = BuiltInReply(client, routing, message);
    if (reply) {
      ScriptAction action;
      action.kind = ScriptAction::kReply;
      action.code = reply->code;
      SendMessage(client, action, PIECE_REPLY, routing.requestId, reply->data);
    }
  }
  // The reply and the scripted actions work on copies, so the request's data can go now; nothing
  // may refer to it after this.
  FreeMessageData(&message);
  // Cleared before the notices are sent, so that one arising from them goes out directly and is
  // not taken for part of this request.
  m_handling = false;
  m_handlingCode = 0;
  SendPendingNotices();
}

void CGameServer::RunActions(Client& client, const std::vector<ScriptAction>& actions, const NetRouting& routing,
                             const NetMessage& request) {
  for (const ScriptAction& action : actions) {
    // An earlier action may have closed the client, for instance by filling its output beyond the
    // limit.
    if (client.fd < 0) return;
    std::vector<BYTE> data = action.data;
    if (action.dataSource == ScriptAction::kEcho && request.dataLength > 0)
      data.assign(request.data, request.data + request.dataLength);
    else if (action.dataSource == ScriptAction::kPattern)
      data = PatternBytes(action.patternSize);
    switch (action.kind) {
      case ScriptAction::kReply:
        // The shift makes a reply with another id than the request's: with idShift 1, request 7 is
        // answered as 8. The sum is signed so that a negative shift works too.
        SendMessage(client, action, PIECE_REPLY, static_cast<DWORD>(static_cast<LONG>(routing.requestId) + action.idShift), data);
        break;
      case ScriptAction::kNotify:
        SendMessage(client, action, PIECE_MESSAGE, ++client.notificationId, data);
        break;
      // These bytes skip BuildOutgoing and reach the stream exactly as the script gives them.
      case ScriptAction::kGarbage: {
        OutgoingWrite write;
        write.bytes = action.data;
        Schedule(client, {write}, action.delayMs);
        break;
      }
      // The close is queued like a write, so replies scheduled before it for the same or an
      // earlier time go out first.
      case ScriptAction::kClose: {
        OutgoingWrite write;
        write.closeAfter = true;
        write.resetAfter = action.reset;
        Schedule(client, {write}, action.delayMs);
        break;
      }
      case ScriptAction::kHandle: {
        // The built-in answer, bent by the action's delay and fault.
        std::optional<HandlerReply> reply = BuiltInReply(client, routing, request);
        if (!reply) break;
        // Only the code and data come from the handler; delay, gap, pieces and fault stay those of
        // the action.
        ScriptAction answer = action;
        answer.code = reply->code;
        SendMessage(client, answer, PIECE_REPLY, routing.requestId, reply->data);
        break;
      }
      case ScriptAction::kNoReply:
        break;
    }
  }
}

void CGameServer::SendMessage(Client& client, const ScriptAction& action, DWORD kind, DWORD requestId,
                              const std::vector<BYTE>& data) {
  // Only an EnterGame that was taken ends the enter time-out: a refused one (an empty or a
  // forged body) leaves the connection as unserved as before.
  if (kind == PIECE_REPLY && m_handlingCode == REQ_EnterGame && action.code == kReplyEntered) client.entered = true;
  OutgoingMessage message;
  message.kind = kind;
  message.requestId = requestId;
  message.code = action.code;
  message.data = data;
  message.fault = action.fault;
  message.gapMs = action.gapMs;
  message.pieceCount = action.pieceCount;
  Schedule(client, BuildOutgoing(message, m_settings.connectionKey.data(), client.sequence), action.delayMs);
}

// The writes' own delays add up. At time 0, a delay of 100 and writes with delays 0, 50 and 50
// fall due at 100, 150 and 200, and heldUntil becomes 200. A message scheduled at 120 without
// delay then waits until 200, so it cannot land between the pieces.
void CGameServer::Schedule(Client& client, std::vector<OutgoingWrite> writes, int delayMs) {
  auto due = std::max(Clock::now() + std::chrono::milliseconds(delayMs), client.heldUntil);
  for (OutgoingWrite& write : writes) {
    due += std::chrono::milliseconds(write.delayMs);
    // The serial keeps writes due at the same moment in the order they were scheduled.
    client.scheduled.emplace(std::make_pair(due, ++m_writeSerial), std::move(write));
  }
  // A single write holds nothing back: a reply delayed on its own may be overtaken by later
  // messages.
  if (writes.size() > 1) client.heldUntil = due;
  RunDue(client, Clock::now());
}

// Moves due writes to the output buffer without sending them. It stops at a close, so what was
// queued behind the close is never sent. It may close the client itself when the buffer has grown
// past its limit.
void CGameServer::RunDue(Client& client, Clock::time_point now) {
  while (!client.scheduled.empty() && client.scheduled.begin()->first.first <= now && !client.closeWhenFlushed) {
    OutgoingWrite& write = client.scheduled.begin()->second;
    client.out.insert(client.out.end(), write.bytes.begin(), write.bytes.end());
    if (write.closeAfter) {
      client.closeWhenFlushed = true;
      client.resetWhenClosed = write.resetAfter;
    }
    client.scheduled.erase(client.scheduled.begin());
  }
  if (client.out.size() > kMaxPendingOut) CloseClient(client, "not-reading");
}

void CGameServer::Flush(Client& client) {
  while (client.fd >= 0 && !client.out.empty()) {
    ssize_t sent = send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      client.out.erase(client.out.begin(), client.out.begin() + sent);
      continue;
    }
    // The socket takes no more for now; the rest stays in the buffer, and the next poll asks for
    // POLLOUT.
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    CloseClient(client, "send-error");
    return;
  }
  // Reached only with the output empty, so everything queued before a scripted close has been
  // handed to the socket.
  if (client.fd >= 0 && client.closeWhenFlushed) {
    if (client.resetWhenClosed) {
      const linger abort = {1, 0};  // no lingering: the close sends an RST
      setsockopt(client.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    CloseClient(client, client.resetWhenClosed ? "scripted-reset" : "scripted");
  }
}

void CGameServer::ReadControl(Control& control) {
  char chunk[4096];
  for (;;) {
    ssize_t got = recv(control.fd, chunk, sizeof chunk, 0);
    if (got > 0) {
      control.in.append(chunk, static_cast<size_t>(got));
      continue;
    }
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      close(control.fd);
      control.fd = -1;
      return;
    }
    break;
  }
  // Each complete line gets one answer line, in order; an unfinished line waits in the buffer for
  // its end.
  for (size_t newline; (newline = control.in.find('\n')) != std::string::npos;) {
    std::string line = control.in.substr(0, newline);
    control.in.erase(0, newline + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    control.out += Command(line) + "\n";
  }
  // What is left here has no newline, so only a single unfinished line can exceed the limit.
  if (control.in.size() > kMaxControlLine) {
    close(control.fd);
    control.fd = -1;
  }
}

// The answer starts with "ok" or "error" for the built-in verbs, and Start relies on that
// beginning. Verbs tested above the modules cannot be taken over by one, while "sync" and "quit"
// are offered to the modules first.
std::string CGameServer::Command(const std::string& line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.empty()) return "error empty";
  const std::string& verb = words[0];
  std::string error;
  if (verb == "on" || verb == "off") {
    char* end = nullptr;
    unsigned long code = words.size() >= 2 ? std::strtoul(words[1].c_str(), &end, 10) : 0;
    // The count is tested first because end stays null when there is no code to parse.
    if (words.size() < 2 || *end) return "error " + verb + " needs a code";
    if (verb == "off") {
      m_rules.erase(static_cast<DWORD>(code));
      return "ok";
    }
    std::vector<ScriptAction> actions;
    if (!ParseActions({words.begin() + 2, words.end()}, actions, &error)) return "error " + error;
    m_rules[static_cast<DWORD>(code)] = actions;
    return "ok";
  }
  if (verb == "notify" || verb == "garbage" || verb == "close") {
    std::vector<ScriptAction> actions;
    if (!ParseActions(words, actions, &error)) return "error " + error;
    int count = 0;
    for (auto& client : m_clients)
      if (client->fd >= 0 && client->greeted) {
        // No request stands behind these actions, so an empty one is passed, and an echo falls
        // back to the action's own data.
        RunActions(*client, actions, NetRouting{}, NetMessage{});
        ++count;
      }
    return "ok " + std::to_string(count);
  }
  if (verb == "pause-read" || verb == "resume-read") {
    m_readPaused = verb == "pause-read";
    // The clients' time-outs count only while they are read: they start again on resume.
    const Clock::time_point now = Clock::now();
    for (auto& client : m_clients) {
      client->enterDue = now + std::chrono::milliseconds(m_options.enterTimeoutMs);
      client->pieceDue = now + std::chrono::milliseconds(m_options.pieceTimeoutMs);
    }
    return "ok";
  }
  if (verb == "clients") {
    int count = 0;
    for (auto& client : m_clients) count += client->fd >= 0 && client->greeted;
    return "ok " + std::to_string(count);
  }
  if (verb == "echo-listen") {
    int port = 0;
    // Asked again, the command keeps the first listener and answers with the same port, read back
    // from the socket.
    if (m_echoFd < 0) m_echoFd = ListenOnLoopback(0, port);
    sockaddr_in address = {};
    socklen_t size = sizeof address;
    if (m_echoFd < 0 || getsockname(m_echoFd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return "error cannot listen";
    return "ok " + std::to_string(ntohs(address.sin_port));
  }
  if (verb == "room") {
    long room = 0, options = 0;
    char* end = nullptr;
    if (words.size() == 3 && words[2].rfind("options=", 0) == 0) {
      room = std::strtol(words[1].c_str(), &end, 10);
      if (*end == 0) {
        // The 8 skips "options=". Base 0 accepts hexadecimal and octal as well, so 0x10 and 16 are
        // the same word, while the room number is always decimal.
        options = std::strtol(words[2].c_str() + 8, &end, 0);
        if (*end == 0) {
          m_rooms.SetRoomOptions(static_cast<int>(room), static_cast<int>(options));
          return "ok";
        }
      }
    }
    return "error room needs ROOM options=WORD";
  }
  if (verb == "start-round") {
    char* end1 = nullptr;
    char* end2 = nullptr;
    const long room = words.size() == 3 ? std::strtol(words[1].c_str(), &end1, 10) : 0;
    const long tableNo = words.size() == 3 ? std::strtol(words[2].c_str(), &end2, 10) : 0;
    // With any other number of words the end pointers are null, so the count has to be tested
    // before them.
    if (words.size() != 3 || *end1 || *end2) return "error start-round needs ROOM TABLE";
    CServerTable* table = m_rooms.FindTable(static_cast<int>(room), static_cast<int>(tableNo));
    if (!table) return "error no such table";
    // Only 1 means that the round started; any other result is passed on as the number of the
    // error.
    const int started = table->StartRound();
    return started == 1 ? "ok" : "error " + std::to_string(started);
  }
  if (verb == "tables") return "ok " + m_rooms.Describe();
  for (auto& module : m_modules) {
    std::string answer;
    if (module->Command(words, answer)) return answer;
  }
  if (verb == "sync") return "ok";  // answered, as every command is, once the log is written
  if (verb == "quit") {
    // The loop tests this at the start of its next turn, so the "ok" is still sent in this one.
    m_quit = true;
    return "ok";
  }
  return "error unknown command " + verb;
}
