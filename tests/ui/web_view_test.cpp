// The web views: navigation arguments, the host filter on BeforeNavigate2, the control's events
// unpacked into the view, and the system's control under Wine (which renders nothing but
// navigates and raises its events).
#include <gtest/gtest.h>
#include <exdispid.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "platform/classlib/test_seams.h"
#include "ui/fix_html_view.h"
#include "tests/ui/frame_web_ids.h"
#include "ui/host_filter.h"
#include "tests/support/message_pump.h"
#include "tests/support/ui_fixtures.h"

namespace {

const AesKey kTestKey = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                         0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f};

// Keeps the low byte of each UTF-16 unit, which is enough for the ASCII texts used here. A null
// BSTR gives an empty string.
std::string Narrow(BSTR text) {
  std::string out;
  for (UINT i = 0; text && i < SysStringLen(text); ++i) out += static_cast<char>(text[i]);
  return out;
}

// One recorded Navigate call. The arguments are copied out of the VARIANTs, so a test can look at
// them after the call has returned. The types are kept beside the values because an absent post
// body shows only in its type.
struct NavigateCall {
  std::string url, frame, headers;
  VARTYPE flagsType = VT_EMPTY, postType = VT_EMPTY;
  LONG flags = 0;
  std::vector<BYTE> post;
};

// Global because the browser is made by the factory, out of the test's reach. SetUp empties it for
// each test.
std::vector<NavigateCall> g_navigations;

// Stands in for the control: creates no window, raises no events and records only navigations.
class FakeBrowser : public CWebBrowserHost {
 public:
  BOOL Create(HWND, const RECT&, CWebBrowserEvents*) override { return TRUE; }
  void Destroy() override {}
  void Move(const RECT&) override {}
  HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* frame, VARIANT* post, VARIANT* headers) override {
    NavigateCall call;
    call.url = Narrow(url);
    call.flagsType = flags->vt;
    call.flags = flags->lVal;
    // "?" marks an argument that didn't arrive as a string, so it can't pass for the empty string
    // that an omitted frame or header is expected to become.
    call.frame = frame->vt == VT_BSTR ? Narrow(frame->bstrVal) : "?";
    call.headers = headers->vt == VT_BSTR ? Narrow(headers->bstrVal) : "?";
    call.postType = post->vt;
    if (post->vt == (VT_ARRAY | VT_UI1)) {
      void* data = nullptr;
      // The array's data may be read only between the access call and its matching unaccess call.
      // The length comes from the first dimension's element count.
      SafeArrayAccessData(post->parray, &data);
      call.post.assign(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + post->parray->rgsabound[0].cElements);
      SafeArrayUnaccessData(post->parray);
    }
    g_navigations.push_back(call);
    return S_OK;
  }
  HRESULT Refresh2(int) override { return S_OK; }
  BOOL TranslateAccelerator(MSG*) override { return FALSE; }
};
std::unique_ptr<CWebBrowserHost> MakeFake() { return std::make_unique<FakeBrowser>(); }

// Records what reaches the view, after the filter has had its say.
class ProbeCtrl : public CHtmlCtrl {
 public:
  struct Before {
    std::string url;
    BOOL cancelled;
  };
  std::vector<Before> before;
  std::vector<std::string> completed;
  std::vector<std::pair<std::string, DWORD>> errors;
  std::string lastFrame, lastHeaders;
  std::vector<BYTE> lastPost;

  void OnBeforeNavigate2(const char* url, DWORD flags, const char* frame, const std::vector<BYTE>& post,
                         const char* headers, BOOL* cancel) override {
    // The base class runs first, because its filter sets *cancel. Recording before it would store
    // the flag as it was before the verdict.
    CHtmlCtrl::OnBeforeNavigate2(url, flags, frame, post, headers, cancel);
    before.push_back({url, *cancel});
    lastFrame = frame;
    lastHeaders = headers;
    lastPost = post;
  }
  void OnDocumentComplete(const char* url) override { completed.emplace_back(url); }
  // Clears the flag so that DocumentCompleteAndNavigateErrorReachTheView, which starts with it
  // set, can see the answer travel back to the caller.
  void OnNavigateError(const char* url, const char*, DWORD status, BOOL* cancel) override {
    errors.emplace_back(url, status);
    *cancel = FALSE;
  }
};

class WebViewTest : public ::testing::Test {
 protected:
  // OLE has to be initialised on the thread that hosts the control, and balanced by one
  // uninitialise after the last test.
  static void SetUpTestSuite() { OleInitialize(nullptr); }
  static void TearDownTestSuite() { OleUninitialize(); }

