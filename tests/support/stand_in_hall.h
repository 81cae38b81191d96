// Runs the stand-in hall for one test: its own process, its own folder (laid out as the hall's
// folder, with the shared fenq.ini in it), its own log, scripted through its control pipe. The
// hall ends when this object goes, or by itself when its lifetime runs out.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CStandInHall {
 public:
  CStandInHall();
  ~CStandInHall();
  CStandInHall(const CStandInHall&) = delete;
  CStandInHall& operator=(const CStandInHall&) = delete;

  // Extra words go to the hall as they are ("--client", path, "--port", "21310", ...).
  bool Start(const std::vector<std::string>& args, std::string* error = nullptr);
  void Stop();
  // One control line; the hall's answer ("ok ..." or "error ..."), "" when none came.
  std::string Command(const std::string& line);
  std::vector<std::string> LogLines();
  std::vector<std::string> LogLinesWith(const std::string& text);
  // Waits until `count` log lines contain `text`; false after timeoutMs.
  bool WaitForLog(const std::string& text, size_t count, int timeoutMs);
  // Waits for the hall process to end by itself.
  bool WaitForExit(int timeoutMs);

  // The folder laid out for this hall (ends with a backslash); the shared ini is in it too.
  const std::string& Folder() const { return m_folder; }
  HWND Window();

  static std::string ProgramPath();

 private:
  std::string m_folder;
  std::string m_pipe;
  HANDLE m_process = nullptr;
  HANDLE m_control = INVALID_HANDLE_VALUE;
};

// "k=v" fields of a hall log line; "" when missing.
std::string HallLogField(const std::string& line, const std::string& name);
