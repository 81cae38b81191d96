/*
 * Hosts the web-browser control in a view's window and turns its events into virtual calls.
 * Creating the window makes a host, which activates the control in place and subscribes a
 * BrowserSite to its events. An event enters at BrowserSite::Invoke, is unpacked by
 * DispatchWebBrowserEvent and reaches the view's handlers; their cancel decision returns the same
 * way. Sizes, keys and refreshes go from the view to the control through CWebBrowserHost. On the
 * way down the site is cut off from the view first, so that a closing control can't call into it.
 */
#include "platform/classlib/cl_htmlview.h"

#include "platform/classlib/test_seams.h"

#include <exdisp.h>
#include <exdispid.h>
#include <ole2.h>
#include <oleidl.h>

#include <cstdio>
#include <string>

IMPLEMENT_DYNCREATE(CHtmlView, CView)

namespace {

void LogBrowser(const char* text) {
  char line[160];
  std::snprintf(line, sizeof line, "web browser: %s\n", text);
  OutputDebugStringA(line);
}

// Converts in two passes, the first only to learn the size. A length of -1 means the text ends at
// its null, which is then counted as well: "abc" gives n = 4 and the last byte is dropped again.
// With an explicit length no terminator is counted and embedded nulls are kept.
std::string Narrow(const wchar_t* text, int length = -1) {
  if (!text || length == 0) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), n, nullptr, nullptr);
  if (length < 0 && !out.empty()) out.pop_back();  // the terminator
  return out;
}

// Event arguments may arrive as a reference to another VARIANT; this takes off one such layer. The
// result is null when that reference is null, so callers check it.
const VARIANT* Deref(const VARIANTARG& v) {
  if (v.vt == (VT_BYREF | VT_VARIANT)) return v.pvarVal;
  return &v;
}

// False means a type that isn't text, on which the caller drops the event. Empty and null variants
// are accepted as empty text, since a navigation may have no frame name or headers.
bool TextOf(const VARIANTARG& arg, std::string& out) {
  const VARIANT* v = Deref(arg);
  if (!v) return false;
  if (v->vt == VT_BSTR) {
    // A null BSTR is a valid empty string, and a BSTR carries its own length, so the terminator
    // isn't searched for.
    out = Narrow(v->bstrVal, v->bstrVal ? static_cast<int>(SysStringLen(v->bstrVal)) : 0);
    return true;
  }
  if (v->vt == (VT_BYREF | VT_BSTR) && v->pbstrVal) {
    out = Narrow(*v->pbstrVal, *v->pbstrVal ? static_cast<int>(SysStringLen(*v->pbstrVal)) : 0);
    return true;
  }
  out.clear();
  return v->vt == VT_EMPTY || v->vt == VT_NULL;
}

// Unlike TextOf this can't report a wrong type: anything unexpected counts as 0 and the event
// still goes through. Negative values keep their bits, so -1 becomes 0xFFFFFFFF.
DWORD NumberOf(const VARIANTARG& arg) {
  const VARIANT* v = Deref(arg);
  if (!v) return 0;
  switch (v->vt) {
    case VT_I4: case VT_INT: return static_cast<DWORD>(v->lVal);
    case VT_UI4: case VT_UINT: return v->ulVal;
    case VT_I2: return static_cast<DWORD>(v->iVal);
    case VT_BYREF | VT_I4: return v->plVal ? static_cast<DWORD>(*v->plVal) : 0;
    default: return 0;
  }
}

// Copies the posted data, so the result doesn't depend on the control's array. Anything but a
// one-dimensional byte array gives an empty vector, the same as a navigation without posted data.
std::vector<BYTE> BytesOf(const VARIANTARG& arg) {
  const VARIANT* v = Deref(arg);
  SAFEARRAY* array = nullptr;
  if (v && v->vt == (VT_ARRAY | VT_UI1)) array = v->parray;
  if (v && v->vt == (VT_BYREF | VT_ARRAY | VT_UI1) && v->pparray) array = *v->pparray;
  if (!array || SafeArrayGetDim(array) != 1) return {};
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  void* data = nullptr;
  if (high < low || FAILED(SafeArrayAccessData(array, &data))) return {};
  const auto* bytes = static_cast<const BYTE*>(data);
  // Both bounds are inclusive: 0 to 9 makes 10 bytes.
  std::vector<BYTE> out(bytes, bytes + (high - low + 1));
  SafeArrayUnaccessData(array);
  return out;
}

