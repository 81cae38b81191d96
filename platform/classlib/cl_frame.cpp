/*
 * Builds the frame window, makes its view and shares the client area between docked bars and the
 * pane. LoadFrame and Create both go through CreateFrame; during that call WM_CREATE reaches
 * OnCreate, which makes the view from the context and lays everything out. InitialUpdateFrame
 * comes afterwards: it lets the views finish their set-up and then shows the frame. Frames and
 * views delete themselves when their windows go, while control bars do not, so pointers to frames
 * and views must be dropped by then.
 */
#include "platform/classlib/cl_frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/classlib/cl_document.h"
#include "platform/classlib/cl_thread.h"
#include "platform/classlib/detail/cl_dialog_template.h"
#include "platform/classlib/detail/cl_message_guard.h"
#include "platform/classlib/detail/cl_thread_state.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

CFrameWnd* AfxGetParentFrame(const CWnd* wnd) {
  if (!wnd || !wnd->m_hWnd) return nullptr;
  // Windows without a frame object are passed over. For an owned popup GetParent gives the owner,
  // so the walk goes on from there.
  for (HWND h = ::GetParent(wnd->m_hWnd); h; h = ::GetParent(h)) {
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(h))) return frame;
  }
  return nullptr;
}

// ---- views ----

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_PAINT()
  ON_WM_MOUSEACTIVATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs) {
  if (cs.style & WS_BORDER) {
    cs.style &= ~WS_BORDER;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
  }
  return CWnd::PreCreateWindow(cs);
}

void CView::OnPaint() {
  // The paint DC validates the update region even when OnDraw draws nothing; without it WM_PAINT
  // would keep coming.
  CPaintDC dc(this);
  OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd*, UINT, UINT) {
  // The default answer comes first: a click that must not activate the window leaves the active
  // view as it was.
  auto result = static_cast<int>(Default());
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(this);
  return result;
}

void CView::OnDestroy() {
  // Done while the parent link still exists. The view deletes itself soon after, and the frame
  // would be left with a dangling pointer.
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr);
  Default();
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  if (m_initialUpdateDone) {
    ReportMessageDrop(WM_INITIALUPDATE, "to a view that had its initial update");
    return 0;
  }
  // Set before the call, so that a second WM_INITIALUPDATE sent while OnInitialUpdate runs is
  // dropped as well.
  m_initialUpdateDone = true;
  OnInitialUpdate();
  return 0;
}

// ---- control bars ----

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
  ON_MESSAGE(WM_NCPAINT, OnNcPaint)
END_MESSAGE_MAP()

CRect CControlBar::BorderWidths() const {
  // The rectangle holds four widths, not a position: CBRS_TOP has only the bottom border and gives
  // 0, 0, 0, 2.
  return CRect((m_dwStyle & CBRS_BORDER_LEFT) ? 2 : 0, (m_dwStyle & CBRS_BORDER_TOP) ? 2 : 0,
               (m_dwStyle & CBRS_BORDER_RIGHT) ? 2 : 0, (m_dwStyle & CBRS_BORDER_BOTTOM) ? 2 : 0);
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  CRect border = BorderWidths();
  CSize size(m_sizeDefault.cx + border.left + border.right, m_sizeDefault.cy + border.top + border.bottom);
  if (stretch) {
    // Stands for "as long as the side"; RecalcLayout uses only the height and takes the width from
    // the client area. A 200 x 30 bar with CBRS_TOP gives 32767 x 32.
    if (horizontal) size.cx = 32767;
    else size.cy = 32767;
  }
  return size;
}

LRESULT CControlBar::OnNcCalcSize(WPARAM wParam, LPARAM lParam) {
  LRESULT result = Default();
  // With wParam set, lParam points to a structure whose first rectangle is the one to shrink;
  // otherwise it points to that rectangle itself. Default has already taken off the window's own
  // borders.
  auto* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  CRect border = BorderWidths();
  rect->left += border.left;
  rect->top += border.top;
  rect->right -= border.right;
  rect->bottom -= border.bottom;
  // RecalcLayout may leave a bar less height than its borders need; the client area then becomes
  // empty instead of negative.
  if (rect->right < rect->left) rect->right = rect->left;
  if (rect->bottom < rect->top) rect->bottom = rect->top;
  return result;
}

