// The stand-in game hall: lays out the hall's folder and shared ini, owns the hall window,
// starts the client with a hand-over, answers the client's messages (0x9105 with the room
// snapshot, 0x9108 with the user's record, 0x910C with the query reply), records everything it
// receives in its log, and sends messages, payloads, forgeries and faults on cue from its
// script file or control pipe. Commands (one line each):
//   on 0x9105|0x9108|0x910C answer|ignore|hang MS|delay MS|second|garbage|short
//   send ID [to=game|dialog|HWND] [from=hall|second|0|HWND] [plain] [cut=N] [data=HEX] [user=N]
//           [table=N] [chair=N] [hallwnd=N] [token=N] [answer=TEXT]
//   record LINE          a record line (hall_records.h)
//   answer TEXT          the text of later query replies
//   destroy-window | post-game MSG [WPARAM [LPARAM]] | close-game | sleep MS | sync | quit
// The log has one line per event: start, launch, recv msg=..., recv copydata id=..., send
// copydata id=..., exit pid=..., command, stop.
#include "base/system_settings.h"
#include "framework/records/hall_payloads.h"
#include "rules/table_sizes.h"
#include "standins/hall/hall_options.h"
#include "standins/hall/hall_records.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_HALL_GAME_WINDOW = 0x9105;
// Only logged: OnMessage records it like other client messages and returns 0, whatever rule is set
// for it.
constexpr UINT WM_HALL_SERVER_EVENT = 0x9107;
constexpr UINT WM_HALL_SHOW_USER = 0x9108;
constexpr UINT WM_HALL_QUERY = 0x910C;
// Both pointers are std::string objects on the sender's stack, so this must be sent and not
// posted: the sender has to wait until the control window has filled in the answer.
constexpr UINT WM_RUN_COMMAND = WM_APP + 1;  // to the control window: wParam the line, lParam the answer
constexpr UINT WM_ANSWER_LATER = WM_APP + 2;  // to the control window: an answer that was delayed
// Bounds how long a client that has stopped handling messages can hold up the hall's single window
// thread.
constexpr DWORD kSendTimeoutMs = 5000;
constexpr char kWindowClass[] = "TrudStandInHall";

// Two lowercase digits per byte, high half first: 0xA5 gives 10 and 5, so "a5".
std::string Hex(const void* data, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    text += digits[p[i] >> 4];
    text += digits[p[i] & 15];
  }
  return text;
}

// Reads two digits per byte, so "0a5f" becomes 0x0A, 0x5F. An odd length is refused before out is
// touched; a bad pair further on returns false with the earlier bytes already in out, so callers
// must not use out after a failure. Empty text succeeds with no bytes.
bool ParseHex(const std::string& text, HallBytes& out) {
  if (text.size() % 2) return false;
  out.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = text.substr(i, 2);
    long v = std::strtol(pair.c_str(), &end, 16);
    if (*end) return false;
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return true;
}