// The result points at the control's own variable, so writing to it is the answer to the event. A
// flag passed by value would be of no use and gives null.
VARIANT_BOOL* CancelOf(const VARIANTARG& arg) {
  return arg.vt == (VT_BYREF | VT_BOOL) ? arg.pboolVal : nullptr;
}

// The same code is returned for a wrong count and for wrong types; the log line tells them apart
// from other events.
HRESULT BadEvent(const char* name) {
  LogBrowser(name);
  return DISP_E_BADPARAMCOUNT;
}

}  // namespace

HRESULT DispatchWebBrowserEvent(CWebBrowserEvents& events, DISPID id, const DISPPARAMS* params) {
  // Filtered before the arguments are looked at, so that ignored events never cause a log line.
  if (id != DISPID_BEFORENAVIGATE2 && id != DISPID_DOCUMENTCOMPLETE && id != DISPID_NAVIGATEERROR) return S_OK;
  if (!params || !params->rgvarg) return BadEvent("an event without arguments, dropped");
  const VARIANTARG* a = params->rgvarg;  // the last argument first
  std::string url, frame, headers;
  switch (id) {
    case DISPID_BEFORENAVIGATE2: {
      // Seven arguments in reverse order: a[6] is the browser object, not used here, a[5] the
      // address, a[4] the flags, a[3] the frame, a[2] the posted data, a[1] the headers and a[0]
      // the cancel flag.
      if (params->cArgs != 7 || !TextOf(a[5], url) || !TextOf(a[3], frame) || !TextOf(a[1], headers))
        return BadEvent("BeforeNavigate2 with unexpected arguments, dropped");
      VARIANT_BOOL* cancel = CancelOf(a[0]);
      if (!cancel) return BadEvent("BeforeNavigate2 without its cancel flag, dropped");
      // Starts from the control's value, so a handler that leaves the flag alone changes nothing.
      BOOL stop = *cancel != VARIANT_FALSE;
      // The strings and bytes are locals of this call; a handler that needs them later must copy
      // them.
      events.OnBeforeNavigate2(url.c_str(), NumberOf(a[4]), frame.c_str(), BytesOf(a[2]), headers.c_str(), &stop);
      *cancel = stop ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    case DISPID_DOCUMENTCOMPLETE:
      // The address is the second of two arguments and so comes first here.
      if (params->cArgs != 2 || !TextOf(a[0], url)) return BadEvent("DocumentComplete with unexpected arguments, dropped");
      events.OnDocumentComplete(url.c_str());
      return S_OK;
    // Only NavigateError gets here, because of the filter at the top. Its five arguments reversed:
    // a[3] is the address, a[2] the frame, a[1] the status code and a[0] the cancel flag.
    default: {
      if (params->cArgs != 5 || !TextOf(a[3], url) || !TextOf(a[2], frame))
        return BadEvent("NavigateError with unexpected arguments, dropped");
      VARIANT_BOOL* cancel = CancelOf(a[0]);
      if (!cancel) return BadEvent("NavigateError without its cancel flag, dropped");
      BOOL stop = *cancel != VARIANT_FALSE;
      events.OnNavigateError(url.c_str(), frame.c_str(), NumberOf(a[1]), &stop);
      *cancel = stop ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
}

// ---- the system's control ----

namespace {

// The container side of the control: client site, in-place site and frame, and the sink of
// the control's events. Reference counted; the host lets go of the events before releasing it.
class BrowserSite final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame, public IDispatch {
 public:
  BrowserSite(HWND window, CWebBrowserEvents* events) : m_window(window), m_events(events) {}
  // The control may hold references to the site for longer than the host does; after this, Invoke
  // answers without touching the view.
  void Detach() { m_events = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Each base has its own vtable pointer, so every interface needs its own cast. IUnknown must
    // give the same pointer each time, as COM compares objects by it.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) *out = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IOleInPlaceFrame || iid == IID_IOleInPlaceUIWindow) *out = static_cast<IOleInPlaceFrame*>(this);
    else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) *out = static_cast<IDispatch*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the object may be gone when it is returned.
    LONG left = InterlockedDecrement(&m_refs);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (both the in-place site's and the frame's)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = m_window;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  // Tells the control where it lives: this object is also the frame, there is no separate document
  // window, and both position and clip cover the whole client area.
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT pos,
                                             LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame) {
      *frame = this;
      // The control releases the frame pointer it is given, so it needs a reference of its own.
      AddRef();
    }
    if (document) *document = nullptr;
    RECT client{};
    ::GetClientRect(m_window, &client);
    if (pos) *pos = client;
    if (clip) *clip = client;
    if (info) {
      info->fMDIApp = FALSE;
      info->hwndFrame = ::GetAncestor(m_window, GA_ROOT);
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow and IOleInPlaceFrame: no tool space, menus or status line.
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE says that the frame didn't use the key.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDispatch: the control's events.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    // Events can still come in while the host is being taken down.
    if (!m_events) return S_OK;
    // The handlers are the program's code: nothing of theirs may unwind into the control.
    try {
      return DispatchWebBrowserEvent(*m_events, id, params);
    } catch (...) {
      LogBrowser("an event handler threw; the event is dropped");
      return S_OK;
    }
  }

 private:
  // Private, so that the object can only go through Release and not on the stack or by an outside
  // delete.
  ~BrowserSite() = default;
  // The first reference belongs to the host that makes the site, and Destroy gives it back.
  LONG m_refs = 1;
  HWND m_window;
  CWebBrowserEvents* m_events;
};

template <class T>
void ReleaseAndClear(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

class SystemWebBrowser final : public CWebBrowserHost {
 public:
  ~SystemWebBrowser() override { Destroy(); }

  // Works in a fixed order: make the control, give it a site, activate it, then subscribe to its
  // events. A failure before the subscription undoes everything, so that Create can be tried
  // again.
  BOOL Create(HWND parent, const RECT& rect, CWebBrowserEvents* events) override {
    if (m_object) return FALSE;
    HRESULT hr = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  reinterpret_cast<void**>(&m_object));
    if (FAILED(hr) || !m_object) {
      char text[96];
      std::snprintf(text, sizeof text, "the control can't be made (0x%08lX)", static_cast<unsigned long>(hr));
      LogBrowser(text);
      m_object = nullptr;
      return FALSE;
    }
    m_site = new BrowserSite(parent, events);
    RECT place = rect;
    // The site must be set before activation, during which the control asks it for its window and
    // rectangles.
    if (FAILED(m_object->SetClientSite(static_cast<IOleClientSite*>(m_site))) ||
        FAILED(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_site), 0, parent, &place)) ||
        FAILED(m_object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_browser)))) {
      LogBrowser("the control can't be placed in its window");
      Destroy();
      return FALSE;
    }
    IConnectionPointContainer* points = nullptr;
    if (SUCCEEDED(m_object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) && points) {
      if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &m_events)) && m_events &&
          FAILED(m_events->Advise(static_cast<IDispatch*>(m_site), &m_cookie))) {
        // A non-null m_events has to mean a live subscription, since Destroy calls Unadvise on it
        // with m_cookie.
        ReleaseAndClear(m_events);
      }
      points->Release();
    }
    // Not a failure: pages are still shown, but no handler is called.
    if (!m_events) LogBrowser("the control's events can't be had");
    Move(rect);
    return TRUE;
  }

  // Each step checks its own pointer, so this also cleans up after a Create that stopped halfway
  // and does nothing when called twice. The order matters: events are silenced and unsubscribed
  // first, then the control is deactivated, closed and parted from its site, and the site's own
  // reference goes last.
  void Destroy() override {
    if (m_site) m_site->Detach();
    if (m_events) {
      m_events->Unadvise(m_cookie);
      ReleaseAndClear(m_events);
    }
    ReleaseAndClear(m_browser);
    if (m_object) {
      IOleInPlaceObject* inPlace = nullptr;
      if (SUCCEEDED(m_object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) && inPlace) {
        inPlace->InPlaceDeactivate();
        inPlace->Release();
      }
      m_object->Close(OLECLOSE_NOSAVE);
      m_object->SetClientSite(nullptr);
      ReleaseAndClear(m_object);
    }
    if (m_site) {
      m_site->Release();
      m_site = nullptr;
    }
  }

  void Move(const RECT& rect) override {
    if (!m_object) return;
    IOleInPlaceObject* inPlace = nullptr;
    if (SUCCEEDED(m_object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) && inPlace) {
      // The same rectangle serves as position and clip, so nothing of the control is cut off.
      inPlace->SetObjectRects(&rect, &rect);
      inPlace->Release();
    }
  }

  HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers) override {
    return m_browser ? m_browser->Navigate(url, flags, targetFrame, postData, headers) : E_FAIL;
  }

  HRESULT Refresh2(int level) override {
    if (!m_browser) return E_FAIL;
    VARIANT v;
    VariantInit(&v);
    // The control takes the level as a VARIANT; an integer in it owns no memory, so there is
    // nothing to clear afterwards.
    v.vt = VT_I4;
    v.lVal = level;
    return m_browser->Refresh2(&v);
  }

  BOOL TranslateAccelerator(MSG* msg) override {
    if (!m_object) return FALSE;
    IOleInPlaceActiveObject* active = nullptr;
    if (FAILED(m_object->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))) || !active)
      return FALSE;
    // Compared with S_OK exactly: S_FALSE means the key wasn't used, yet SUCCEEDED would accept
    // it.
    const bool taken = active->TranslateAccelerator(msg) == S_OK;
    active->Release();
    return taken;
  }

 private:
  IOleObject* m_object = nullptr;
  IWebBrowser2* m_browser = nullptr;
  IConnectionPoint* m_events = nullptr;
  DWORD m_cookie = 0;
  BrowserSite* m_site = nullptr;
};

