/*
 * Binds C++ window objects to window handles and turns the messages of those windows into handler
 * calls. A window is tied to its object through a map kept per thread, either by the creation hook
 * while the system is still creating it or by subclassing an existing one; both put WndProc in
 * front of the window's former procedure. WndProc finds the object in that map, and
 * DispatchGuarded, WindowProc and OnWndMsg carry the message on to the message maps. What no
 * handler takes goes to the former procedure, and WM_NCDESTROY unties the pair, after which the
 * object may be gone.
 */
#include "platform/classlib/cl_wnd.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <set>
#include <string>

#include "platform/classlib/cl_menu.h"
#include "platform/classlib/cl_thread.h"
#include "platform/classlib/detail/cl_message_guard.h"
#include "platform/classlib/detail/cl_thread_state.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

void ReportDefault(const char* text) { OutputDebugStringA(text); }

// One sink for the whole process, shared by the window procedures of its threads, so a sink has to
// cope with being called from whichever thread's handler threw.
WndProcExceptionSink& ExceptionSink() {
  static WndProcExceptionSink sink = &ReportDefault;
  return sink;
}

void ReportException(UINT message, const char* what) {
  char text[256];
  std::snprintf(text, sizeof text, "exception in the handler of message 0x%04X: %s\n", message, what);
  ExceptionSink()(text);
}

// What a window procedure answers for a message whose handler threw: creation fails, a paint
// is taken as done (else it would come back at once), everything else gets 0.
LRESULT ResultAfterException(HWND hwnd, UINT message) {
  switch (message) {
    case WM_NCCREATE: return FALSE;
    case WM_CREATE: return -1;
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    default: return 0;
  }
}

bool IsCommandMessage(UINT message) { return message == WM_COMMAND || message == WM_NOTIFY; }
bool IsReflectedCommandMessage(UINT message) {
  return message == WM_REFLECT_BASE + WM_COMMAND || message == WM_REFLECT_BASE + WM_NOTIFY;
}
bool IsCtlColorMessage(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }
bool IsOwnerDrawnMenuMessage(UINT message, LPARAM lParam) {
  if (message == WM_DRAWITEM) return lParam && reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU;
  if (message == WM_MEASUREITEM) return lParam && reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU;
  return false;
}

}  // namespace

// Null puts the default sink back, so ReportException can call the sink without a test.
void AfxSetWndProcExceptionSink(WndProcExceptionSink sink) { ExceptionSink() = sink ? sink : &ReportDefault; }

// ---- the creation hook: the object gets its window before the window's first message ----

LRESULT CALLBACK CreationHook::Proc(int code, WPARAM wParam, LPARAM lParam) {
  // Runs inside CreateWindowExA, before the new window has had a message. Attaching and swapping
  // the procedure here is what lets the object's handlers see even WM_NCCREATE.
  ThreadState& state = CurrentThreadState();
  if (code == HCBT_CREATEWND && state.creating) {
    CWnd* wnd = state.creating;
    // Cleared at once so that the object claims one window: others created before the call
    // returns, such as the parts a control makes for itself, pass through untouched.
    state.creating = nullptr;
    HWND hwnd = reinterpret_cast<HWND>(wParam);
    if (wnd->Attach(hwnd)) {
      wnd->PreSubclassWindow();
      auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
      // Storing WndProc as its own predecessor would make DefWindowProc call back into it without
      // end.
      if (old != &CWnd::WndProc) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WndProc));
        wnd->m_pfnSuper = old;
      }
    }
  }
  return CallNextHookEx(state.creationHook, code, wParam, lParam);
}

// Creations nest, as when a WM_CREATE handler creates a child with its own hook object. The inner
// one finds the thread's hook in place and leaves it; the outer one, having set installed, takes
// it out at the end. The saved previous pointer keeps an outer object that is still waiting for
// its window from being lost.
CreationHook::CreationHook(CWnd* wnd) : state(CurrentThreadState()), previous(state.creating) {
  state.creating = wnd;
  if (!state.creationHook) {
    state.creationHook = SetWindowsHookExA(WH_CBT, &Proc, nullptr, GetCurrentThreadId());
    installed = true;
  }
}

CreationHook::~CreationHook() {
  state.creating = previous;
  if (installed) {
    UnhookWindowsHookEx(state.creationHook);
    state.creationHook = nullptr;
  }
}

// ---- handle maps ----

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& map = CurrentThreadState().permanentWnds;
  auto it = map.find(hwnd);
  return it == map.end() ? nullptr : it->second;
}

// Gives an object for a live handle even when the program has none for it. A temporary wrapper is
// reused for the same handle until the thread's temporaries are dropped, which the message loop
// does when its queue runs empty, so the pointer must not be kept across messages.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  auto& temps = CurrentThreadState().tempWnds;
  auto& slot = temps[hwnd];
  if (!slot) slot = std::make_unique<CWnd>();
  slot->m_hWnd = hwnd;  // also revives a wrapper whose window an owner took over and left
  return slot.get();
}

