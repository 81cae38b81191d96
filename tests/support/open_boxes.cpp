#include "tests/support/open_boxes.h"

#include "resources/resource_ids.h"

namespace {

struct BoxSearch {
  DWORD processId;  // 0: any (the thread's own windows are enumerated)
  std::vector<OpenBox> boxes;
};

std::string ItemText(HWND window, int id) {
  char text[512] = {};
  ::GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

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
  search->boxes.push_back({hwnd, ItemText(hwnd, IDC_MSGBOX_TEXT), ItemText(hwnd, IDC_MSGBOX_SECONDS),
                           ItemText(hwnd, IDOK), ItemText(hwnd, IDCANCEL)});
  return TRUE;
}

// The system lists windows newest first.
std::vector<OpenBox> OldestFirst(std::vector<OpenBox> boxes) { return std::vector<OpenBox>(boxes.rbegin(), boxes.rend()); }

}  // namespace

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
