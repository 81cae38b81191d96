/*
 * Checks that a window is visible and that neither it nor a window above it is disabled, and logs
 * commands whose control fails this.
 */
#include "ui/live_control.h"

#include <string>

#include "netlib/core/drop_log.h"

bool IsWindowLive(HWND window) {
  if (!window || !::IsWindow(window) || !::IsWindowVisible(window)) return false;
  // IsWindowVisible already looked at the windows above; enabled is each window's own.
  for (HWND w = window; w; w = (::GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? ::GetParent(w) : nullptr) {
    if (!::IsWindowEnabled(w)) return false;
  }
  return true;
}

bool IsControlCommandLive(const CWnd* parent, int id, const char* where) {
  // A missing parent or control gives a null handle, which IsWindowLive refuses like a hidden one.
  HWND control = parent && parent->m_hWnd ? ::GetDlgItem(parent->m_hWnd, id) : nullptr;
  if (IsWindowLive(control)) return true;
  LogDrop(std::string(where ? where : "a window") + ": command " + std::to_string(id) +
          " dropped: its control is hidden or disabled");
  return false;
}
