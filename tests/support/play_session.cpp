#include "tests/support/play_session.h"

#include "resources/resource_ids.h"
#include "rules/game_utils.h"
#include "tests/support/open_boxes.h"
#include "tests/support/screen_capture.h"
#include "tests/support/unix_process.h"

#include <commctrl.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct WindowSearch {
  std::vector<DWORD> pids;
  HWND best = nullptr;
  long bestArea = 0;
};

BOOL CALLBACK PickLargest(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<WindowSearch*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (std::find(search->pids.begin(), search->pids.end(), pid) == search->pids.end() || !IsWindowVisible(hwnd))
    return TRUE;
  RECT r;
  GetWindowRect(hwnd, &r);
  const long area = static_cast<long>(r.right - r.left) * (r.bottom - r.top);
  if (area > search->bestArea) {
    search->best = hwnd;
    search->bestArea = area;
  }
  return TRUE;
}

BOOL CALLBACK CountChild(HWND, LPARAM lParam) {
  ++reinterpret_cast<std::pair<DWORD, int>*>(lParam)->second;
  return TRUE;
}

BOOL CALLBACK CountWindow(HWND hwnd, LPARAM lParam) {
  auto* count = reinterpret_cast<std::pair<DWORD, int>*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != count->first) return TRUE;
  ++count->second;
  EnumChildWindows(hwnd, &CountChild, lParam);
  return TRUE;
}

// The score board's list: a report list beside the board's web view.
struct ScoreListSearch {
  DWORD pid;
  HWND found = nullptr;
};

BOOL CALLBACK FindScoreListIn(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<ScoreListSearch*>(lParam);
  char name[32] = "";
  GetClassNameA(hwnd, name, sizeof name);
  if (lstrcmpiA(name, "SysListView32") != 0 || !GetDlgItem(GetParent(hwnd), IDC_SCORE_WEB_PLACE)) return TRUE;
  search->found = hwnd;
  return FALSE;
}

BOOL CALLBACK FindScoreListOfTop(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<ScoreListSearch*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == search->pid) EnumChildWindows(hwnd, &FindScoreListIn, lParam);
  return search->found == nullptr;
}

}  // namespace

std::vector<std::string> ServerArgs(const TableScenario& s) {
  std::vector<std::string> args = {"--bots", s.bots.empty() ? "none" : s.bots,
                                   "--turn-seconds", std::to_string(s.turnSeconds),
                                   "--bid-seconds", std::to_string(s.bidSeconds),
                                   "--question-seconds", std::to_string(s.questionSeconds),
                                   "--auto-start", s.autoStart ? "1" : "0",
                                   "--rounds", std::to_string(s.rounds),
                                   "--bot-delay-ms", std::to_string(s.botDelayMs),
                                   "--lifetime", std::to_string(s.lifetimeSeconds)};
  if (s.seed >= 0) {
    args.push_back("--seed");
    args.push_back(std::to_string(s.seed));
  }
  args.insert(args.end(), s.extra.begin(), s.extra.end());
  return args;
}

std::vector<RoundResult> RoundResults(CStandInServer& server) {
  std::vector<RoundResult> results;
  for (const std::string& line : server.LogLinesStarting("game table=")) {
    if (line.find(" result round=") == std::string::npos) continue;
    RoundResult r;
    r.table = std::atoi(LogField(line, "table").c_str());
    r.round = std::atoi(LogField(line, "round").c_str());
    r.kind = std::atoi(LogField(line, "kind").c_str());
    r.banker = std::atoi(LogField(line, "banker").c_str());
    r.scores = LogField(line, "scores");
    r.points = LogField(line, "points");
    results.push_back(r);
  }
  return results;
}

const char* ResultKindName(int kind) {
  switch (kind) {
    case 256: return "single";
    case 512: return "double";
    case 2048: return "draw";
    case 4096: return "thrown";
    default: return "other";
  }
}

std::string ProgramBuildFolder() { return TRUD_PROGRAM_FOLDER "\\"; }

bool CopyFolder(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((from + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ok = CopyFolder(from + "\\" + name, to + "\\" + name);
    else ok = CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE) != 0;
  } while (ok && FindNextFileA(find, &found));
  FindClose(find);
  return ok;
}

CPlayClient::~CPlayClient() { Stop(); }

PlayerStanding StandingAtChair(int chair) { return {12 + 37 * chair, 9 + 21 * chair, 2 + chair}; }

const char* const kPlayLevelTitles[20] = {"新手", "入门", "学徒", "熟练", "好手", "高手", "能手", "强手", "老手", "名手",
                                          "专家", "大师", "宗师", "牌王", "牌圣", "牌仙", "传奇", "至尊", "王者", "无双"};

