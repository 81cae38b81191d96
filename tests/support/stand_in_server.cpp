/*
 * Starts a server program, from a Linux build directly or from a Win32 build through Wine, and
 * scripts it over a loopback TCP connection. Start makes a new run folder, waits for the server's
 * ports to appear in an info file there, and connects to the control port. Command uses that
 * connection, and the log methods rely on it to have the log brought up to date before they read
 * it. Paths are kept in the server's Linux form and translated only where this program opens them.
 */
#include "tests/support/stand_in_server.h"

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#if defined(_WIN32)
#include <winsock2.h>
#include <windows.h>
using SocketHandle = SOCKET;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves this declaration to the program; passing it to posix_spawn gives the server this
// process's environment.
extern char** environ;
using SocketHandle = int;
#endif

namespace {
// The server's paths are Linux paths; a Win32 program sees them through drive Z:.
std::string LocalPath(const std::string& serverPath) {
#if defined(_WIN32)
  // "/tmp/run" becomes "Z:\tmp\run".
  std::string path = "Z:" + serverPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
#else
  return serverPath;
#endif
}

int ProcessId() {
#if defined(_WIN32)
  return static_cast<int>(GetCurrentProcessId());
#else
  return static_cast<int>(getpid());
#endif
}

// A folder that already exists counts as made, since the parent of the run folders is shared
// between runs.
bool MakeFolder(const std::string& serverPath) {
#if defined(_WIN32)
  return CreateDirectoryA(LocalPath(serverPath).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
#else
  return mkdir(serverPath.c_str(), 0755) == 0 || errno == EEXIST;
#endif
}

// Sockets travel as long long, which holds both SOCKET and int and leaves -1 to mean no connection
// on either platform.
void CloseSocket(long long s) {
#if defined(_WIN32)
  closesocket(static_cast<SocketHandle>(s));
#else
  close(static_cast<SocketHandle>(s));
#endif
}

long long ConnectLoopback(int port) {
#if defined(_WIN32)
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
#endif
  SocketHandle s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<unsigned short>(port));
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    CloseSocket(static_cast<long long>(s));
    return -1;
  }
#if defined(_WIN32)
  // With a receive limit of five seconds, a silent server makes Command return an empty answer
  // instead of hanging. Windows takes the limit in milliseconds, the other branch as a timeval.
  DWORD timeout = 5000;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
#else
  timeval timeout = {5, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
#endif
  return static_cast<long long>(s);
}

// Returning false lets a caller give the reason and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}
}  // namespace

std::string CStandInServer::SettingsPath() { return LocalPath(TRUD_SETTINGS_FILE); }

