// The stand-in game server: accepts clients on 127.0.0.1, checks their greeting, takes their
// items apart, answers requests from the rules a test gave and the built-in handlers, pushes
// notifications, and logs one line per message it received. One thread, one poll loop; a
// control channel (a second port, text lines) lets a test script it while it runs.
#pragma once

#include "base/system_settings.h"
#include "netlib/core/piece_assembly.h"
#include "standins/server/outgoing_message.h"
#include "standins/server/request_handlers.h"
#include "standins/server/room_tables.h"
#include "standins/server/server_module.h"
#include "standins/server/server_options.h"
#include "standins/server/server_script.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGameServer : public CServerOutbox {
 public:
  CGameServer(const ServerOptions& options, const SystemSettings& settings);
  ~CGameServer() override;
  CGameServer(const CGameServer&) = delete;
  CGameServer& operator=(const CGameServer&) = delete;

  // Listens, writes the info file and runs the script file. False with a reason.
  bool Start(std::string* error);
  // Serves until quit, a signal, the end of the control connection or the lifetime.
  void Run();
  int Port() const { return m_port; }
  int ControlPort() const { return m_controlPort; }
  RequestHandlerTable& Handlers() { return m_handlers; }
  CServerRooms& Rooms() { return m_rooms; }
  // A module's handlers join the table (a test's rule for a code still takes precedence).
  void AddModule(std::unique_ptr<CServerModule> module);

  // Sent after the reply of the request being handled (at once outside a request).
  bool Notify(int clientId, DWORD code, const std::vector<BYTE>& data) override;
  void Log(const std::string& line) override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Client {
    int id = 0;
    int fd = -1;
    bool greeted = false;
    Clock::time_point greetingDue;  // closed when it has not greeted by then
    bool entered = false;           // its EnterGame was taken: kept however quiet it is
    Clock::time_point enterDue;     // closed when it has greeted but not entered by then
    bool pieceOpen = false;         // an item or a message of pieces is unfinished
    Clock::time_point pieceDue;     // closed when that is still so by then
    std::vector<BYTE> in;
    CRequestAssembly requests;
    DWORD sequence = 0;        // last piece sequence number sent
    DWORD notificationId = 0;  // last request id of the server's own messages
    std::vector<BYTE> out;
    std::multimap<std::pair<Clock::time_point, std::uint64_t>, OutgoingWrite> scheduled;
    bool closeWhenFlushed = false;
    bool resetWhenClosed = false;  // the scripted close is a reset
    // A message written in parts holds the stream until its last part: nothing may go out
    // in between, or the client would read another message's bytes inside its item.
    Clock::time_point heldUntil{};
  };
  struct Control {
    int fd = -1;
    std::string in;
    std::string out;
  };

  void FlushLog();
  void SendPendingNotices();
  void AcceptClient();
  void AddClient(int fd);
  void AcceptControl();
  void ReadClient(Client& client);
  void TakeItems(Client& client);
  void HandleMessage(Client& client, const CByteBuffer& assembled);
  void RunActions(Client& client, const std::vector<ScriptAction>& actions, const NetRouting& routing,
                  const NetMessage& request);
  // The built-in handler's answer: the handler of the code, else "unsupported" when a reply is
  // wanted, else nothing.
  std::optional<HandlerReply> BuiltInReply(const Client& client, const NetRouting& routing, const NetMessage& request);
  void SendMessage(Client& client, const ScriptAction& action, DWORD kind, DWORD requestId,
                   const std::vector<BYTE>& data);
  void Schedule(Client& client, std::vector<OutgoingWrite> writes, int delayMs);
  void RunDue(Client& client, Clock::time_point now);
  void Flush(Client& client);
  void CloseClient(Client& client, const char* why);
  void ReadControl(Control& control);
  void AcceptEcho();
  void Echo(int& fd);
  std::string Command(const std::string& line);
  Clock::time_point NextDue() const;
  // Closes the connections that hold a client slot without being served: no greeting, no
  // EnterGame, or an unfinished piece, each within its time-out.
  void CloseSilentClients(Clock::time_point now);
  void NotePieceState(Client& client);
  std::string LoggedData(const BYTE* data, size_t length) const;

  ServerOptions m_options;
  SystemSettings m_settings;
  RequestHandlerTable m_handlers;
  CServerRooms m_rooms;
  std::vector<std::unique_ptr<CServerModule>> m_modules;
  struct PendingNotice {
    int clientId;
    DWORD code;
    std::vector<BYTE> data;
  };
  std::vector<PendingNotice> m_pendingNotices;  // notices of a request, sent after its reply
  bool m_handling = false;                       // a request is being handled
  DWORD m_handlingCode = 0;                      // the code of that request
  std::map<DWORD, std::vector<ScriptAction>> m_rules;
  int m_listenFd = -1;
  int m_controlFd = -1;
  int m_port = 0;
  int m_controlPort = 0;
  std::vector<std::unique_ptr<Client>> m_clients;
  std::vector<std::unique_ptr<Control>> m_controls;
  // A bare echo of raw bytes ("echo-listen"): the yardstick of the benchmarks.
  int m_echoFd = -1;
  std::vector<int> m_echoes;
  bool m_hadControl = false;
  bool m_readPaused = false;
  bool m_quit = false;
  int m_lastClientId = 0;
  std::uint64_t m_writeSerial = 0;
  std::FILE* m_log = nullptr;
  std::vector<char> m_logBuffer;  // outlives m_log: the destructor closes the log first
  Clock::time_point m_started;
};

// Set by SIGINT and SIGTERM; the loop ends at its next turn.
void RequestServerStop();
