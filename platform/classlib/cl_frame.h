// Frame windows with control bars docked along their top, the views that fill them, and the
// dialog bar (a control bar made from a dialog template). The frame lays its bars out from the
// top down and gives the rest of its client area to the pane with the first pane id.
#pragma once

#include <windows.h>

#include "platform/classlib/cl_wnd.h"

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
// Frame style: the active document's title goes into the window title ("frame - document").
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
// Sent to every window of a frame once its panes exist (views then finish their set-up).
constexpr UINT WM_INITIALUPDATE = 0x0364;

// Control bar styles.
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;

#ifndef ON_WM_CLOSE
#define ON_WM_CLOSE() CL_VOID_HANDLER(WM_CLOSE, OnClose())
#endif
#ifndef ON_WM_MOUSEACTIVATE
#define ON_WM_MOUSEACTIVATE()                                                                      \
  {WM_MOUSEACTIVATE, 0, 0, 0, [](CCmdTarget* t, MsgArgs& a) {                                      \
     a.result = CL_THIS(t)->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(a.wParam)),      \
                                            LOWORD(a.lParam), HIWORD(a.lParam));                    \
     return true; }},
#endif

class CDocument;
class CFrameWnd;
class CView;

// What a frame hands to the windows it creates for its client area.
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
  CWnd* m_pLastView = nullptr;
};

// The nearest frame window above wnd (not wnd itself), null when there is none.
CFrameWnd* AfxGetParentFrame(const CWnd* wnd);

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CFrameWnd* GetParentFrame() const { return AfxGetParentFrame(this); }
  virtual void OnDraw(CDC*) {}
  virtual void OnInitialUpdate() {}

 protected:
  // A view in a border style gets a sunken client edge instead.
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  // Views are made by class on the heap; they go with their window.
  void PostNcDestroy() override { delete this; }
  void OnPaint();
  int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
  void OnDestroy();
  // Once a view: a view that had its initial update keeps what it built.
  LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  bool m_initialUpdateDone = false;
};

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style) { m_dwStyle = style; }
  // The bar's size with its borders; stretched bars take the whole length of their side.
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);

 protected:
  // Bars are members of their frame.
  void PostNcDestroy() override {}
  // Commands of the bar's controls that the bar doesn't take go on to its frame.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The non-client borders that the CBRS_BORDER_ bits ask for.
  CRect BorderWidths() const;
  LRESULT OnNcCalcSize(WPARAM, LPARAM);
  LRESULT OnNcPaint(WPARAM, LPARAM);

  DWORD m_dwStyle = 0;
  CSize m_sizeDefault;  // the client size the bar was made with

  DECLARE_MESSAGE_MAP()
};

class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)

 public:
  // A child bar from the dialog template (whatever window style the template has), shown,
  // with the control id given; its height is the template's.
  virtual BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

 protected:
  static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  BOOL Create(const char* className, const char* title, DWORD style = WS_OVERLAPPEDWINDOW,
              const RECT& rect = CRect(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0), CWnd* parent = nullptr,
              DWORD exStyle = 0, CCreateContext* context = nullptr);
  // The frame of a resource id: its title is the first "\n" field of the string of that id, its
  // menu and icon are the resources of that id when they exist. The frame must live on the
  // heap: on failure it is gone (it deletes itself with its window, or here when no window
  // could be made at all).
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* parent = nullptr, CCreateContext* context = nullptr);

  // Bars from the top down, then the first pane over the rest of the client area.
  virtual void RecalcLayout(BOOL notify = TRUE);
  // Makes the client area's windows; by default the context's view, when it names one.
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
  // Shows the frame (-1: normally, or restored when it is minimised) and brings it to the top.
  virtual void ActivateFrame(int cmdShow = -1);
  // With makeVisible: WM_INITIALUPDATE to every window inside the frame, then the frame is
  // activated, the application's main window with the application's show command (once).
  // Then the title takes the document's when the frame has FWS_ADDTOTITLE.
  void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* view) { m_pViewActive = view; }
  // The title the frame was given (LoadFrame: from the string resource).
  const CString& GetTitle() const { return m_strTitle; }

 protected:
  // "title - document" (the frame's own title alone without a document).
  void UpdateFrameTitleForDocument(const char* documentName);
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  // Frames live on the heap and go with their window.
  void PostNcDestroy() override { delete this; }
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  void OnClose();
  void OnDestroy();

  CView* m_pViewActive = nullptr;
  CString m_strTitle;
  HMENU m_hMenuDefault = nullptr;  // the resource menu of LoadFrame; destroyed with the frame

 private:
  BOOL CreateFrame(const CREATESTRUCTA& cs, bool* windowMade);

  DECLARE_MESSAGE_MAP()
};