  // The view gets its key here but no window and no browser. Each test calls CreateFromStatic
  // itself, after choosing whether to install the fake factory.
  void SetUp() override {
    g_navigations.clear();
    ASSERT_TRUE(host.Create(IDD_TEST_WEB_HOST));
    ctrl.SetAllowedListKey(kTestKey);
  }
  void TearDown() override {
    ctrl.DestroyWindow();
    host.DestroyWindow();
    // The factory outlives a single test. Without this reset the test of the system's control
    // could be handed a FakeBrowser.
    SetBrowserFactory(nullptr);
  }
  // Writes one encoded record after another, replacing any earlier list, and points the view at
  // the file. The records always use kTestKey, whatever key the view holds, which lets a test set
  // up a mismatch.
  void WriteList(const std::vector<std::string>& hosts) {
    Bytes file;
    for (const std::string& h : hosts) {
      Bytes record = EncodeAllowedHost(h, kTestKey);
      file.insert(file.end(), record.begin(), record.end());
    }
    WriteFile(listPath, file);
    ctrl.SetAllowedListFile(listPath.c_str());
  }

  // The control's BeforeNavigate2 as the browser raises it; the cancel flag it ends with.
  VARIANT_BOOL RaiseBeforeNavigate(const wchar_t* url) {
    VARIANT address, flags, frame, post, headers;
    VariantInit(&address);
    address.vt = VT_BSTR;
    address.bstrVal = SysAllocString(url);
    VariantInit(&flags);
    flags.vt = VT_I4;
    VariantInit(&frame);
    frame.vt = VT_BSTR;
    frame.bstrVal = SysAllocString(L"main");
    // Left as VT_EMPTY: a navigation without a post body.
    VariantInit(&post);
    VariantInit(&headers);
    headers.vt = VT_BSTR;
    headers.bstrVal = SysAllocString(L"");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // IDispatch arguments are stored last to first: args[6] is the event's first parameter, the
    // browser, args[5] the address and args[0] the cancel flag. The values are passed by
    // reference, so the view writes its verdict straight into the local cancel.
    VARIANTARG args[7];
    for (VARIANTARG& a : args) VariantInit(&a);
    args[6].vt = VT_DISPATCH;  // the browser object: not used
    args[5].vt = VT_BYREF | VT_VARIANT;
    args[5].pvarVal = &address;
    args[4].vt = VT_BYREF | VT_VARIANT;
    args[4].pvarVal = &flags;
    args[3].vt = VT_BYREF | VT_VARIANT;
    args[3].pvarVal = &frame;
    args[2].vt = VT_BYREF | VT_VARIANT;
    args[2].pvarVal = &post;
    args[1].vt = VT_BYREF | VT_VARIANT;
    args[1].pvarVal = &headers;
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = &cancel;
    DISPPARAMS params{args, nullptr, 7, 0};
    EXPECT_EQ(DispatchWebBrowserEvent(ctrl, DISPID_BEFORENAVIGATE2, &params), S_OK);
    // The args entries only point at these locals, so the strings are freed here, once each. Flags
    // and post own nothing.
    VariantClear(&address);
    VariantClear(&frame);
    VariantClear(&headers);
    return cancel;
  }

  CDialog host;
  ProbeCtrl ctrl;
  TempFolder folder{"webview"};
  // Declared after folder, because members are initialised in order and this path is built from
  // it.
  std::string listPath = folder.File("domain.dat");
};

}  // namespace

TEST_F(WebViewTest, ControlTakesThePlaceAndIdOfTheStatic) {
  SetBrowserFactory(&MakeFake);
  // Measured before the static is replaced, in the dialog's client coordinates, so it can be
  // compared with the view's rectangle later.
  CRect place;
  ::GetWindowRect(::GetDlgItem(host, IDC_WEB_PLACE), &place);
  host.ScreenToClient(&place);
  // A failed call leaves the object without a window, and the same object can then be created with
  // a valid id.
  EXPECT_FALSE(ctrl.CreateFromStatic(999, &host)) << "no such control";
  EXPECT_EQ(ctrl.m_hWnd, nullptr);
  ASSERT_TRUE(ctrl.CreateFromStatic(IDC_WEB_PLACE, &host));
  EXPECT_EQ(::GetDlgItem(host, IDC_WEB_PLACE), ctrl.m_hWnd);
  CRect now;
  ctrl.GetWindowRect(&now);
  host.ScreenToClient(&now);
  EXPECT_EQ(now, place);
  EXPECT_TRUE(ctrl.GetStyle() & WS_VISIBLE);
  ctrl.DestroyWindow();
  EXPECT_EQ(ctrl.GetBrowser(), nullptr) << "the browser goes with the window, the object stays";
}