bool CPlayClient::Start(int serverPort, const ClientSeat& seat, std::string* error) {
  // The program's folder as an installation has it: the program, the shared settings, the skin
  // library and the skins. The card-picture library is the hall's.
  m_program = m_hall.Folder() + "client\\";
  CreateDirectoryA(m_program.c_str(), nullptr);
  const std::string build = ProgramBuildFolder();
  for (const char* file : {"trud.exe", "trudsys.ini", "vaZedu.dll"}) {
    if (!CopyFileA((build + file).c_str(), (m_program + file).c_str(), FALSE)) {
      if (error) *error = "cannot copy " + build + file;
      return false;
    }
  }
  if (!CopyFolder(build + "skins", m_program + "skins")) {
    if (error) *error = "cannot copy " + build + "skins";
    return false;
  }
  if (!seat.skin.empty()) {
    const std::string path = m_program + "skins\\" + seat.skin + "\\skin.ini";
    if (!Exists(path)) {
      if (error) *error = "no skin " + path;
      return false;
    }
    WritePrivateProfileStringA("SKIN", "Path", path.c_str(), IniPath().c_str());
  }
  if (!seat.webHome.empty()) {
    WritePrivateProfileStringA("Web", "WebHome", seat.webHome.c_str(), (m_program + "trudsys.ini").c_str());
  }
  // The room as the hall knows it: the server's bots by their ids and names, and the user, each
  // with a record a player of some standing would have.
  std::ofstream records(RecordsPath());
  records << "room titles=";
  for (const char* title : kPlayLevelTitles) records << title << "|";
  if (!seat.webHome.empty()) {
    std::string notices = seat.webHome;  // the client puts its own "/" before the notice's path
    while (!notices.empty() && notices.back() == '/') notices.pop_back();
    records << " notice=" << notices << " web=" << seat.webHome;
  }
  records << "\n";
  records << "table no=" << seat.table << "\n";
  // The level is the one the game's rules give the score, so that a round's result, which names
  // the level after it, goes on from the same figures.
  const auto standing = [](int chair) {
    const auto [wins, losses, draws] = StandingAtChair(chair);
    const int score = 3 * (wins - losses) + 40;
    const int level = LevelOf(score, 1);
    return " level=" + std::to_string(level) + " title=" + kPlayLevelTitles[level] + " score=" +
           std::to_string(score) + " silver=" + std::to_string(5000 + 2750 * chair) + " wins=" +
           std::to_string(wins) + " losses=" + std::to_string(losses) + " draws=" + std::to_string(draws);
  };
  for (size_t i = 0; i < seat.botSeats.size(); ++i) {
    const char c = seat.botSeats[i];
    if (c < '0' || c > '3') continue;
    const int chair = c - '0';
    if (!seat.watcher && chair == seat.chair) continue;
    records << "seat user=" << 90000 + 10 * seat.table + chair << " chair=" << chair << " name=bot" << chair
            << " nick=bot" << chair << standing(chair) << "\n";
  }
  for (const auto& [user, chair] : seat.players)
    records << "seat user=" << user << " chair=" << chair << " name=user" << user << " nick=user" << user
            << standing(chair) << "\n";
  records << (seat.watcher ? "watcher" : "seat") << " user=" << seat.user << " chair=" << seat.chair
          << " name=user" << seat.user << " nick=user" << seat.user << standing(seat.chair) << "\n";
  records.close();
  std::vector<std::string> args = {"--client", m_program + "trud.exe", "--port", std::to_string(serverPort),
                                   "--user", std::to_string(seat.user), "--table", std::to_string(seat.table),
                                   "--chair", std::to_string(seat.chair), "--watcher", seat.watcher ? "1" : "0",
                                   "--records", RecordsPath(), "--standings", StandingsPath(), "--exit-with-client",
                                   "--lifetime", std::to_string(seat.lifetimeSeconds)};
  // trud.exe finds the hall's folder (the card pictures, faces and portraits) through the
  // shared fenq.ini of the system folder, as an installed client does.
  char system[MAX_PATH] = "";
  GetSystemDirectoryA(system, sizeof system);
  args.push_back("--shared-ini-folder");
  args.push_back(system);
  if (!seat.proxy.empty()) {
    args.push_back("--proxy");
    args.push_back(seat.proxy);
  }
  args.insert(args.end(), seat.hallArgs.begin(), seat.hallArgs.end());
  m_hallStartedAt = GetTickCount();
  m_stopped = false;
  if (!m_hall.Start(args, error)) return false;
  if (!m_hall.WaitForLog("launch pid=", 1, 10000)) {
    if (error) *error = "the hall started no client";
    return false;
  }
  FindClients();
  return true;
}