// Each border is an etched line: shadow outside, highlight inside.
LRESULT CControlBar::OnNcPaint(WPARAM, LPARAM) {
  Default();
  CRect border = BorderWidths();
  if (border == CRect()) return 0;
  CWindowDC dc(this);
  CRect window;
  GetWindowRect(&window);
  // A window DC counts from the window's own corner, not from the screen's.
  window.OffsetRect(-window.left, -window.top);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const int w = window.Width(), h = window.Height();
  // In each pair the shadow is the upper or left line: with a height of 32 the bottom border has
  // shadow in row 30 and highlight in row 31.
  if (border.top) { dc.FillSolidRect(0, 0, w, 1, shadow); dc.FillSolidRect(0, 1, w, 1, light); }
  if (border.bottom) { dc.FillSolidRect(0, h - 2, w, 1, shadow); dc.FillSolidRect(0, h - 1, w, 1, light); }
  if (border.left) { dc.FillSolidRect(0, 0, 1, h, shadow); dc.FillSolidRect(1, 0, 1, h, light); }
  if (border.right) { dc.FillSolidRect(w - 2, 0, 1, h, shadow); dc.FillSolidRect(w - 1, 0, 1, h, light); }
  return 0;
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  // The parent gets the message unchanged, so its handlers see the control's own id and
  // notification code. The result is TRUE whether or not the parent had a handler.
  HWND owner = ::GetParent(m_hWnd);
  if (!owner) return FALSE;
  ::SendMessageA(owner, WM_COMMAND, wParam, lParam);
  return TRUE;
}

// ---- dialog bars ----

INT_PTR CALLBACK CDialogBar::DialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
  if (!parent || !parent->m_hWnd || m_hWnd) return FALSE;
  std::vector<BYTE> dialogTemplate = ChildDialogTemplate(templateId);
  if (dialogTemplate.empty()) return FALSE;
  // The CBRS_ bits all lie in the low 16 bits. They are stored before the window is made, because
  // BorderWidths reads them when sizing messages arrive.
  m_dwStyle = style & 0xFFFF;
  HWND hwnd;
  {
    CreationHook hook(this);
    hwnd = CreateDialogIndirectParamA(AfxGetResourceHandle(), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                      parent->m_hWnd, &DialogProc, 0);
  }
  if (!hwnd) return FALSE;
  SetWindowLongPtrA(hwnd, GWLP_ID, static_cast<LONG_PTR>(id));
  // The template's size: the window as the dialog manager made it (borders come on top).
  CRect window;
  GetWindowRect(&window);
  m_sizeDefault = window.Size();
  // The new borders take effect, and the bar shows.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  // The bar has only the template's width and place so far; the layout stretches it and moves the
  // pane out of its way.
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(parent->m_hWnd))) frame->RecalcLayout();
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) { return CControlBar::CalcFixedLayout(stretch, horizontal); }

// ---- frames ----

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  // The class is registered once, at the first frame; later calls reuse the name.
  static const char* frameClass = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "TrudFrame";
    RegisterClassA(&wc);
    return "TrudFrame";
  }();
  if (!cs.lpszClass) cs.lpszClass = frameClass;
  // Keeps the frame's background from being painted over its bars and pane.
  cs.style |= WS_CLIPCHILDREN;
  return TRUE;
}

BOOL CFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent,
                       DWORD exStyle, CCreateContext* context) {
  CREATESTRUCTA cs{};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = title;
  cs.style = style;
  cs.x = rect.left;
  cs.y = rect.top;
  // CW_USEDEFAULT is the smallest int, so subtracting it would overflow. Only the left edge is
  // tested, and it decides for both width and height.
  cs.cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
  cs.cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
  cs.hwndParent = parent ? parent->m_hWnd : nullptr;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = context;
  // The value is not used: when no window could be made the object stays with the caller, unlike
  // in LoadFrame.
  bool windowMade = false;
  return CreateFrame(cs, &windowMade);
}

