/*
 * Runs a hall program as a child process and scripts it over a named pipe, one line out and one
 * line back. Start launches it and polls until the pipe opens; Command needs that handle, and
 * Window and Stop go through Command. The log methods read a file in the object's own folder, so
 * they work without the pipe. Waiting for an answer pumps this thread's messages, so its window
 * procedures can run inside Command.
 */
#include "tests/support/stand_in_hall.h"

#include <fstream>
#include <sstream>

namespace {
// The counter separates halls of one process, and the tick count separates runs that happen to get
// the same process id.
std::string UniqueName() {
  static int serial = 0;
  return std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) + "-" + std::to_string(GetTickCount());
}
// One command-line word as the C runtime reads it back: quotes inside are escaped, and the
// backslashes before a quote (or before the closing one) doubled.
std::string Quote(const std::string& word) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character decides their meaning. One backslash
    // before a quote becomes 2 * 1 + 1 = 3, then the quote; before a letter it stays one.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // A trailing run is doubled so that it cannot escape the closing quote. The hall's folder, which
  // ends with a backslash, depends on this.
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

// Messages sent to this thread's windows (the hall's answers) are handled while it waits.
void PumpSentMessages() {
  MSG msg;
  // PeekMessage also delivers messages sent from other threads, which never appear in the posted
  // queue.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
}  // namespace

std::string CStandInHall::ProgramPath() { return TRUD_HALL_PROGRAM; }

CStandInHall::CStandInHall() {
  const std::string runs = TRUD_HALL_RUN_DIR;
  CreateDirectoryA(runs.c_str(), nullptr);
  const std::string name = UniqueName();
  m_folder = runs + "\\" + name + "\\";
  CreateDirectoryA(m_folder.c_str(), nullptr);
  m_pipe = "trud-hall-" + name;
}

CStandInHall::~CStandInHall() { Stop(); }

bool CStandInHall::Start(const std::vector<std::string>& args, std::string* error) {
  std::string line = Quote(ProgramPath()) + " --folder " + Quote(m_folder) + " --shared-ini-folder " + Quote(m_folder) +
                     " --pipe " + m_pipe + " --log " + Quote(m_folder + "hall.log") + " --lifetime 120";
  for (const std::string& arg : args) line += " " + Quote(arg);
  // CreateProcess takes a non-const command line, so it gets a writable copy with its own
  // terminator.
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    if (error) *error = "cannot start " + line;
    return false;
  }
  CloseHandle(process.hThread);
  m_process = process.hProcess;
  const std::string pipe = "\\\\.\\pipe\\" + m_pipe;
  // The pipe appears some time after the process starts: up to 500 tries 20 ms apart, about ten
  // seconds. A process that has already ended stops the wait early.
  for (int i = 0; i < 500 && m_control == INVALID_HANDLE_VALUE; ++i) {
    m_control = CreateFileA(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (m_control != INVALID_HANDLE_VALUE) break;
    if (WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0) break;
    Sleep(20);
  }
  if (m_control == INVALID_HANDLE_VALUE) {
    if (error) *error = "no control pipe; hall log: " + [&] {
      std::string all;
      for (const std::string& l : LogLines()) all += l + " | ";
      return all;
    }();
    return false;
  }
  return true;
}

void CStandInHall::Stop() {
  if (m_control != INVALID_HANDLE_VALUE) {
    // The quit line needs the pipe, so it goes out before the handle is closed. Both handles are
    // reset afterwards, so the destructor can call Stop again after an explicit one.
    Command("quit");
    CloseHandle(m_control);
    m_control = INVALID_HANDLE_VALUE;
  }
  if (m_process) {
    if (WaitForSingleObject(m_process, 5000) != WAIT_OBJECT_0) TerminateProcess(m_process, 9);
    CloseHandle(m_process);
    m_process = nullptr;
  }
}

bool CStandInHall::WaitForExit(int timeoutMs) {
  return m_process && WaitForSingleObject(m_process, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

std::string CStandInHall::Command(const std::string& line) {
  if (m_control == INVALID_HANDLE_VALUE) return "";
  const std::string text = line + "\n";
  DWORD written = 0;
  if (!WriteFile(m_control, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) return "";
  // The hall may send to a window of this thread before it answers: keep pumping meanwhile.
  std::string answer;
  const DWORD end = GetTickCount() + 30000;
  // The signed difference survives the tick count's wrap: with end 0x10 and now 0xFFFFFFF0 it is
  // 0x20, so 32 ms remain.
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    DWORD available = 0;
    // ReadFile would block on an empty pipe and stop the message pump, so it is called only once
    // bytes are waiting.
    if (!PeekNamedPipe(m_control, nullptr, 0, nullptr, &available, nullptr)) return "";
    if (!available) {
      PumpSentMessages();
      // Wakes early for a message; pipe data does not wake it, hence the short 2 ms limit.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
      continue;
    }
    char c;
    DWORD got = 0;
    if (!ReadFile(m_control, &c, 1, &got, nullptr) || got != 1) return "";
    if (c == '\n') return answer;
    answer.push_back(c);
  }
  return "";
}

std::vector<std::string> CStandInHall::LogLines() {
  std::vector<std::string> lines;
  std::ifstream in(m_folder + "hall.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> CStandInHall::LogLinesWith(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : LogLines())
    if (line.find(text) != std::string::npos) lines.push_back(line);
  return lines;
}

bool CStandInHall::WaitForLog(const std::string& text, size_t count, int timeoutMs) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(timeoutMs);
  // The log is checked before the clock, so a timeout of 0 still looks once.
  do {
    if (LogLinesWith(text).size() >= count) return true;
    Sleep(10);
  } while (static_cast<LONG>(end - GetTickCount()) > 0);
  return false;
}

HWND CStandInHall::Window() {
  const std::string status = Command("status");
  // A missing answer or field reads as "0" and gives a null window, where stoul would throw on an
  // empty string.
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoul(HallLogField(status, "window").empty()
                                                                      ? "0"
                                                                      : HallLogField(status, "window"))));
}

std::string HallLogField(const std::string& line, const std::string& name) {
  std::istringstream words(line);
  // The match is tied to the start of the word: "port" finds "port=5" but not "report=5". A value
  // ends at the first blank.
  for (std::string word; words >> word;)
    if (word.rfind(name + "=", 0) == 0) return word.substr(name.size() + 1);
  return "";
}