// Keeps the pairing one to one: it fails when the object already has a window or the window
// already has an object on this thread. The window procedure is left alone, that being the
// business of the creation hook and SubclassWindow.
BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd) return FALSE;
  ThreadState& state = CurrentThreadState();
  if (state.permanentWnds.count(hwnd)) return FALSE;
  auto temp = state.tempWnds.find(hwnd);
  if (temp != state.tempWnds.end()) {
    // Pointers handed out earlier keep a valid object until the temporaries are dropped.
    temp->second->m_hWnd = nullptr;
  }
  state.permanentWnds[hwnd] = this;
  m_hWnd = hwnd;
  InstallMessageHooks(state);
  return TRUE;
}

// Unties the object and hands the living window back to the caller. WndProc stays installed if it
// was, and then treats the window as one without an object; UnsubclassWindow is the way to restore
// the former procedure as well.
HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd) {
    auto& map = CurrentThreadState().permanentWnds;
    auto it = map.find(hwnd);
    if (it != map.end() && it->second == this) map.erase(it);
  }
  m_hWnd = nullptr;
  return hwnd;
}

CWnd::~CWnd() {
  // The map test keeps a temporary wrapper from destroying a window it merely refers to. Derived
  // parts of the object are already gone here, so messages sent during the destruction reach
  // CWnd's own virtual functions; a class that needs its handlers to run must destroy the window
  // earlier.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    DestroyWindow();
    if (m_hWnd) Detach();  // another thread's window: just forget it
  }
}

// ---- creation and subclassing ----

const char* CWnd::DefaultClassName() {
  // The initialiser of a local static runs once even with several threads, so the class is
  // registered a single time.
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "TrudWnd";
    RegisterClassA(&wc);
    return "TrudWnd";
  }();
  return name;
}

// The class name spells out the four attributes, for instance a style of 3 gives a name starting
// "Trud:3:", so equal requests share one class. The returned pointer stays valid because elements
// of a std::set do not move and none is erased.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::mutex lock;
  static std::set<std::string> names;
  char name[96];
  std::snprintf(name, sizeof name, "Trud:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                static_cast<void*>(background), static_cast<void*>(icon));
  // Held over the search, the registration and the insertion, so two threads asking for the same
  // class cannot both register it.
  std::lock_guard<std::mutex> guard(lock);
  auto found = names.find(name);
  if (found != names.end()) return found->c_str();
  WNDCLASSA wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = ::DefWindowProcA;  // the creation hook puts the library's procedure in
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name;
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  return names.insert(name).first->c_str();
}

// Overrides may change the fields that CreateEx then passes on; returning FALSE gives up before a
// window exists.
BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!cs.lpszClass) cs.lpszClass = DefaultClassName();
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId) {
  CREATESTRUCTA cs{};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = style;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.hwndParent = parent;
  cs.hMenu = menuOrId;
  cs.hInstance = AfxGetInstanceHandle();
  if (!PreCreateWindow(cs)) return FALSE;
  HWND hwnd;
  {
    // The hook object lives just for this call, so windows created later on the thread are not
    // taken for this one.
    CreationHook hook(this);
    hwnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                           cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  }
  return hwnd != nullptr;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id) {
  // The rectangle holds edges while CreateEx wants a size: {10, 20, 110, 60} becomes position 10,
  // 20 with width 100 and height 40. For a child window the system reads the menu argument as the
  // control's id.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // WM_NCDESTROY arrives during this call and clears m_hWnd; PostNcDestroy may even delete the
  // object, so members must not be touched afterwards.
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  // Attached before the procedure is swapped: a message arriving in between the other way round
  // would find no object and go to DefWindowProcA, past the control's own procedure.
  if (!Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WndProc)));
  if (old != &WndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent || !parent->m_hWnd) return FALSE;
  HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper) SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

void CWnd::OnNcDestroyed() {
  HWND hwnd = m_hWnd;
  // Restored just when WndProc is still the outermost procedure; if someone subclassed the window
  // later, writing the old one back would cut theirs off.
  if (m_pfnSuper && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)) == &WndProc) {
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  }
  m_pfnSuper = nullptr;
  Detach();
  PostNcDestroy();  // may delete the object
}

// ---- message dispatch ----

LRESULT CALLBACK CWnd::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = FromHandlePermanent(hwnd);
  if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  return wnd->DispatchGuarded(message, wParam, lParam);
}

