// Message maps: per-class tables of handlers, searched from the most derived class to its
// bases. Each entry holds a thunk that unpacks the message and calls the member; a thunk
// answers whether it handled the message (the _EX forms let the handler decide).
#pragma once

#include <windows.h>

#include "platform/classlib/cl_object.h"

class CCmdTarget;

// Reflected messages (sent back by the parent to the control that caused them) are looked up
// under their message plus this base.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// Every WM_CTLCOLOR* message is looked up under the old single message number.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
// The notification code of a menu item or accelerator in a command entry.
constexpr UINT CN_COMMAND = 0;

struct MsgArgs {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result;
};

using MsgThunk = bool (*)(CCmdTarget* target, MsgArgs& args);

struct MessageMapEntry {
  UINT message;  // 0 ends the table
  UINT code;     // notification code for WM_COMMAND and WM_NOTIFY entries
  UINT idFirst;  // control or command id range for WM_COMMAND and WM_NOTIFY entries
  UINT idLast;
  MsgThunk thunk;
};

struct MessageMap {
  const MessageMap* (*base)();
  const MessageMapEntry* entries;
};

class CCmdTarget : public CObject {
 public:
  ~CCmdTarget() override = default;
  virtual const MessageMap* GetMessageMap() const { return GetThisMessageMap(); }
  static const MessageMap* GetThisMessageMap();

  // The first entry of the class chain for the message (command and notify entries also
  // matched by code and id); null when none.
  const MessageMapEntry* FindEntry(UINT message, UINT code, UINT id) const;
  // Calls the handler of a WM_COMMAND or WM_NOTIFY entry; TRUE when it was handled.
  virtual BOOL OnCmdMsg(UINT message, UINT code, UINT id, MsgArgs& args);
};

#define DECLARE_MESSAGE_MAP()                                                    \
 protected:                                                                      \
  static const MessageMap* GetThisMessageMap();                                  \
  const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); } \
                                                                                 \
 protected:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)              \
  const MessageMap* theClass::GetThisMessageMap() {          \
    using ThisClass [[maybe_unused]] = theClass;                            \
    using TheBaseClass = baseClass;                          \
    static const MessageMapEntry entries_[] = {

#define END_MESSAGE_MAP()                                                   \
  {0, 0, 0, 0, nullptr}};                                                   \
  static const MessageMap map_ = {&TheBaseClass::GetThisMessageMap, entries_}; \
  return &map_;                                                             \
  }

#define CL_THIS(t) static_cast<ThisClass*>(t)

// Generic forms.
#define ON_MESSAGE(msg, fn) \
  {msg, 0, 0, 0, [](CCmdTarget* t, MsgArgs& a) { a.result = CL_THIS(t)->fn(a.wParam, a.lParam); return true; }},
#define ON_THREAD_MESSAGE(msg, fn) \
  {msg, 0, 0, 0, [](CCmdTarget* t, MsgArgs& a) { CL_THIS(t)->fn(a.wParam, a.lParam); return true; }},
#define ON_COMMAND(id, fn) \
  {WM_COMMAND, CN_COMMAND, id, id, [](CCmdTarget* t, MsgArgs&) { CL_THIS(t)->fn(); return true; }},
#define ON_COMMAND_RANGE(idFirst, idLast, fn)                                                   \
  {WM_COMMAND, CN_COMMAND, idFirst, idLast, [](CCmdTarget* t, MsgArgs& a) {                     \
     CL_THIS(t)->fn(static_cast<UINT>(LOWORD(a.wParam))); return true; }},
#define ON_CONTROL(code, id, fn) \
  {WM_COMMAND, code, id, id, [](CCmdTarget* t, MsgArgs&) { CL_THIS(t)->fn(); return true; }},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_NOTIFY(code, id, fn)                                                          \
  {WM_NOTIFY, static_cast<UINT>(code), id, id, [](CCmdTarget* t, MsgArgs& a) {           \
     CL_THIS(t)->fn(reinterpret_cast<NMHDR*>(a.lParam), &a.result); return true; }},

// Reflected forms, handled by the control itself.
#define ON_CONTROL_REFLECT(code, fn) \
  {WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, [](CCmdTarget* t, MsgArgs&) { CL_THIS(t)->fn(); return true; }},
// The handler returns FALSE to let the parent handle the notification too.
#define ON_CONTROL_REFLECT_EX(code, fn) \
  {WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, [](CCmdTarget* t, MsgArgs&) { return CL_THIS(t)->fn() != FALSE; }},
#define ON_NOTIFY_REFLECT(code, fn)                                                             \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, [](CCmdTarget* t, MsgArgs& a) {  \
     CL_THIS(t)->fn(reinterpret_cast<NMHDR*>(a.lParam), &a.result); return true; }},