bool CPlayClient::Known(DWORD pid) const {
  return std::any_of(m_processes.begin(), m_processes.end(), [pid](const Process& p) { return p.pid == pid; });
}

HANDLE CPlayClient::ProcessOf(DWORD pid) {
  for (const Process& p : m_processes)
    if (p.pid == pid) return p.handle;
  HANDLE handle = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (handle) m_processes.push_back({pid, handle});
  return handle;
}

void CPlayClient::FindClients() {
  // Once stopped, the ids in the hall's log may name other processes.
  if (m_stopped) return;
  // The launch, then each window a client announced.
  for (const std::string& line : m_hall.LogLines()) {
    std::string field;
    if (line.find(" launch pid=") != std::string::npos) field = HallLogField(line, "pid");
    else if (line.find(" recv msg=0x9105 ") != std::string::npos) field = HallLogField(line, "pid");
    if (!field.empty()) ProcessOf(static_cast<DWORD>(std::strtoul(field.c_str(), nullptr, 10)));
  }
  FindRelaunches();
}

// A client relaunches itself by starting its own program anew just before it ends; the new one
// tells the hall its window only once it has connected and checked its version, up to a
// request's time-out later. Until then it is known as the client program's process whose parent
// is a client of the run. The handles kept of those keep their ids from being reused.
void CPlayClient::FindRelaunches() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  std::vector<PROCESSENTRY32> processes;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    processes.push_back(entry);
  CloseHandle(snapshot);
  // A relaunched client may relaunch again: until a pass finds none.
  for (bool found = true; found;) {
    found = false;
    for (const PROCESSENTRY32& process : processes) {
      const char* name = std::strrchr(process.szExeFile, '\\');
      name = name ? name + 1 : process.szExeFile;
      if (lstrcmpiA(name, "trud.exe") != 0 || Known(process.th32ProcessID) || !Known(process.th32ParentProcessID))
        continue;
      if (ProcessOf(process.th32ProcessID)) found = true;
    }
  }
}

DWORD CPlayClient::Pid() {
  FindClients();
  return m_processes.empty() ? 0 : m_processes.back().pid;
}

int CPlayClient::ClientsSeen() {
  FindClients();
  return static_cast<int>(m_processes.size());
}

bool CPlayClient::Running() {
  FindClients();
  for (const Process& p : m_processes)
    if (WaitForSingleObject(p.handle, 0) == WAIT_TIMEOUT) return true;
  return false;
}

std::vector<DWORD> CPlayClient::ExitCodes() {
  FindClients();
  std::vector<DWORD> codes;
  for (const Process& p : m_processes) {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(p.handle, &code);
    codes.push_back(code);
  }
  return codes;
}

HWND CPlayClient::MainWindow() {
  const DWORD pid = Pid();
  return pid ? LargestClientWindow(pid) : nullptr;
}

HWND LargestClientWindow(DWORD pid) {
  WindowSearch search;
  search.pids.push_back(pid);
  EnumWindows(&PickLargest, reinterpret_cast<LPARAM>(&search));
  return search.best;
}

bool CPlayClient::WaitForWindow(int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (MainWindow()) return true;
    Sleep(50);
  }
  return false;
}

bool CPlayClient::Close(int timeoutMs) {
  if (m_hall.Command("close-game").rfind("ok", 0) != 0) return false;
  // A close during a round asks first: the user agrees to leave.
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    if (!Running()) return true;
    for (const OpenBox& box : OpenBoxesOf(Pid())) PostMessageA(box.window, WM_COMMAND, IDOK, 0);
    Sleep(50);
  }
  return false;
}

bool CPlayClient::WaitForExit(int timeoutMs) {
  // A client that restarts itself is running again before the old one has gone.
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    if (!Running()) return true;
    Sleep(50);
  }
  return false;
}

void CPlayClient::Stop() {
  // A client ended here may have started its relaunch on its way out: look again until a pass
  // ends none (a few passes at most, so that a process that won't end can't hold this here).
  for (int pass = 0; pass < 5; ++pass) {
    FindClients();
    bool ended = false;
    for (Process& p : m_processes) {
      if (WaitForSingleObject(p.handle, 0) != WAIT_TIMEOUT) continue;
      TerminateProcess(p.handle, 9);
      WaitForSingleObject(p.handle, 5000);
      ended = true;
    }
    if (!ended) break;
  }
  for (Process& p : m_processes) CloseHandle(p.handle);
  m_processes.clear();
  m_stopped = true;
  m_hall.Stop();
}