TEST_F(WebViewTest, NavigatePassesEveryArgument) {
  SetBrowserFactory(&MakeFake);
  ASSERT_TRUE(ctrl.CreateFromStatic(IDC_WEB_PLACE, &host));
  // The last argument limits the post body: 3 bytes of "a=1&b" leave "a=1". The next call gives no
  // length and sends all 4 bytes of "abcd", and the third sends no body at all.
  ctrl.Navigate("http://b.c/x", 2, "_blank", "X-A: 1\r\n", "a=1&b", 3);
  ctrl.Navigate("http://b.c/y", 0, nullptr, nullptr, "abcd");
  ctrl.Navigate("http://b.c/z");
  ASSERT_EQ(g_navigations.size(), 3u);
  const NavigateCall& full = g_navigations[0];
  EXPECT_EQ(full.url, "http://b.c/x");
  EXPECT_EQ(full.flagsType, VT_I4);
  EXPECT_EQ(full.flags, 2);
  EXPECT_EQ(full.frame, "_blank");
  EXPECT_EQ(full.headers, "X-A: 1\r\n");
  EXPECT_EQ(full.postType, VT_ARRAY | VT_UI1);
  EXPECT_EQ(full.post, (std::vector<BYTE>{'a', '=', '1'}));
  EXPECT_EQ(g_navigations[1].post.size(), 4u) << "the text's length without a length";
  EXPECT_EQ(g_navigations[2].frame, "");
  EXPECT_EQ(g_navigations[2].headers, "");
  EXPECT_EQ(g_navigations[2].postType, VT_EMPTY);
}

TEST_F(WebViewTest, FilterCancelsRefusedHostsOnBeforeNavigate) {
  SetBrowserFactory(&MakeFake);
  ASSERT_TRUE(ctrl.CreateFromStatic(IDC_WEB_PLACE, &host));
  WriteList({"b.c"});
  EXPECT_EQ(RaiseBeforeNavigate(L"http://evil.example#.b.c"), VARIANT_FALSE) << "filter off: all pass";
  // The refusals show what is compared. In the first address the host ends at '#', so the
  // allowed-looking tail is only a fragment. In the second, "b.c" is the user name in front of
  // '@'. The third has the right host but isn't plain http. A sub-domain of a listed host passes,
  // and so does a script address.
  ctrl.SetFilter(1);
  EXPECT_EQ(RaiseBeforeNavigate(L"http://evil.example#.b.c"), VARIANT_TRUE);
  EXPECT_EQ(RaiseBeforeNavigate(L"http://b.c@evil.example/"), VARIANT_TRUE);
  EXPECT_EQ(RaiseBeforeNavigate(L"https://b.c/"), VARIANT_TRUE);
  EXPECT_EQ(RaiseBeforeNavigate(L"http://x.a.b.c/page"), VARIANT_FALSE);
  EXPECT_EQ(RaiseBeforeNavigate(L"javascript:void(0)"), VARIANT_FALSE);
  // All six navigations reach the view, cancelled or not, including the one raised while the
  // filter was off. Index 4 is therefore the fifth address raised.
  ASSERT_EQ(ctrl.before.size(), 6u);
  EXPECT_EQ(ctrl.before[4].url, "http://x.a.b.c/page");
  EXPECT_EQ(ctrl.lastFrame, "main");

  // The list is read at every check: once it is gone, nothing but scripts passes.
  WriteFile(listPath, {});
  EXPECT_EQ(RaiseBeforeNavigate(L"http://b.c/"), VARIANT_TRUE);
  // A wrong key reads other names.
  WriteList({"b.c"});
  AesKey other = kTestKey;
  // A single flipped bit in the last byte is enough: the list written with kTestKey no longer
  // yields "b.c".
  other[15] ^= 0x80;
  ctrl.SetAllowedListKey(other);
  EXPECT_EQ(RaiseBeforeNavigate(L"http://b.c/"), VARIANT_TRUE);
}