// One factory for the whole process; null, the initial value, selects the system's control.
BrowserFactory& Factory() {
  static BrowserFactory factory = nullptr;
  return factory;
}

}  // namespace

std::unique_ptr<CWebBrowserHost> CreateSystemWebBrowser() { return std::make_unique<SystemWebBrowser>(); }

// ---- the view ----

BEGIN_MESSAGE_MAP(CHtmlView, CView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void SetBrowserFactory(BrowserFactory factory) { Factory() = factory; }

// Covers a view deleted while it still has its control; after WM_DESTROY there is nothing left to
// do.
CHtmlView::~CHtmlView() { DestroyBrowser(); }

// Returning -1 makes the creation of the window fail, so a view never stays open without its
// control.
int CHtmlView::OnCreate(LPCREATESTRUCT) {
  if (Default() == -1) return -1;
  m_pBrowserApp = Factory() ? Factory()() : CreateSystemWebBrowser();
  CRect client;
  GetClientRect(&client);
  if (!m_pBrowserApp || !m_pBrowserApp->Create(m_hWnd, client, this)) {
    m_pBrowserApp.reset();
    return -1;
  }
  return 0;
}

void CHtmlView::OnSize(UINT type, int cx, int cy) {
  Default();
  // A minimised window reports a size of 0 by 0; skipping it keeps the control's last layout. The
  // size can also arrive before the control exists.
  if (m_pBrowserApp && type != SIZE_MINIMIZED) m_pBrowserApp->Move(CRect(0, 0, cx, cy));
}

// The control goes with the window, whichever handler a derived view maps WM_DESTROY to.
LRESULT CHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Done before the base class sees the message, while the window that contains the control still
  // exists.
  if (message == WM_DESTROY) DestroyBrowser();
  return CView::WindowProc(message, wParam, lParam);
}