#define ON_WM_CTLCOLOR_REFLECT()                                                              \
  {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, [](CCmdTarget* t, MsgArgs& a) {                    \
     HBRUSH b = CL_THIS(t)->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(a.wParam)),          \
                                     static_cast<UINT>(a.message - WM_CTLCOLORMSGBOX));          \
     a.result = reinterpret_cast<LRESULT>(b); return b != nullptr; }},

// Window messages with unpacked arguments.
#define CL_VOID_HANDLER(msg, call) \
  {msg, 0, 0, 0, [](CCmdTarget* t, MsgArgs& a) { (void)a; CL_THIS(t)->call; a.result = 0; return true; }},
#define ON_WM_CREATE()                                                                         \
  {WM_CREATE, 0, 0, 0, [](CCmdTarget* t, MsgArgs& a) {                                         \
     a.result = CL_THIS(t)->OnCreate(reinterpret_cast<LPCREATESTRUCT>(a.lParam)); return true; }},
#define ON_WM_DESTROY() CL_VOID_HANDLER(WM_DESTROY, OnDestroy())
#define ON_WM_PAINT() CL_VOID_HANDLER(WM_PAINT, OnPaint())
#define ON_WM_ERASEBKGND()                                                                        \
  {WM_ERASEBKGND, 0, 0, 0, [](CCmdTarget* t, MsgArgs& a) {                                        \
     a.result = CL_THIS(t)->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(a.wParam))); return true; }},
#define ON_WM_TIMER() CL_VOID_HANDLER(WM_TIMER, OnTimer(static_cast<UINT_PTR>(a.wParam)))
#define ON_WM_SIZE() \
  CL_VOID_HANDLER(WM_SIZE, OnSize(static_cast<UINT>(a.wParam), LOWORD(a.lParam), HIWORD(a.lParam)))
#define ON_WM_WINDOWPOSCHANGING() \
  CL_VOID_HANDLER(WM_WINDOWPOSCHANGING, OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(a.lParam)))
#define ON_WM_SHOWWINDOW() \
  CL_VOID_HANDLER(WM_SHOWWINDOW, OnShowWindow(static_cast<BOOL>(a.wParam), static_cast<UINT>(a.lParam)))
#define ON_WM_MOUSEMOVE() CL_VOID_HANDLER(WM_MOUSEMOVE, OnMouseMove(static_cast<UINT>(a.wParam), CPoint(a.lParam)))
#define ON_WM_LBUTTONDOWN() \
  CL_VOID_HANDLER(WM_LBUTTONDOWN, OnLButtonDown(static_cast<UINT>(a.wParam), CPoint(a.lParam)))
#define ON_WM_LBUTTONUP() CL_VOID_HANDLER(WM_LBUTTONUP, OnLButtonUp(static_cast<UINT>(a.wParam), CPoint(a.lParam)))
#define ON_WM_KILLFOCUS() \
  CL_VOID_HANDLER(WM_KILLFOCUS, OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam))))
#define ON_WM_SETFOCUS() \
  CL_VOID_HANDLER(WM_SETFOCUS, OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam))))
#define ON_WM_CANCELMODE() CL_VOID_HANDLER(WM_CANCELMODE, OnCancelMode())
#define ON_WM_ACTIVATE()                                                                       \
  CL_VOID_HANDLER(WM_ACTIVATE, OnActivate(LOWORD(a.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(a.lParam)), \
                                          static_cast<BOOL>(HIWORD(a.wParam))))
#define ON_WM_ENABLE() CL_VOID_HANDLER(WM_ENABLE, OnEnable(static_cast<BOOL>(a.wParam)))
#define ON_WM_SYSCOLORCHANGE() CL_VOID_HANDLER(WM_SYSCOLORCHANGE, OnSysColorChange())
#define ON_WM_SETCURSOR()                                                                         \
  {WM_SETCURSOR, 0, 0, 0, [](CCmdTarget* t, MsgArgs& a) {                                         \
     a.result = CL_THIS(t)->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam)),         \
                                        LOWORD(a.lParam), HIWORD(a.lParam));                       \
     return true; }},
#define ON_WM_GETDLGCODE() \
  {WM_GETDLGCODE, 0, 0, 0, [](CCmdTarget* t, MsgArgs& a) { a.result = CL_THIS(t)->OnGetDlgCode(); return true; }},
#define ON_WM_CTLCOLOR()                                                                          \
  {WM_CTLCOLOR, 0, 0, 0, [](CCmdTarget* t, MsgArgs& a) {                                          \
     a.result = reinterpret_cast<LRESULT>(CL_THIS(t)->OnCtlColor(                                   \
         CDC::FromHandle(reinterpret_cast<HDC>(a.wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(a.lParam)), \
         static_cast<UINT>(a.message - WM_CTLCOLORMSGBOX)));                                        \
     return true; }},
