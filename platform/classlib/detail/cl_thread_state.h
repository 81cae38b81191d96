// What the class library keeps per thread: the handle maps, the message being handled, the
// window being created. Internal to the library. Everything per thread lives here, on the heap,
// and not in thread-local objects with destructors: with MinGW's emulated TLS such a destructor
// runs after the thread's storage was freed and writes into freed heap memory.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/classlib/cl_message_guard.h"
#include "platform/classlib/cl_msgmap.h"

class CWnd;
class CDC;
class CGdiObject;
class CMenu;
class CWinThread;

struct ThreadState {
  std::unordered_map<HWND, CWnd*> permanentWnds;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> tempWnds;
  std::unordered_map<HDC, std::unique_ptr<CDC>> tempDCs;
  std::map<std::pair<HGDIOBJ, int>, std::unique_ptr<CGdiObject>> tempGdi;
  std::unordered_map<HMENU, CMenu*> permanentMenus;
  std::unordered_map<HMENU, std::unique_ptr<CMenu>> tempMenus;
  HMENU trackingPopup = nullptr;  // the popup that WM_INITMENUPOPUP announced last
  CWinThread* thread = nullptr;
  MsgArgs* currentMessage = nullptr;  // innermost message being handled by WindowProc
  HWND currentWindow = nullptr;
  CWnd* creating = nullptr;           // object waiting for the window being created
  HHOOK creationHook = nullptr;

  // The message rules (cl_message_guard.cpp): the message the queue hook saw taken last, the
  // sends under way that the hooks of a cross-thread message saw, and the origin of the current
  // message.
  struct MessageWords {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool Matches(HWND h, UINT m, WPARAM w, LPARAM l) const {
      return hwnd == h && message == m && wParam == w && lParam == l;
    }
  };
  struct SentMessage {
    MessageWords words;
    bool sameThread = false;
  };
  HHOOK queueHook = nullptr;
  HHOOK sendHook = nullptr;     // each send as its window procedure is called
  HHOOK sendEndHook = nullptr;  // and as it returns
  int crossThreadMessages = 0;  // windows of the library handling a message of another thread
  MessageWords lastPosted;
  bool lastPostedPending = false;
  std::vector<SentMessage> activeSends;  // the sends under way, the innermost last
  MessageOrigin currentOrigin = MessageOrigin::kThisThread;
};

ThreadState& CurrentThreadState();

// While alive, the next window created on this thread is attached to wnd and given the
// library's window procedure before its first message (WM_NCCREATE, or a dialog's
// WM_INITDIALOG, already reaches the object).
struct CreationHook {
  explicit CreationHook(CWnd* wnd);
  ~CreationHook();
  CreationHook(const CreationHook&) = delete;
  CreationHook& operator=(const CreationHook&) = delete;
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam);

  ThreadState& state;
  CWnd* previous;
  bool installed = false;
};
