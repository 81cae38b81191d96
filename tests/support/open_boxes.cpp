#include "tests/support/open_boxes.h"

#include "resources/resource_ids.h"

namespace {

struct BoxSearch {
  DWORD processId;  // 0: any (the thread's own windows are enumerated)
  std::vector<OpenBox> boxes;
};

BOOL CALLBACK CollectBox(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<BoxSearch*>(lParam);
  if (search->processId) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid != search->processId) return TRUE;
  }
  char cls[16] = {};
  ::GetClassNameA(hwnd, cls, sizeof cls);
  if (std::string(cls) != "#32770" || !::IsWindowVisible(hwnd) || !::GetDlgItem(hwnd, IDC_MSGBOX_TEXT)) return TRUE;
  search->boxes.push_back({hwnd, DialogItemText(hwnd, IDC_MSGBOX_TEXT), DialogItemText(hwnd, IDC_MSGBOX_SECONDS),
                           DialogItemText(hwnd, IDOK), DialogItemText(hwnd, IDCANCEL)});
  return TRUE;
}

// The system lists windows newest first.
std::vector<OpenBox> OldestFirst(std::vector<OpenBox> boxes) { return std::vector<OpenBox>(boxes.rbegin(), boxes.rend()); }

}  // namespace

std::string DialogItemText(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  if (!item) return "";
  char text[512] = {};
  DWORD pid = 0;
  ::GetWindowThreadProcessId(item, &pid);
  if (pid == ::GetCurrentProcessId()) ::GetDlgItemTextA(dialog, id, text, sizeof text);
  else ::GetWindowTextA(item, text, sizeof text);  // another process's window: no message is sent
  return text;
}

std::vector<OpenBox> OpenBoxes() {
  BoxSearch search{0, {}};
  ::EnumThreadWindows(::GetCurrentThreadId(), &CollectBox, reinterpret_cast<LPARAM>(&search));
  return OldestFirst(search.boxes);
}

std::vector<OpenBox> OpenBoxesOf(DWORD processId) {
  BoxSearch search{processId, {}};
  ::EnumWindows(&CollectBox, reinterpret_cast<LPARAM>(&search));
  return OldestFirst(search.boxes);
}