BOOL CFrameWnd::CreateFrame(const CREATESTRUCTA& given, bool* windowMade) {
  CREATESTRUCTA cs = given;
  // Returns without touching *windowMade, so callers must start it at false.
  if (!PreCreateWindow(cs)) return FALSE;
  HWND hwnd;
  {
    CreationHook hook(this);
    // When OnCreate returns -1 the window is destroyed inside this call and PostNcDestroy deletes
    // the frame. From here on no member may be used unless hwnd is valid.
    hwnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                           cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // The hook hands the object its window at the window's first message; an object still
    // waiting never got one (and so will not delete itself).
    *windowMade = hook.state.creating != this;
  }
  return hwnd != nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  CString full;
  if (full.LoadString(resourceId)) {
    // "Main\nDoc" gives "Main"; a string without a line break is the title as a whole.
    const int end = full.Find('\n');
    m_strTitle = end < 0 ? full : full.Left(end);
  }
  HINSTANCE module = AfxGetResourceHandle();
  HMENU menu = ::LoadMenuA(module, MAKEINTRESOURCEA(resourceId));
  CREATESTRUCTA cs{};
  cs.lpszName = m_strTitle;
  cs.style = style;
  cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
  cs.hwndParent = parent ? parent->m_hWnd : nullptr;
  cs.hMenu = menu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = context;
  bool windowMade = false;
  if (!CreateFrame(cs, &windowMade)) {
    // A window that was made took its menu with it, and its frame is gone already.
    if (!windowMade) {
      if (menu) ::DestroyMenu(menu);
      delete this;
    }
    return FALSE;
  }
  // Kept so that OnDestroy can tell whether the window still holds this menu.
  m_hMenuDefault = menu;
  const int big = GetSystemMetrics(SM_CXICON), small = GetSystemMetrics(SM_CXSMICON);
  auto icon = [&](int size) { return ::LoadImageA(module, MAKEINTRESOURCEA(resourceId), IMAGE_ICON, size, size, 0); };
  if (HANDLE bigIcon = icon(big)) SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
  if (HANDLE smallIcon = icon(small)) SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (Default() == -1) return -1;
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  // -1 makes CreateWindowExA destroy the window and return null, which CreateFrame reports as
  // failure.
  if (!OnCreateClient(cs, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  // No context, or one without a view class, is no error: the frame then starts without a view.
  if (context && context->m_pNewViewClass && !CreateView(context)) return FALSE;
  return TRUE;
}

// The view starts with an empty rectangle and gets its size from RecalcLayout, which looks for
// AFX_IDW_PANE_FIRST; a view with another id is not sized there.
CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  if (!context || !context->m_pNewViewClass) return nullptr;
  CObject* object = context->m_pNewViewClass->CreateObject();
  auto* view = DYNAMIC_DOWNCAST(CWnd, object);
  if (!view) {
    delete object;
    return nullptr;
  }
  // A view that fails deletes itself when its window goes (a view's PostNcDestroy).
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(), this, id)) return nullptr;
  context->m_pLastView = view;
  return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  CRect rest;
  GetClientRect(&rest);
  // Bars are placed in z-order, the first one outermost, and SWP_NOZORDER keeps that order stable
  // during the walk. In an 800 x 600 client area a top bar of 32 takes rows 0 to 32 and a bottom
  // bar of 20 takes 580 to 600, so the pane gets 32 to 580.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    auto* bar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(child));
    // The bar's own visibility: the frame itself may not be shown yet.
    if (!bar || !(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) || !(bar->GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))) continue;
    // A bar gets no more than what is left, so the remaining height cannot turn negative.
    const int height = std::min<int>(bar->CalcFixedLayout(TRUE, TRUE).cy, std::max<int>(rest.Height(), 0));
    CRect place(rest.left, rest.top, rest.right, rest.top + height);
    if (bar->GetBarStyle() & CBRS_ALIGN_TOP) {
      rest.top += height;
    } else {
      place = CRect(rest.left, rest.bottom - height, rest.right, rest.bottom);
      rest.bottom -= height;
    }
    ::SetWindowPos(child, nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)) {
    if (rest.bottom < rest.top) rest.bottom = rest.top;
    ::SetWindowPos(pane, nullptr, rest.left, rest.top, rest.Width(), rest.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CFrameWnd::OnSize(UINT type, int, int) {
  Default();
  // A minimised frame has no client area to share out; restoring it sends another WM_SIZE.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::ActivateFrame(int cmdShow) {
  // SW_SHOW keeps the size and state of a frame that is already visible, such as a maximised one.
  if (cmdShow == -1) cmdShow = ::IsIconic(m_hWnd) ? SW_RESTORE : (IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL);
  ShowWindow(cmdShow);
  ::BringWindowToTop(m_hWnd);
}

namespace {
BOOL CALLBACK SendInitialUpdate(HWND hwnd, LPARAM) {
  ::SendMessageA(hwnd, WM_INITIALUPDATE, 0, 0);
  // FALSE would end the enumeration after the first window. It also reaches windows nested inside
  // the pane.
  return TRUE;
}
}  // namespace

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
  // An active view that was already chosen is kept; otherwise the first pane becomes active if it
  // is a view.
  if (!m_pViewActive) {
    if (auto* view = DYNAMIC_DOWNCAST(CView, CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))))
      m_pViewActive = view;
  }
  // On the first showing the views finish their set-up while the frame is still hidden. Without
  // makeVisible they get no initial update here.
  if (makeVisible) {
    ::EnumChildWindows(m_hWnd, &SendInitialUpdate, 0);
    int cmdShow = -1;
    // m_pMainWnd must be set before this call, or the program's show command is left unused.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
      cmdShow = app->m_nCmdShow;
      app->m_nCmdShow = -1;  // the program's show command counts for its first frame only
    }
    ActivateFrame(cmdShow);
  }
  if (document && (GetStyle() & FWS_ADDTOTITLE)) UpdateFrameTitleForDocument(document->GetTitle());
}

void CFrameWnd::UpdateFrameTitleForDocument(const char* documentName) {
  // Starts from the stored title, not the window's text, so repeated calls don't pile up names:
  // "Main" and "Doc" give "Main - Doc" each time.
  CString text = m_strTitle;
  if (documentName && *documentName) {
    text += " - ";
    text += documentName;
  }
  SetWindowText(text);
}

// Destroying the window ends in PostNcDestroy, which deletes the frame, so nothing may use the
// object after this call.
void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnDestroy() {
  // The window destroys the menu it holds; one that was taken off it must go here.
  if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault) ::DestroyMenu(m_hMenuDefault);
  m_hMenuDefault = nullptr;
  Default();
  // Closing the thread's main window ends its message loop.
  if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == this) {
    // Cleared before the frame deletes itself, so the thread keeps no pointer to a frame that is
    // gone.
    thread->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
}