std::string ProgramPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}
// Keeps the trailing slash, so callers can append a file name directly; a bare file name gives an
// empty string.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}
// Creates each level in turn, because CreateDirectoryA makes only the last one. The scan starts
// after the drive root: for "C:\a\b\" it creates "C:\a" at index 4 and "C:\a\b" at index 6, and
// the last call finds the folder there already. Results are ignored since existing folders are
// normal; only backslashes separate levels.
void MakeFolders(const std::string& path) {
  for (std::size_t at = 3; at <= path.size(); ++at)
    if (at == path.size() || path[at] == '\\') CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
}
// Copies the files of a folder tree (what the asset generators left beside the program).
void CopyTree(const std::string& from, const std::string& to) {
  // Both arguments must end in a backslash, as names are appended straight to them. The target
  // folder is made even if the source turns out not to exist.
  MakeFolders(to);
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((from + "*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    // Following these two entries would make the recursion go round in the same folder or climb
    // out of the tree.
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CopyTree(from + name + "\\", to + name + "\\");
    else CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

// How one client message is answered. The action is stored unchecked: OnMessage acts on ignore,
// hang and delay, Answer on the words that alter the sender or the payload, and any other word
// gives the normal answer and shows up as kind= in the log. ms counts only for hang and delay.
struct Rule {
  std::string action = "answer";
  int ms = 0;
};

// Owns the process handle: Watch puts it in the list and Run closes it after logging the exit
// code. While the handle is open Windows does not reuse the pid, so comparing pids is enough to
// spot a process already listed.
struct Watched {
  DWORD pid;
  HANDLE process;
};

// The hall itself. Its windows, records, rules and commands belong to the thread that calls Run;
// the pipe thread only passes lines to the control window and waits. That is why the members other
// than the log have no lock, and new code on another thread must go through the control window
// too.
class CStandInHall {
 public:
  int Run(const HallOptions& options);

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Log(const char* format, ...);
  bool LayOutFolder(std::string* error);
  bool Launch();
  LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnCopyData(HWND receiver, WPARAM wParam, const COPYDATASTRUCT* data);
  void Answer(UINT message, HWND to, LPARAM lParam);
  std::string Command(const std::string& line);
  std::string Send(const std::vector<std::string>& words);
  LRESULT SendCopyData(HWND to, HWND from, unsigned id, const HallBytes& payload, bool plain, const char* kind);
  HallBytes Encipher(const HallBytes& plain) const;
  void Watch(DWORD pid, HANDLE process);
  void RunScript();
  static DWORD WINAPI PipeThread(void* self);

  HallOptions m_options;
  SystemSettings m_settings;
  CHallRecords m_records;
  std::string m_folder;
  FILE* m_log = nullptr;
  std::mutex m_logLock;
  HWND m_window = nullptr;   // the hall window of the hand-over
  HWND m_second = nullptr;   // a second window of the hall's own, as a real hall may send from
  HWND m_control = nullptr;  // message-only: runs the commands, lives until the end
  HWND m_game = nullptr;     // the client's main window, from 0x9105
  // Sender of the latest 0x910C: the target of a postponed reply and of "send" with to=dialog.
  HWND m_queryWindow = nullptr;
  // The lParam of the latest 0x910C. A query reply carries it back, so a postponed or scripted
  // reply matches the last question unless token= says otherwise.
  DWORD m_lastToken = 0;
  std::string m_answer = "sign-ok";
  // Keyed by message number; a message without an entry gets a default Rule, which is a plain
  // answer.
  std::map<UINT, Rule> m_rules;
  std::vector<Watched> m_watched;
  bool m_quit = false;
  std::string m_quitReason;
};

CStandInHall* g_hall = nullptr;

// Formats into a fixed buffer, so a longer line is cut at 4095 characters. Before the log is
// opened and after it is closed, lines are dropped. Each line is flushed at once so that a test
// can follow the log while the hall runs.
void CStandInHall::Log(const char* format, ...) {
  char line[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::lock_guard<std::mutex> guard(m_logLock);
  if (!m_log) return;
  std::fprintf(m_log, "%lu %s\n", static_cast<unsigned long>(GetTickCount()), line);
  std::fflush(m_log);
}

// Prepares the files a client looks for and points the shared ini at the hall program. Uses
// m_options and logs its result, so Run calls it after opening the log. On failure it sets *error,
// and files already copied or written stay.
bool CStandInHall::LayOutFolder(std::string* error) {
  const std::string program = ProgramPath();
  const std::string own = FolderOf(program);
  m_folder = WithSlash(m_options.folder.empty() ? own : m_options.folder);
  MakeFolders(m_folder);
  // own is the leading part of program, so dropping that many characters leaves the file name:
  // "C:\t\hall.exe" with own "C:\t\" gives "hall.exe".
  std::string exe = m_folder + program.substr(own.size());
  if (m_folder != own) {
    // The shared ini names the hall program, so the folder gets its own copy; and what the
    // asset generators left beside the program comes along.
    CopyFileA(program.c_str(), exe.c_str(), FALSE);
    CopyFileA((own + "trudsys.ini").c_str(), (m_folder + "trudsys.ini").c_str(), FALSE);
    CopyFileA((own + "kvcardres.dll").c_str(), (m_folder + "kvcardres.dll").c_str(), FALSE);
    CopyTree(own + "Share\\", m_folder + "Share\\");
  }
  MakeFolders(m_folder + "Share\\Image\\portrait");
  MakeFolders(m_folder + "Share\\Image\\face");

  const std::string zazu = m_folder + "ZazuVude.ini";
  std::string need = "0", sock = "3", host, port = "1080";
  if (!m_options.proxy.empty()) {
    // The first and the last colon delimit the host. "5:proxyhost:1080" has them at 1 and 11,
    // which gives sock "5", a host of 11 - 1 - 1 = 9 characters and port "1080". With no colon, or
    // only one, a equals b or is npos and the option is refused.
    const std::size_t a = m_options.proxy.find(':'), b = m_options.proxy.rfind(':');
    if (a == std::string::npos || a == b) {
      *error = "--proxy wants SOCK:HOST:PORT";
      return false;
    }
    need = "1";
    sock = m_options.proxy.substr(0, a);
    host = m_options.proxy.substr(a + 1, b - a - 1);
    port = m_options.proxy.substr(b + 1);
  }
  // Written without a proxy as well, so that Need=0 and an empty host replace what an earlier run
  // left in the same folder.
  WritePrivateProfileStringA("PROXY", "Need", need.c_str(), zazu.c_str());
  WritePrivateProfileStringA("PROXY", "Sock", sock.c_str(), zazu.c_str());
  WritePrivateProfileStringA("PROXY", "Host", host.c_str(), zazu.c_str());
  WritePrivateProfileStringA("PROXY", "Port", port.c_str(), zazu.c_str());

  std::string shared = m_options.sharedIniFolder;
  // Without an override the ini goes into the system folder, where a process lacking the rights
  // cannot write; the failed write below then ends the run with reason=folder.
  if (shared.empty()) {
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, sizeof system);
    shared = system;
  }
  const std::string fenq = WithSlash(shared) + "fenq.ini";
  if (!WritePrivateProfileStringA("SYSTEM", "ExePath", exe.c_str(), fenq.c_str())) {
    *error = "cannot write " + fenq;
    return false;
  }
  Log("folder path=%s fenq=%s exe=%s", m_folder.c_str(), fenq.c_str(), exe.c_str());
  return true;
}

// Starts the client, or does nothing and succeeds when none is named, so that the hall can serve a
// client started some other way. The hand-over contains the handle of m_window, so the windows
// must exist first.
bool CStandInHall::Launch() {
  if (m_options.client.empty()) return true;
  std::string commandLine = BuildHandOver(m_options, reinterpret_cast<long long>(m_window));
  // CreateProcess takes a writable command line, hence the copy with its own terminator. The
  // program is named separately in the first argument, so the line holds just the hand-over text.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process = {};
  const std::string folder = FolderOf(m_options.client);
  if (!CreateProcessA(m_options.client.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    Log("launch-failed client=%s error=%lu", m_options.client.c_str(), GetLastError());
    return false;
  }
  // Only the thread handle is closed here; the process handle passes to Watch.
  CloseHandle(process.hThread);
  Log("launch pid=%lu commandline=%s", process.dwProcessId, commandLine.c_str());
  Watch(process.dwProcessId, process.hProcess);
  return true;
}

// Takes ownership of a handle passed in. The launched client is listed by Launch and comes here
// again with its 0x9105; the pid check keeps it from being waited on twice and closes a duplicate
// handle. With a null handle the process is opened by pid, and if that fails it is simply not
// watched.
void CStandInHall::Watch(DWORD pid, HANDLE process) {
  for (const Watched& w : m_watched)
    if (w.pid == pid) {
      if (process) CloseHandle(process);
      return;
    }
  // SYNCHRONIZE is what the wait in Run needs, the query right is for GetExitCodeProcess.
  if (!process) process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (process) m_watched.push_back({pid, process});
}

HallBytes CStandInHall::Encipher(const HallBytes& plain) const {
  return EncipherHallData(plain.data(), plain.size(), m_settings.hallKey);
}

// The one way out for payloads, whether from Answer or from Send. Enciphers unless plain is set,
// and logs both lengths because they may differ. The return value is nonzero when the receiver
// handled the message within the timeout; what its handler returned goes into result and is not
// looked at.
LRESULT CStandInHall::SendCopyData(HWND to, HWND from, unsigned id, const HallBytes& payload, bool plain,
                                   const char* kind) {
  HallBytes bytes = plain ? payload : Encipher(payload);
  COPYDATASTRUCT data = {id, static_cast<DWORD>(bytes.size()), bytes.empty() ? nullptr : bytes.data()};
  DWORD_PTR result = 0;
  // WM_COPYDATA has to be sent, as the data is valid only during the call. SMTO_NORMAL lets this
  // thread take messages sent to it while it waits, so a client that asks something from inside
  // its handler does not lock up with the hall. OnMessage can therefore be re-entered here.
  LRESULT sent = SendMessageTimeoutA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data),
                                     SMTO_NORMAL, kSendTimeoutMs, &result);
  Log("send copydata id=%u len=%u plainlen=%u to=%lu from=%s kind=%s sent=%d", id, static_cast<unsigned>(bytes.size()),
      static_cast<unsigned>(payload.size()), static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(to)),
      from == m_second ? "second" : from == m_window ? "hall" : from ? "other" : "none", kind, sent != 0);
  return sent;
}

// Builds and sends the reply to one message. It reads the rule again instead of getting it from
// OnMessage, so a rule changed during a delay decides what the late answer looks like. Faults are
// put into the plain payload and enciphered afterwards, so the client deciphers them as usual and
// meets the fault in the content.
void CStandInHall::Answer(UINT message, HWND to, LPARAM lParam) {
  const Rule rule = m_rules.count(message) ? m_rules[message] : Rule();
  // The server's figures after its rounds, as the platform's records would hold them.
  if (!m_options.standingsPath.empty()) m_records.ApplyStandings(m_options.standingsPath);
  HWND from = rule.action == "second" ? m_second : m_window;
  if (message == WM_HALL_GAME_WINDOW) {
    HallBytes snapshot = m_records.Snapshot();
    // Cuts the snapshot 100 bytes past its first kRoomSize bytes.
    if (rule.action == "short") snapshot.resize(CHallRecords::kRoomSize + 100);
    if (rule.action == "garbage") snapshot.assign(333, 0xA5);
    SendCopyData(to, from, 1, snapshot, false, rule.action.c_str());
  } else if (message == WM_HALL_SHOW_USER) {
    HallBytes record = m_records.User(static_cast<int>(lParam));
    if (record.empty()) {
      Log("answer 0x9108 user=%ld unknown: none sent", static_cast<long>(lParam));
      return;
    }
    if (rule.action == "short") record.resize(100);
    SendCopyData(to, from, 7, record, false, rule.action.c_str());
  } else if (message == WM_HALL_QUERY) {
    const int user = m_options.user + (rule.action == "wrong-user" ? 1 : 0);
    // For example, token 100 goes back as 116 under bad-token; wrong-user likewise names the next
    // user number.
    const auto token = static_cast<std::uint32_t>(lParam) + (rule.action == "bad-token" ? 16u : 0u);
    SendCopyData(to, from, 14, QueryReplyBytes(user, m_answer, token), false, rule.action.c_str());
  }
}

LRESULT CALLBACK CStandInHall::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Nothing may unwind through the system's code.
  try {
    // Null until main sets it, so main must do that before Run creates the windows.
    if (g_hall) return g_hall->OnMessage(hwnd, message, wParam, lParam);
  } catch (const std::exception& e) {
    g_hall->Log("exception in message 0x%04X: %s", message, e.what());
    return 0;
  } catch (...) {
    g_hall->Log("exception in message 0x%04X", message);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Handles the three windows by role: the control window runs commands and postponed answers, the
// hall window logs and answers, and the second window only logs. Messages that arrive while
// CreateWindowExA is still running fall to the default handling, since the member is not assigned
// yet.
LRESULT CStandInHall::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == m_control) {
    if (message == WM_RUN_COMMAND) {
      *reinterpret_cast<std::string*>(lParam) = Command(*reinterpret_cast<const std::string*>(wParam));
      return 0;
    }
    if (message == WM_ANSWER_LATER || message == WM_TIMER) {
      // wParam (or the timer id) is the message; the target was kept with it.
      UINT answered = message == WM_TIMER ? static_cast<UINT>(wParam) : static_cast<UINT>(wParam);
      // Windows timers repeat, so without this the answer would be sent again every ms
      // milliseconds.
      if (message == WM_TIMER) KillTimer(hwnd, wParam);
      Answer(answered, answered == WM_HALL_QUERY ? m_queryWindow : m_game,
             answered == WM_HALL_QUERY ? static_cast<LPARAM>(m_lastToken) : 0);
      return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  const char* who = hwnd == m_second ? "second" : "hall";
  if (message == WM_COPYDATA) {
    OnCopyData(hwnd, wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return TRUE;
  }
  // From WM_USER up to 0xBFFF lie the private message numbers; system messages lie below and
  // registered ones start at 0xC000. Logging the whole range shows a test what else the client
  // sends.
  if (message == WM_HALL_GAME_WINDOW || message == WM_HALL_SERVER_EVENT || message == WM_HALL_SHOW_USER ||
      message == WM_HALL_QUERY || (message >= WM_USER && message < 0xC000)) {
    // Stays 0 when wParam is not a window handle, in which case nothing is watched.
    DWORD pid = 0;
    GetWindowThreadProcessId(reinterpret_cast<HWND>(wParam), &pid);
    Log("recv msg=0x%04X wparam=%lu lparam=%ld pid=%lu window=%s", message, static_cast<unsigned long>(wParam),
        static_cast<long>(lParam), pid, who);
    // What reaches the second window is recorded but changes no state and gets no answer.
    if (hwnd != m_window) return 0;
    const Rule rule = m_rules.count(message) ? m_rules[message] : Rule();
    if (message == WM_HALL_GAME_WINDOW) {
      // Noted before the rule is looked at, so "send" and "post-game" have a target even when the
      // rule is ignore. A restarted client replaces the old window here.
      m_game = reinterpret_cast<HWND>(wParam);
      if (pid) Watch(pid, nullptr);
    }
    if (message == WM_HALL_QUERY) {
      m_queryWindow = reinterpret_cast<HWND>(wParam);
      m_lastToken = static_cast<DWORD>(lParam);
    }
    if (message != WM_HALL_GAME_WINDOW && message != WM_HALL_SHOW_USER && message != WM_HALL_QUERY) return 0;
    if (rule.action == "ignore") return 0;
    // Blocks the hall's only window thread while the client's send is waiting, so commands and
    // other messages stand still too. The answer follows once the send has returned.
    if (rule.action == "hang") Sleep(static_cast<DWORD>(rule.ms));
    if (rule.action == "delay" || rule.action == "hang" || message == WM_HALL_GAME_WINDOW) {
      // Answered from the control window, after the client's send has returned.
      if (rule.action == "delay") SetTimer(m_control, message, static_cast<UINT>(rule.ms), nullptr);
      else PostMessageA(m_control, WM_ANSWER_LATER, message, 0);
      return 1;
    }
    // 0x9108 and 0x910C are answered here, inside the client's own send: the reply reaches the
    // client before its call returns.
    Answer(message, reinterpret_cast<HWND>(wParam), lParam);
    return 1;
  }
  if (message == WM_DESTROY && hwnd == m_window) {
    Log("window destroyed");
    // The control window lives on, so commands still work. Sends from "hall" then carry a null
    // sender and are logged as from=none.
    m_window = nullptr;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CStandInHall::OnCopyData(HWND receiver, WPARAM wParam, const COPYDATASTRUCT* data) {
  const char* who = receiver == m_second ? "second" : "hall";
  if (!data) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data->lpData);
  std::string line = "recv copydata id=" + std::to_string(data->dwData) + " len=" + std::to_string(data->cbData) +
                     " wparam=" + std::to_string(static_cast<unsigned long>(wParam)) + " window=" + who;
  // 188 bytes are 47 words of 4 bytes. The first nine are printed and the other 38 only counted
  // when not zero, which keeps the line short but still shows unexpected content.
  if ((data->dwData == 2 || data->dwData == 5) && data->cbData == 188 && bytes) {
    std::int32_t words[47];
    // Copied because nothing guarantees that the received buffer is aligned for 32-bit reads.
    std::memcpy(words, bytes, sizeof words);
    line += " words=";
    for (int i = 0; i < 9; ++i) line += (i ? "," : "") + std::to_string(words[i]);
    int nonZero = 0;
    for (int i = 9; i < 47; ++i) nonZero += words[i] != 0;
    line += " nonzero-rest=" + std::to_string(nonZero);
  } else if (bytes && data->cbData > 0) {
    // At most 512 bytes, that is 1024 digits, which fits the line buffer of Log; len= still gives
    // the full size.
    line += " data=" + Hex(bytes, data->cbData < 512 ? data->cbData : 512);
  }
  Log("%s", line.c_str());
}

// Carries out the "send" command: picks sender and target, builds a payload from data= or from the
// id, cuts it if asked and hands it to SendCopyData. Anything the line does not set comes from the
// options, the records or the latest query. An id not listed below and without data= goes out with
// an empty payload.
std::string CStandInHall::Send(const std::vector<std::string>& words) {
  long long id = 0;
  if (words.size() < 2 || !HallNumber(words[1], id)) return "error send wants an id";
  const std::string fromWord = HallWord(words, "from", "hall");
  HWND from = fromWord == "second" ? m_second : m_window;
  if (fromWord != "second" && fromWord != "hall") {
    long long h = 0;
    if (!HallNumber(fromWord, h)) return "error bad from=";
    from = reinterpret_cast<HWND>(static_cast<INT_PTR>(h));
  }
  const std::string toWord = HallWord(words, "to", id == 14 ? "dialog" : "game");
  // Null until the client has sent 0x9105 or 0x910C, which the check further down reports as an
  // error.
  HWND to = toWord == "dialog" ? m_queryWindow : m_game;
  if (toWord != "dialog" && toWord != "game") {
    long long h = 0;
    if (!HallNumber(toWord, h)) return "error bad to=";
    to = reinterpret_cast<HWND>(static_cast<INT_PTR>(h));
  }
  if (!to) return "error no window to send to yet";
  auto number = [&](const char* key, long long fallback) {
    long long v = fallback;
    HallNumber(HallWord(words, key, std::to_string(fallback)), v);
    return v;
  };
  HallBytes payload;
  const std::string data = HallWord(words, "data");
  // Explicit bytes win over the payload the id would give, so any id can carry any content.
  if (!data.empty()) {
    if (!ParseHex(data, payload)) return "error bad data=";
  } else if (id == 1) {
    payload = m_records.Snapshot();
  } else if (id == 4 || id == 7) {
    const int user = static_cast<int>(number("user", m_options.user));
    payload = m_records.User(user);
    if (payload.empty()) {
      // A user the records do not know gets a record from a temporary set, as a watcher at the
      // hall's table. The real records stay unchanged, so later snapshots do not show this user.
      CHallRecords extra;
      extra.Apply("watcher user=" + std::to_string(user) + " chair=" + std::to_string(number("chair", 0)) +
                      " table=" + std::to_string(m_records.TableNo()),
                  nullptr);
      payload = extra.User(user);
    }
  } else if (id == 6) {
    payload = PlayerQuitBytes(PlayerQuitInfo{
        static_cast<std::int32_t>(number("hallwnd", reinterpret_cast<long long>(m_window))),
        static_cast<std::int32_t>(number("user", m_options.user + 1)),
        static_cast<std::int32_t>(number("table", m_records.TableNo())),
        static_cast<std::int32_t>(number("chair", (m_options.chair + 1) % kTableChairs))});
  } else if (id == 13) {
    // Five characters without a terminating zero.
    payload.assign({'f', 'r', 'a', 'm', 'e'});
  } else if (id == 14) {
    const auto user = static_cast<std::int32_t>(number("user", m_options.user));
    const auto token = static_cast<std::uint32_t>(number("token", m_lastToken));
    payload = QueryReplyBytes(user, HallWord(words, "answer", m_answer), token);
  }
  const long long cut = number("cut", -1);
  // Cuts before enciphering. cut=0 leaves an empty payload, while a cut at or beyond the size
  // changes nothing.
  if (cut >= 0 && static_cast<std::size_t>(cut) < payload.size()) payload.resize(static_cast<std::size_t>(cut));
  bool plain = false;
  for (const std::string& w : words) plain |= w == "plain";
  LRESULT sent = SendCopyData(to, from, static_cast<unsigned>(id), payload, plain, "command");
  return sent ? "ok" : "error not delivered";
}

// Runs one line on the window thread, called by RunScript or by way of WM_RUN_COMMAND. The answer
// starts with "ok" or "error". Blank lines and # comments succeed without a log entry.
std::string CStandInHall::Command(const std::string& line) {
  std::vector<std::string> words = HallWords(line);
  if (words.empty() || words[0][0] == '#') return "ok";
  const std::string& verb = words[0];
  Log("command %s", line.c_str());
  if (verb == "sync") return "ok";
  if (verb == "quit") {
    m_quit = true;
    m_quitReason = "command";
    // An empty message that wakes the wait in Run, so that m_quit is noticed at once.
    PostMessageA(m_control, WM_NULL, 0, 0);
    return "ok";
  }
  if (verb == "on" && words.size() >= 3) {
    long long message = 0;
    if (!HallNumber(words[1], message)) return "error bad message";
    Rule rule;
    rule.action = words[2];
    if (words.size() >= 4) rule.ms = std::atoi(words[3].c_str());
    // Replaces the whole earlier rule. "on 0x9108 delay 1500" stores action delay with ms 1500;
    // without a fourth word ms is 0.
    m_rules[static_cast<UINT>(message)] = rule;
    return "ok";
  }
  if (verb == "send") return Send(words);
  if (verb == "record") {
    std::string error;
    return m_records.Apply(line.substr(line.find("record") + 6), &error) ? "ok" : "error " + error;
  }
  if (verb == "answer") {
    // Takes the rest of the line from the first word on, so spaces inside the text survive. The
    // search starts at 6, the length of "answer", so that the verb itself is not found. Without a
    // text the replies become empty.
    m_answer = words.size() >= 2 ? line.substr(line.find(words[1], 6)) : "";
    return "ok";
  }
  if (verb == "destroy-window") {
    // DestroyWindow works only on the thread that created the window, one reason why commands run
    // there.
    if (m_window) DestroyWindow(m_window);
    return "ok";
  }
  if (verb == "post-game" || verb == "close-game") {
    // WM_CLOSE is the default message, so close-game shares the code of post-game.
    long long message = WM_CLOSE, wParam = 0, lParam = 0;
    if (verb == "post-game" && (words.size() < 2 || !HallNumber(words[1], message))) return "error bad message";
    if (words.size() >= 3) HallNumber(words[2], wParam);
    if (words.size() >= 4) HallNumber(words[3], lParam);
    if (!m_game) return "error no game window yet";
    return PostMessageA(m_game, static_cast<UINT>(message), static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam))
               ? "ok"
               : "error post failed";
  }
  if (verb == "sleep" && words.size() >= 2) {
    // Holds up the window thread: the client gets no answers until it is over.
    Sleep(static_cast<DWORD>(std::atoi(words[1].c_str())));
    return "ok";
  }
  if (verb == "status") {
    return "ok window=" + std::to_string(reinterpret_cast<UINT_PTR>(m_window)) +
           " game=" + std::to_string(reinterpret_cast<UINT_PTR>(m_game)) +
           " second=" + std::to_string(reinterpret_cast<UINT_PTR>(m_second)) +
           " clients=" + std::to_string(m_watched.size());
  }
  return "error unknown command " + verb;
}

// Serves one pipe client at a time and sets the pipe up anew after each. Run starts it once the
// control window exists and does not wait for it; it ends with the process. A line sent while the
// script or the launch is still running waits until Run handles messages.
DWORD WINAPI CStandInHall::PipeThread(void* self) {
  auto* hall = static_cast<CStandInHall*>(self);
  const std::string name = "\\\\.\\pipe\\" + hall->m_options.pipeName;
  for (;;) {
    HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1,
                                   4096, 4096, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) return 1;
    // ERROR_PIPE_CONNECTED means the client connected between the two calls, which is as good as a
    // success.
    if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
      std::string pending;
      char chunk[512];
      DWORD got = 0;
      while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        pending.append(chunk, got);
        // A byte pipe does not keep lines together: "sy" followed by "nc\nquit\n" must give the
        // two commands "sync" and "quit". The unfinished rest stays in pending for the next read,
        // and is dropped if the client leaves.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
          std::string line = pending.substr(0, end);
          pending.erase(0, end + 1);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          // Stays as the answer if the control window can no longer take the message.
          std::string answer = "error hall is ending";
          SendMessageA(hall->m_control, WM_RUN_COMMAND, reinterpret_cast<WPARAM>(&line),
                       reinterpret_cast<LPARAM>(&answer));
          answer += "\n";
          DWORD written = 0;
          WriteFile(pipe, answer.data(), static_cast<DWORD>(answer.size()), &written, nullptr);
        }
      }
    }
    DisconnectNamedPipe(pipe);
    CloseHandle(pipe);
  }
}