TEST_F(WebViewTest, DocumentCompleteAndNavigateErrorReachTheView) {
  SetBrowserFactory(&MakeFake);
  ASSERT_TRUE(ctrl.CreateFromStatic(IDC_WEB_PLACE, &host));
  VARIANT url, frame, status;
  VariantInit(&url);
  url.vt = VT_BSTR;
  url.bstrVal = SysAllocString(L"http://b.c/");
  VariantInit(&frame);
  VariantInit(&status);
  status.vt = VT_I4;
  status.lVal = 404;
  // Starts as true, so finding it false afterwards proves that the view's answer was written back.
  VARIANT_BOOL cancel = VARIANT_TRUE;
  VARIANTARG error[5];
  for (VARIANTARG& a : error) VariantInit(&a);
  // Last to first again: browser, address, frame, status and, at index 0, the cancel flag.
  error[4].vt = VT_DISPATCH;
  error[3].vt = VT_BYREF | VT_VARIANT;
  error[3].pvarVal = &url;
  error[2].vt = VT_BYREF | VT_VARIANT;
  error[2].pvarVal = &frame;
  error[1].vt = VT_BYREF | VT_VARIANT;
  error[1].pvarVal = &status;
  error[0].vt = VT_BYREF | VT_BOOL;
  error[0].pboolVal = &cancel;
  DISPPARAMS errorParams{error, nullptr, 5, 0};
  EXPECT_EQ(DispatchWebBrowserEvent(ctrl, DISPID_NAVIGATEERROR, &errorParams), S_OK);
  ASSERT_EQ(ctrl.errors.size(), 1u);
  EXPECT_EQ(ctrl.errors[0], std::make_pair(std::string("http://b.c/"), DWORD{404}));
  EXPECT_EQ(cancel, VARIANT_FALSE) << "the view's answer is written back";

  // Starting at error[3] reuses two entries: the address becomes index 0 and the browser index 1,
  // the order DocumentComplete needs for its two parameters.
  DISPPARAMS complete{&error[3], nullptr, 2, 0};  // {url, (the next one stands for the browser)}
  EXPECT_EQ(DispatchWebBrowserEvent(ctrl, DISPID_DOCUMENTCOMPLETE, &complete), S_OK);
  EXPECT_EQ(ctrl.completed, std::vector<std::string>{"http://b.c/"});

  // Arguments that don't fit the event are dropped.
  DISPPARAMS shortError{error, nullptr, 3, 0};
  EXPECT_EQ(DispatchWebBrowserEvent(ctrl, DISPID_NAVIGATEERROR, &shortError), DISP_E_BADPARAMCOUNT);
  // The count is right again but the cancel flag has the wrong type. The result is the same code
  // as for a short or missing argument list, and the view isn't called.
  error[0].vt = VT_I4;
  EXPECT_EQ(DispatchWebBrowserEvent(ctrl, DISPID_NAVIGATEERROR, &errorParams), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(DispatchWebBrowserEvent(ctrl, DISPID_NAVIGATEERROR, nullptr), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(ctrl.errors.size(), 1u);
  // An event the view has no handler for is accepted, even without arguments, instead of being
  // reported as an error.
  EXPECT_EQ(DispatchWebBrowserEvent(ctrl, 102 /* status text */, nullptr), S_OK);
  VariantClear(&url);
}

// The system's control: a refused host is cancelled before anything is fetched; an allowed one
// to a closed port fails, and the failure reaches the view.
TEST_F(WebViewTest, SystemControlCancelsRefusedHostsAndReportsErrors) {
  // No factory is set here, so the view makes the system's own control.
  ASSERT_TRUE(ctrl.CreateFromStatic(IDC_WEB_PLACE, &host)) << "the web-browser control can't be made";
  ASSERT_NE(ctrl.GetBrowser(), nullptr);
  // The entry carries its port, as the address does.
  WriteList({"127.0.0.1:9"});
  ctrl.SetFilter(1);

  ctrl.Navigate("http://127.0.0.2:9/refused");
  ASSERT_TRUE(PumpUntil([&] { return !ctrl.before.empty(); }, 10000)) << "no BeforeNavigate2";
  EXPECT_EQ(ctrl.before[0].url, "http://127.0.0.2:9/refused");
  EXPECT_TRUE(ctrl.before[0].cancelled);
  // A fetch of the refused address would report its failure late, so messages are pumped for a
  // while before the absence of such an error is checked.
  PumpFor(1500);
  for (const auto& [url, status] : ctrl.errors) EXPECT_EQ(url.find("127.0.0.2"), std::string::npos) << url;

  ctrl.Navigate("http://127.0.0.1:9/allowed");
  ASSERT_TRUE(PumpUntil([&] { return ctrl.before.size() >= 2; }, 10000));
  EXPECT_FALSE(ctrl.before[1].cancelled);
  // Must be the first error recorded: nothing from the refused navigation may have come before it.
  ASSERT_TRUE(PumpUntil([&] { return !ctrl.errors.empty(); }, 20000)) << "no NavigateError";
  EXPECT_EQ(ctrl.errors[0].first, "http://127.0.0.1:9/allowed");
}