std::vector<std::string> CPlayClient::ClientLog() const {
  std::vector<std::string> lines;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((m_program + "*.log").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return lines;
  do {
    std::ifstream in(m_program + found.cFileName);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return lines;
}

ClientStats CPlayClient::Stats() {
  ClientStats stats;
  const DWORD pid = Pid();
  if (HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid)) {
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
      stats.workingSetKb = static_cast<unsigned long>(memory.WorkingSetSize / 1024);
      stats.pagefileKb = static_cast<unsigned long>(memory.PagefileUsage / 1024);
    }
    stats.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    stats.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    CloseHandle(process);
  }
  std::pair<DWORD, int> windows(pid, 0);
  EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&windows));
  stats.windows = windows.second;
  const int unixPid = UnixPidOf(ProgramPathTail(m_program, "trud.exe"));
  stats.rssKb = UnixMemoryKb(unixPid, "VmRSS");
  stats.anonKb = UnixMemoryKb(unixPid, "RssAnon");
  return stats;
}

int CPlayClient::ScoreBoardRounds() {
  ScoreListSearch search{Pid()};
  if (!search.pid) return -1;
  EnumWindows(&FindScoreListOfTop, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return -1;
  // Its columns are the name, the total, then one a round; neither message carries a pointer,
  // so both work across processes.
  DWORD_PTR header = 0, columns = 0;
  if (!SendMessageTimeoutA(search.found, LVM_GETHEADER, 0, 0, SMTO_ABORTIFHUNG, 2000, &header) || !header) return -1;
  if (!SendMessageTimeoutA(reinterpret_cast<HWND>(header), HDM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &columns))
    return -1;
  return static_cast<int>(columns) < 2 ? -1 : static_cast<int>(columns) - 2;
}

bool CPlayClient::WaitForScoreBoard(int round, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 100) {
    if (ScoreBoardRounds() >= round) return true;
    Sleep(100);
  }
  return false;
}

bool CPlayClient::SaveScreenshot(const std::string& path) {
  // A maximised frame reaches past the screen's edges, where there is nothing to read.
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT area = screen, frame;
  if (HWND window = MainWindow(); window && GetWindowRect(window, &frame)) IntersectRect(&area, &frame, &screen);
  return SavePng(CaptureScreen(area), path);
}

void CServerTimeline::Poll() {
  const std::vector<std::string> lines = m_server.LogLines();
  const DWORD now = GetTickCount() - m_start;
  for (size_t i = m_lines.size(); i < lines.size(); ++i) m_lines.push_back({now, lines[i]});
}

std::vector<size_t> CServerTimeline::Find(const std::string& prefix, const std::vector<std::string>& words) const {
  std::vector<size_t> found;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const std::string& text = m_lines[i].text;
    if (text.rfind(prefix, 0) != 0) continue;
    bool all = true;
    for (const std::string& word : words) all = all && text.find(word) != std::string::npos;
    if (all) found.push_back(i);
  }
  return found;
}

bool CServerTimeline::WaitFor(const std::string& prefix, const std::vector<std::string>& words, int timeoutMs) {
  const DWORD until = GetTickCount() + static_cast<DWORD>(timeoutMs);
  for (;;) {
    Poll();
    if (!Find(prefix, words).empty()) return true;
    if (static_cast<int>(until - GetTickCount()) <= 0) return false;
    Sleep(100);
  }
}

namespace {
struct ControlSearch {
  DWORD pid;
  int id;
  HWND found = nullptr;
};

BOOL CALLBACK FindControlIn(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<ControlSearch*>(lParam);
  if (GetDlgCtrlID(hwnd) == search->id && IsWindowVisible(hwnd)) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindControlOfTop(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<ControlSearch*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
  EnumChildWindows(hwnd, &FindControlIn, lParam);
  return search->found == nullptr;
}
}  // namespace

HWND FindClientControl(DWORD pid, int controlId) {
  ControlSearch search{pid, controlId};
  EnumWindows(&FindControlOfTop, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

namespace {
BOOL CALLBACK FindDialogOfTop(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<ControlSearch*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  char cls[16] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (pid != search->pid || std::string(cls) != "#32770" || !IsWindowVisible(hwnd)) return TRUE;
  if (search->id != 0 && !GetDlgItem(hwnd, search->id)) return TRUE;
  search->found = hwnd;
  return FALSE;
}
}  // namespace

HWND FindClientDialog(DWORD pid, int controlId) {
  ControlSearch search{pid, controlId};
  EnumWindows(&FindDialogOfTop, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string NativePath(const std::string& windowsPath) {
  std::string path = windowsPath.size() > 2 && windowsPath[1] == ':' ? windowsPath.substr(2) : windowsPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}