// Runs the whole script before Launch, so its rules and records are in place when the client's
// first message comes. A failed line is logged and the next one still runs.
void CStandInHall::RunScript() {
  if (m_options.scriptPath.empty()) return;
  std::ifstream in(m_options.scriptPath, std::ios::binary);
  if (!in) {
    Log("script unreadable path=%s", m_options.scriptPath.c_str());
    return;
  }
  for (std::string line; std::getline(in, line);) {
    // The file is opened in binary mode, so the carriage return of Windows line ends has to be
    // removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string answer = Command(line);
    if (answer != "ok") Log("script line failed: %s (%s)", line.c_str(), answer.c_str());
  }
}

// Sets everything up, then handles messages and client exits until a quit command, the lifetime or
// the end of the clients. Returns 0 after a normal stop, 2 when the setup fails and 3 when the
// client cannot be started. The log comes first so that the later failures are recorded, and the
// settings come before any send because they hold the key.
int CStandInHall::Run(const HallOptions& options) {
  m_options = options;
  const std::string own = FolderOf(ProgramPath());
  const std::string folder = WithSlash(options.folder.empty() ? own : options.folder);
  MakeFolders(folder);
  const std::string logPath = options.logPath.empty() ? folder + "hall.log" : options.logPath;
  m_log = std::fopen(logPath.c_str(), "a");
  Log("start pid=%lu", GetCurrentProcessId());

  std::string error;
  const std::string settings = options.settingsPath.empty() ? own + kSystemSettingsFile : options.settingsPath;
  if (!LoadSystemSettings(settings, m_settings, &error)) {
    Log("stop reason=settings %s", error.c_str());
    return 2;
  }
  // The option's table number goes in before the records file, and the user's place is read back
  // from TableNo afterwards, so that it follows whatever table the records end up with.
  m_records.Apply("table no=" + std::to_string(options.table), nullptr);
  m_records.SetRoomWords(options.options1, options.options2, options.field15);
  if (!options.recordsPath.empty() && !m_records.Load(options.recordsPath, &error)) {
    Log("stop reason=records %s", error.c_str());
    return 2;
  }
  m_records.EnsureUser(options.user, m_records.TableNo(), options.chair, options.watcher);
  if (!LayOutFolder(&error)) {
    Log("stop reason=folder %s", error.c_str());
    return 2;
  }

  WNDCLASSA wc = {};
  wc.lpfnWndProc = &CStandInHall::WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
  m_window = CreateWindowExA(0, kWindowClass, "Stand-in hall", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr,
                             wc.hInstance, nullptr);
  m_second = CreateWindowExA(0, kWindowClass, "Stand-in hall, second window", WS_OVERLAPPED, 0, 0, 200, 100,
                             nullptr, nullptr, wc.hInstance, nullptr);
  m_control = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  if (!m_window || !m_second || !m_control) {
    Log("stop reason=windows error=%lu", GetLastError());
    return 2;
  }
  Log("windows hall=%lu second=%lu", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(m_window)),
      static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(m_second)));

  RunScript();
  // Started only now because the thread sends to m_control.
  if (!options.pipeName.empty()) {
    HANDLE thread = CreateThread(nullptr, 0, &CStandInHall::PipeThread, this, 0, nullptr);
    if (thread) CloseHandle(thread);
  }
  if (!Launch()) return 3;
  Log("ready");

  const DWORD end = GetTickCount() + static_cast<DWORD>(options.lifetimeSeconds) * 1000;
  bool hadClients = !m_watched.empty();
  while (!m_quit) {
    // Built anew on each pass, as Watch may have added a process while messages were handled. The
    // order matches m_watched, so the index from the wait fits both lists.
    std::vector<HANDLE> handles;
    for (const Watched& w : m_watched) handles.push_back(w.process);
    // The signed difference stays right when the tick count wraps: end 0x00000100 and now
    // 0xFFFFFF00 leave 0x200, or 512 ms. This holds for lifetimes below 2^31 ms, about 24 days.
    const auto left = static_cast<LONG>(end - GetTickCount());
    if (left <= 0) {
      m_quitReason = "lifetime";
      break;
    }
    DWORD woke = MsgWaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                                           static_cast<DWORD>(left), QS_ALLINPUT);
    if (woke < WAIT_OBJECT_0 + handles.size()) {
      // A copy, because the entry is erased below while its handle and pid are still needed.
      Watched done = m_watched[woke - WAIT_OBJECT_0];
      DWORD code = 0;
      GetExitCodeProcess(done.process, &code);
      Log("exit pid=%lu code=%lu", done.pid, code);
      CloseHandle(done.process);
      m_watched.erase(m_watched.begin() + (woke - WAIT_OBJECT_0));
      hadClients = true;
      if (options.exitWithClient && m_watched.empty()) {
        // A client that restarts itself shows up again with its new window: wait a moment.
        MSG msg;
        const DWORD grace = GetTickCount() + 5000;
        // Messages must be dispatched during the wait: the new client's 0x9105 reaches Watch that
        // way, and that ends the loop. After 5 seconds without one the hall stops.
        while (m_watched.empty() && static_cast<LONG>(grace - GetTickCount()) > 0) {
          MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
          while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        }
        if (m_watched.empty()) {
          m_quitReason = "clients-ended";
          break;
        }
      }
      continue;
    }
    MSG msg;
    // Empties the queue completely, since the wait above wakes for new input and not for messages
    // already seen there. PeekMessageA also lets messages sent from other threads run, among them
    // the pipe's commands.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) m_quit = true;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  (void)hadClients;
  Log("stop reason=%s", m_quitReason.empty() ? "quit" : m_quitReason.c_str());
  if (m_log) std::fclose(m_log);
  m_log = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Words in "trud_hall.args" beside the program come first: a hall that another program starts
  // without words (the client's "start the hall") still takes a test's options.
  std::vector<std::string> words = {argv[0]};
  std::ifstream defaults(FolderOf(ProgramPath()) + "trud_hall.args");
  // Words are split at white space with no quoting, so a value with spaces can only be given on
  // the command line. The command line follows after, and wins where both set the same option.
  for (std::string word; defaults >> word;) words.push_back(word);
  for (int i = 1; i < argc; ++i) words.push_back(argv[i]);
  std::vector<char*> all;
  // These pointers refer into words, which must not change from here on.
  for (std::string& word : words) all.push_back(word.data());
  HallOptions options;
  std::string error;
  if (!ParseHallOptions(static_cast<int>(all.size()), all.data(), options, &error)) {
    std::fprintf(stderr, "trud_hall: %s\n", error.c_str());
    return 1;
  }
  CStandInHall hall;
  g_hall = &hall;
  return hall.Run(options);
}
