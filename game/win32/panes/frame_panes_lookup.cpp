/*
 * Walks the main window's child windows with a callback that stops at the first pane of the wanted
 * class, handing the result back through a Search on the caller's stack.
 */
#include "game/win32/panes/frame_panes_lookup.h"

namespace {

struct Search {
  const CRuntimeClass* paneClass;
  CWnd* found;
};

BOOL CALLBACK LookAtChild(HWND window, LPARAM word) {
  auto* search = reinterpret_cast<Search*>(word);
  // A window without a permanent class library object gives null and is passed over.
  CWnd* pane = CWnd::FromHandlePermanent(window);
  if (pane && pane->IsKindOf(search->paneClass)) {
    search->found = pane;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

CWnd* MainWindowOfThread() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->m_pMainWnd : nullptr;
}

CWnd* FindPaneOfClass(const CRuntimeClass* paneClass) {
  CWnd* main = MainWindowOfThread();
  if (!main || !main->m_hWnd || !paneClass) return nullptr;
  Search search{paneClass, nullptr};
  ::EnumChildWindows(main->m_hWnd, LookAtChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}