// Wraps the handling of one message: it records the message as the thread's current one, for
// Default, and stops exceptions here, since they must not unwind through the system code that
// called the window procedure.
LRESULT CWnd::DispatchGuarded(UINT message, WPARAM wParam, LPARAM lParam) {
  ThreadState& state = CurrentThreadState();
  // Copied because a handler may detach or delete the object; the steps after WindowProc rely on
  // this copy and on locals.
  HWND hwnd = m_hWnd;
  const MessageOrigin origin = OriginOfMessage(state, hwnd, message, wParam, lParam);
  if (!TakesMessage(message, origin)) return 0;
  CrossThreadScope crossThread(state, origin == MessageOrigin::kOtherThread);
  MsgArgs args{message, wParam, lParam, 0};
  // Handlers that send messages re-enter this method, so the outer message is saved and put back
  // afterwards, also when the handler threw.
  MsgArgs* outerMessage = state.currentMessage;
  HWND outerWindow = state.currentWindow;
  const MessageOrigin outerOrigin = state.currentOrigin;
  state.currentMessage = &args;
  state.currentWindow = hwnd;
  state.currentOrigin = origin;
  LRESULT result;
  try {
    result = WindowProc(message, wParam, lParam);
  } catch (const std::exception& e) {
    ReportException(message, e.what());
    result = ResultAfterException(hwnd, message);
  } catch (...) {
    ReportException(message, "unknown exception");
    result = ResultAfterException(hwnd, message);
  }
  state.currentMessage = outerMessage;
  state.currentWindow = outerWindow;
  state.currentOrigin = outerOrigin;
  // Looks the handle up again without reading a member: if the object was deleted or detached
  // meanwhile, the map no longer leads to it and the clean-up is skipped.
  if (message == WM_NCDESTROY && FromHandlePermanent(hwnd) == this) {
    try {
      OnNcDestroyed();
    } catch (const std::exception& e) {
      ReportException(message, e.what());
    } catch (...) {
      ReportException(message, "unknown exception");
    }
  }
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  // Only the windows that map it take records from other programs; the rest say so.
  if (message == WM_COPYDATA) ReportMessageDrop(message, "to a window that takes none");
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Lets a handler pass its message on with the arguments it originally came with. Gives 0 outside a
// message, or while the current message belongs to another window.
LRESULT CWnd::Default() {
  ThreadState& state = CurrentThreadState();
  if (!state.currentMessage || state.currentWindow != m_hWnd) return 0;
  const MsgArgs& m = *state.currentMessage;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Returns TRUE when the message was handled, with the answer in result. Commands and notifications
// have their own routes; for the rest, this window's map and the control the message is about are
// both offered it, in an order that depends on the message.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) return OnCommand(wParam, lParam);
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);

  UINT key = message;
  CWnd* child = nullptr;
  bool childFirst = false;
  if (IsCtlColorMessage(message)) {
    // The colour messages share one map key, so WM_CTLCOLOREDIT and WM_CTLCOLORSTATIC find the
    // same entry; args below still carries the actual message.
    key = WM_CTLCOLOR;
    child = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
    childFirst = true;  // a control that colours itself wins over its parent's colours
  } else if (message == WM_DRAWITEM) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (item && item->CtlType != ODT_MENU) child = FromHandlePermanent(item->hwndItem);
  } else if (message == WM_MEASUREITEM) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    // This structure carries no window handle, just the control's id, so the control is looked up
    // among this window's children.
    if (item && item->CtlType != ODT_MENU) child = FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID)));
  } else if (message == WM_DELETEITEM) {
    auto* item = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
    if (item && item->CtlType != ODT_MENU) child = FromHandlePermanent(item->hwndItem);
  } else if (message == WM_COMPAREITEM) {
    auto* item = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
    if (item) child = FromHandlePermanent(item->hwndItem);
  }
  if (child == this) child = nullptr;

  if (message == WM_INITMENUPOPUP) CMenu::NoteInitMenuPopup(reinterpret_cast<HMENU>(wParam));

  if (childFirst && child && child->OnChildNotify(message, wParam, lParam, result)) return TRUE;
  if (const MessageMapEntry* entry = FindEntry(key, 0, 0)) {
    MsgArgs args{message, wParam, lParam, 0};
    // A thunk that returns FALSE has declined, and the message goes on to the control and then to
    // the default handling.
    if (entry->thunk(this, args)) {
      *result = args.result;
      return TRUE;
    }
  }
  if (!childFirst && child && child->OnChildNotify(message, wParam, lParam, result)) return TRUE;
  if (IsOwnerDrawnMenuMessage(message, lParam) && CMenu::RouteOwnerDraw(message, lParam)) {
    *result = TRUE;
    return TRUE;
  }
  return FALSE;
}