void CHtmlView::DestroyBrowser() {
  if (!m_pBrowserApp) return;
  // The member is emptied before the control is closed, so that a call arriving meanwhile finds no
  // browser and a nested DestroyBrowser returns at once.
  std::unique_ptr<CWebBrowserHost> browser = std::move(m_pBrowserApp);
  browser->Destroy();
}

HRESULT CHtmlView::Refresh2(int level) { return m_pBrowserApp ? m_pBrowserApp->Refresh2(level) : E_FAIL; }

// Offers the control only keys meant for windows inside this view. FALSE lets the message go on
// its usual way, so keys for other windows aren't swallowed.
BOOL CHtmlView::PreTranslateMessage(MSG* msg) {
  const bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
  if (key && m_pBrowserApp && m_hWnd && ::IsChild(m_hWnd, msg->hwnd)) return m_pBrowserApp->TranslateAccelerator(msg);
  return FALSE;
}

// The defaults do nothing and leave the cancel flag as it came; a derived view overrides those it
// needs.
void CHtmlView::OnBeforeNavigate2(const char*, DWORD, const char*, const std::vector<BYTE>&, const char*, BOOL*) {}
void CHtmlView::OnDocumentComplete(const char*) {}
void CHtmlView::OnNavigateError(const char*, const char*, DWORD, BOOL*) {}
