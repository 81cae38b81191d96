// The web-browser view: a view that hosts the system's web-browser control and passes its
// events to virtual handlers. The view talks to the control only through CWebBrowserHost, and
// the control reports to the view only through CWebBrowserEvents, so that tests can stand in
// for the control and raise its events themselves.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <memory>
#include <vector>

#include "platform/classlib/cl_frame.h"

// The browser's events, with their arguments in the program's code page.
class CWebBrowserEvents {
 public:
  virtual ~CWebBrowserEvents() = default;
  virtual void OnBeforeNavigate2(const char* url, DWORD flags, const char* targetFrame,
                                 const std::vector<BYTE>& postData, const char* headers, BOOL* cancel) = 0;
  virtual void OnDocumentComplete(const char* url) = 0;
  virtual void OnNavigateError(const char* url, const char* frame, DWORD statusCode, BOOL* cancel) = 0;
};

// What the view needs of the control.
class CWebBrowserHost {
 public:
  virtual ~CWebBrowserHost() = default;
  // The control as a child of parent over rect, reporting to events; FALSE when it can't be had.
  virtual BOOL Create(HWND parent, const RECT& rect, CWebBrowserEvents* events) = 0;
  // Releases the control; no event is reported afterwards.
  virtual void Destroy() = 0;
  virtual void Move(const RECT& rect) = 0;
  // The control's Navigate with its own argument types.
  virtual HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers) = 0;
  virtual HRESULT Refresh2(int level) = 0;
  // Keyboard input for the control's windows (tabbing, accelerators); TRUE when it took it.
  virtual BOOL TranslateAccelerator(MSG* msg) = 0;
};

// The system's web-browser control (OLE must be initialised on the thread).
std::unique_ptr<CWebBrowserHost> CreateSystemWebBrowser();

// Unpacks one event of the control's event interface into events: BeforeNavigate2 (its cancel
// flag written back), DocumentComplete and NavigateError; other events are ignored. Events
// whose arguments don't have the expected count or types are dropped with a log line.
HRESULT DispatchWebBrowserEvent(CWebBrowserEvents& events, DISPID id, const DISPPARAMS* params);

class CHtmlView : public CView, public CWebBrowserEvents {
  DECLARE_DYNCREATE(CHtmlView)

 public:
  CHtmlView() = default;
  ~CHtmlView() override;

  // The hosted control, null before creation and after destruction.
  CWebBrowserHost* GetBrowser() const { return m_pBrowserApp.get(); }
  HRESULT Refresh2(int level);

  void OnBeforeNavigate2(const char* url, DWORD flags, const char* targetFrame, const std::vector<BYTE>& postData,
                         const char* headers, BOOL* cancel) override;
  void OnDocumentComplete(const char* url) override;
  void OnNavigateError(const char* url, const char* frame, DWORD statusCode, BOOL* cancel) override;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }  // the control paints everything
  void DestroyBrowser();

  std::unique_ptr<CWebBrowserHost> m_pBrowserApp;

  DECLARE_MESSAGE_MAP()
};