// A control's own reflected handler comes before the parent's map. With wParam 0x03000065 from a
// control, the id is 101 and the code 0x0300. Without a control the high word merely tells an
// accelerator (1) from a menu item (0), so both are looked up as CN_COMMAND.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  if (control) {
    CWnd* child = FromHandlePermanent(control);
    LRESULT ignored = 0;
    if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
  } else {
    code = CN_COMMAND;  // menu item or accelerator
  }
  MsgArgs args{WM_COMMAND, wParam, lParam, 0};
  return OnCmdMsg(WM_COMMAND, code, id, args);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  CWnd* child = FromHandlePermanent(header->hwndFrom);
  if (child && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result)) return TRUE;
  MsgArgs args{WM_NOTIFY, wParam, lParam, 0};
  if (!OnCmdMsg(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), args)) return FALSE;
  *result = args.result;
  return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

// Looks in the control's own map under the message number shifted by WM_REFLECT_BASE, which keeps
// what the control hears about itself apart from what its children send it. FALSE leaves the
// message to the parent.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  UINT code = 0;
  UINT key = WM_REFLECT_BASE + message;
  if (message == WM_COMMAND) {
    code = HIWORD(wParam);
  } else if (message == WM_NOTIFY) {
    code = reinterpret_cast<NMHDR*>(lParam)->code;
  } else if (IsCtlColorMessage(message)) {
    key = WM_REFLECT_BASE + WM_CTLCOLOR;
  }
  const MessageMapEntry* entry = FindEntry(key, code, 0);
  if (!entry) return FALSE;
  MsgArgs args{message, wParam, lParam, 0};
  if (!entry->thunk(this, args)) return FALSE;
  *result = args.result;
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Goes from the target window up to the first one without WS_CHILD and stops there, so the owner
// of a dialog is not asked. The first object that returns TRUE ends the walk, and the message is
// then not dispatched.
BOOL CWnd::WalkPreTranslateTree(MSG* msg) {
  HWND hwnd = msg->hwnd;
  while (hwnd) {
    // The next window up is found first: a handler may destroy this one.
    bool child = (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0;
    HWND parent = child ? ::GetParent(hwnd) : nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd); wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    hwnd = parent;
  }
  return FALSE;
}

// ---- message maps ----

const MessageMap* CCmdTarget::GetThisMessageMap() {
  // The root of the map chain: a lone terminating entry with message 0, and no base.
  static const MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
  static const MessageMap map = {nullptr, entries};
  return &map;
}

// Searches the most derived class first, so its entry hides a base class's for the same message.
// Commands and notifications must match the code and lie in the inclusive id range, reflected ones
// match by code, and others by message alone.
const MessageMapEntry* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
  for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
    for (const MessageMapEntry* e = map->entries; e->message; ++e) {
      if (e->message != message) continue;
      if (IsCommandMessage(message)) {
        if (e->code == code && id >= e->idFirst && id <= e->idLast) return e;
      } else if (IsReflectedCommandMessage(message)) {
        if (e->code == code) return e;
      } else {
        return e;
      }
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT message, UINT code, UINT id, MsgArgs& args) {
  const MessageMapEntry* entry = FindEntry(message, code, id);
  return entry && entry->thunk(this, args);
}

// ---- window state helpers ----

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  DWORD style = GetStyle();
  // Removal comes first, so a bit in both masks ends up set: style 5 with remove 4 and add 2 gives
  // 3.
  DWORD updated = (style & ~remove) | add;
  if (style == updated) return FALSE;
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(updated));
  // The system caches the frame, so a changed border or caption shows once the caller passes
  // SWP_FRAMECHANGED here.
  if (swpFlags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  return TRUE;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

// A window that is not a child is its own top-level parent. The result may be a temporary wrapper,
// under the same limits as FromHandle's.
CWnd* CWnd::GetTopLevelParent() const {
  HWND hwnd = m_hWnd;
  while (hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = ::GetParent(hwnd);
  return FromHandle(hwnd);
}

void CWnd::GetWindowText(CString& text) const {
  int n = ::GetWindowTextLengthA(m_hWnd);
  char* buffer = text.GetBuffer(n + 1);
  ::GetWindowTextA(m_hWnd, buffer, n + 1);
  // Measured from the terminator, since the length the system announced may exceed that of the
  // text actually copied.
  text.ReleaseBuffer();
}

CString CWnd::GetWindowText() const {
  CString text;
  GetWindowText(text);
  return text;
}

// Null when the window reports no font, which means it draws with the system font.
CFont* CWnd::GetFont() const {
  auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  return font ? CFont::FromHandle(font) : nullptr;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  // The window does not take the font over: the font object must outlive its use there. Null
  // selects the system font.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

// Converts the two corners as separate points, relying on left, top and right, bottom lying next
// to each other in RECT. With the client area at 100, 50 on the screen, {0, 0, 20, 10} becomes
// {100, 50, 120, 60}.
void CWnd::ClientToScreen(LPRECT rect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::ScreenToClient(LPRECT rect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}
