// Runs the stand-in game server for one test: its own process on a free port, its own log,
// scripted through its control channel. The server ends when this object goes (or, should the
// test die, when the control connection drops or its lifetime runs out).
#pragma once

#include <string>
#include <vector>

class CStandInServer {
 public:
  CStandInServer() = default;
  ~CStandInServer();
  CStandInServer(const CStandInServer&) = delete;
  CStandInServer& operator=(const CStandInServer&) = delete;

  // Extra command-line words go to the server as they are (e.g. "--version", "3.3").
  bool Start(const std::vector<std::string>& extraArgs = {}, std::string* error = nullptr);
  void Stop();
  int Port() const { return m_port; }
  // The server's own process id (a Linux one, also under Wine), from its info file.
  int ServerPid() const { return m_serverPid; }
  // The server's log file, as this program names it.
  std::string LogPath() const;
  // One control line; the server's answer ("ok ..." or "error ..."), "" when none came in 5 s.
  std::string Command(const std::string& line);
  // The server's log so far, one entry per line (asked through the control channel first, so
  // that the server has written all it logged before its answer).
  std::vector<std::string> LogLines();
  // The log lines that start with `prefix`.
  std::vector<std::string> LogLinesStarting(const std::string& prefix);
  // Waits until `count` log lines start with `prefix`; false after timeoutMs.
  bool WaitForLog(const std::string& prefix, size_t count, int timeoutMs);

  // The settings file the client and the server share, as this program names it.
  static std::string SettingsPath();

 private:
  std::string m_runDir;  // as the server names it
  int m_port = 0;
  int m_controlPort = 0;
  long long m_control = -1;  // the control socket
  int m_pid = 0;             // native builds only
  int m_serverPid = 0;
};

// "k=v" fields of a log line; "" when missing.
std::string LogField(const std::string& line, const std::string& name);

// The bytes= field of the server's "greeting ... ok" line when a client sent `greeting` as it
// should: [u32 21] and the 20 characters with their NUL, in lower-case hex.
std::string GreetingLogBytes(const std::string& greeting);