bool CStandInServer::Start(const std::vector<std::string>& extraArgs, std::string* error) {
  // Process ids come round again (Wine's soon): the clock makes the folder this run's own, and
  // an info file left from an earlier run is removed so that its ports are never read.
  static int serial = 0;
  long long stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
  m_runDir = std::string(TRUD_SERVER_RUN_DIR) + "/" + std::to_string(ProcessId()) + "-" + std::to_string(++serial) +
             "-" + std::to_string(stamp);
  if (!MakeFolder(TRUD_SERVER_RUN_DIR) || !MakeFolder(m_runDir)) return Fail(error, "cannot make " + m_runDir);
  std::remove(LocalPath(m_runDir + "/info").c_str());
  // Port 0 fixes no number in advance; the ports in use are learned from the info file below.
  std::vector<std::string> args = {TRUD_SERVER_PROGRAM, "--settings", TRUD_SETTINGS_FILE, "--port", "0",
                                   "--info", m_runDir + "/info", "--log", m_runDir + "/server.log",
                                   "--lifetime", "240", "--verbose", "1"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
#if defined(_WIN32)
  // Wine starts a Linux program as its own process: no handle to wait on, so the server's end
  // comes from the control channel and its lifetime.
  std::string commandLine = LocalPath(args[0]);
  // Only the program's own path was translated, since this process has to find it. The arguments
  // stay Linux paths, because the server is the one that opens them.
  for (size_t i = 1; i < args.size(); ++i) commandLine += " \"" + args[i] + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back(0);
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return Fail(error, "cannot start " + commandLine);
  if (process.hThread) CloseHandle(process.hThread);
  if (process.hProcess) CloseHandle(process.hProcess);
#else
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
  // null entry after them ends the list.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return Fail(error, "cannot start " + args[0]);
  m_pid = pid;
#endif
  const std::string info = LocalPath(m_runDir + "/info");
  // A file that is not there yet simply gives no lines, so it is read again from the top, up to
  // 500 times 20 ms apart, about ten seconds.
  for (int i = 0; i < 500 && !m_port; ++i) {
    std::ifstream in(info);
    std::string line;
    while (std::getline(in, line)) {
      // The offsets are the lengths of the keys: in "port=4100" the number starts at index 5.
      if (line.rfind("port=", 0) == 0) m_port = std::atoi(line.c_str() + 5);
      if (line.rfind("control=", 0) == 0) m_controlPort = std::atoi(line.c_str() + 8);
      if (line.rfind("pid=", 0) == 0) m_serverPid = std::atoi(line.c_str() + 4);
    }
    if (!m_port) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!m_port || !m_controlPort) return Fail(error, "the server wrote no ports to " + info);
  // A busy machine can refuse the first try; the server is listening by now.
  for (int i = 0; i < 20 && (m_control = ConnectLoopback(m_controlPort)) < 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (m_control < 0) return Fail(error, "no control connection");
  return true;
}

void CStandInServer::Stop() {
  if (m_control >= 0) {
    Command("quit");
    CloseSocket(m_control);
    m_control = -1;
  }
#if !defined(_WIN32)
  if (m_pid > 0) {
    int status = 0;
    // Gives the server 250 * 20 ms, five seconds, to end by itself. waitpid returns 0 only while
    // the child still runs; once this loop has collected it, the call below returns -1 and the
    // kill is skipped.
    for (int i = 0; i < 250 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      // A killed child must still be collected, or it stays behind as a zombie.
      waitpid(m_pid, &status, 0);
    }
    m_pid = 0;
  }
#endif
}

CStandInServer::~CStandInServer() { Stop(); }

std::string CStandInServer::Command(const std::string& line) {
  if (m_control < 0) return "";
  std::string text = line + "\n";
  auto s = static_cast<SocketHandle>(m_control);
  if (send(s, text.data(), static_cast<int>(text.size()), 0) != static_cast<int>(text.size())) return "";
  std::string answer;
  char c;
  // Reading one byte at a time leaves whatever follows the newline for the next Command. A timeout
  // or closed connection ends the loop, and a half-received answer is dropped.
  while (recv(s, &c, 1, 0) == 1) {
    if (c == '\n') return answer;
    answer.push_back(c);
  }
  return "";
}

std::string CStandInServer::LogPath() const { return LocalPath(m_runDir + "/server.log"); }

std::vector<std::string> CStandInServer::LogLines() {
  // The server writes its log in batches; its answer comes only once it has written every
  // line so far.
  Command("sync");
  std::vector<std::string> lines;
  std::ifstream in(LocalPath(m_runDir + "/server.log"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> CStandInServer::LogLinesStarting(const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : LogLines())
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

bool CStandInServer::WaitForLog(const std::string& prefix, size_t count, int timeoutMs) {
  // The steady clock keeps the limit right when the system time is changed. Each pass syncs and
  // reads the whole log again, and the first comes before the time check, so a timeout of 0 still
  // looks once.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    if (LogLinesStarting(prefix).size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

std::string LogField(const std::string& line, const std::string& name) {
  // Splitting at blanks means a value cannot contain one; of repeated fields the first wins, so
  // "a=1 a=2" gives "1" for "a".
  std::istringstream words(line);
  for (std::string word; words >> word;)
    if (word.rfind(name + "=", 0) == 0) return word.substr(name.size() + 1);
  return "";
}

// Gives the hex text of 25 bytes: the number 21 in four bytes, low byte first, then the greeting
// padded with zeros or cut to 21 bytes. "AB" gives "15000000", "4142" and 38 zeros, 50 digits in
// all.
std::string GreetingLogBytes(const std::string& greeting) {
  // The explicit length keeps the three zero bytes, at which a plain C string would end.
  std::string bytes("\x15\0\0\0", 4);
  bytes += greeting;
  bytes.resize(4 + 21, '\0');
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  // The bytes are taken as unsigned because 0x80 and above could otherwise be negative and index
  // before the start of kHex.
  for (unsigned char b : bytes) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}
