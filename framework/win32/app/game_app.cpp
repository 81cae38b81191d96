/*
 * Holds the part of the application object that the framework reaches through GameApp: settings
 * read once, message boxes, the chat line and the wait texts. The constructor hooks link signing
 * into the link box and the destructor unhooks it. The modal box lives on the stack and returns
 * its answer, while the modeless one lives on the heap and frees itself. The pane helpers look
 * through the main window at each call, so they give nothing until a frame with panes exists.
 */
#include "framework/win32/app/game_app.h"

#include "framework/panes/frame_panes.h"
#include "framework/win32/app/own_window_messages.h"
#include "framework/win32/views/game_table_view.h"
#include "framework/win32/dialogs/link_msg_box.h"
#include "framework/win32/dialogs/timed_msg_box.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CGameApp, CWinApp)

CWinThread* CGameApp::s_pCommThread = nullptr;

// Null both without an application object and with one that isn't a CGameApp, so callers have to
// check.
CGameApp* GameApp() { return DYNAMIC_DOWNCAST(CGameApp, AfxGetApp()); }

namespace {
// The link box signs its link through the running application.
CString SignThroughApp(const CString& address, int withSign) {
  // Without an application there is no user to sign for, and the address goes back as it came.
  CGameApp* app = GameApp();
  return app ? app->BuildSignedUrl(address, withSign) : address;
}
}  // namespace

CGameApp::CGameApp(const char* gameName, int defaultPort, int versionMajor, int versionMinor)
    : CWinApp(nullptr),
      m_versionMajor(versionMajor),
      m_versionMinor(versionMinor),
      m_defaultPort(defaultPort),
      m_gameName(gameName) {
  m_smallScreen = ::GetSystemMetrics(SM_CYSCREEN) <= 600;
  m_largeFaces.Create(32, 32, ILC_COLORDDB | ILC_MASK, 4, 1);
  m_smallFaces.Create(16, 16, ILC_COLORDDB | ILC_MASK, 4, 1);
  CLinkMsgBox::SetLinkSigner(&SignThroughApp);
}

CGameApp::~CGameApp() {
  // The signer reaches into the application, so it is taken out before the object goes.
  CLinkMsgBox::SetLinkSigner(nullptr);
  FreeHallQueries();
  // The table could not be followed any more: the client comes back with the same hand-over.
  if (m_relaunchOnExit) RelaunchWithHandOver();
}

BOOL CGameApp::LoadSharedSettings() {
  // Threads that call at the same time wait here until the first has finished reading, so they see
  // the complete result. A failed read is final too: later calls return FALSE without trying the
  // file again.
  std::call_once(m_settingsRead, [this] {
    m_settingsGood = ::LoadSystemSettings(std::string(GetExeDir()) + kSystemSettingsFile, m_settings, &m_settingsError);
    if (!m_settingsGood) LogPrintf("settings: %s", m_settingsError.c_str());
  });
  return m_settingsGood ? TRUE : FALSE;
}

const SystemSettings& CGameApp::GetSharedSettings() {
  LoadSharedSettings();
  return m_settings;
}

HWND CGameApp::GetHallWnd() const {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(m_handOver.hallWindow));
}

void CGameApp::SetLastAdvertUrl(const char* address) {
  // strncpy writes no terminator when the text fills the space, hence the line after it. At most
  // 255 characters are kept, and a null address clears the old one.
  std::strncpy(m_lastAdvertUrl, address ? address : "", sizeof m_lastAdvertUrl - 1);
  m_lastAdvertUrl[sizeof m_lastAdvertUrl - 1] = '\0';
}

// ---- boxes and chat ----

int CGameApp::ShowMessageModal(const char* text, const char* okCaption, const char* cancelCaption, int* seconds,
                               int style, int extraHeight, int extraWidth, BOOL hideCancel, BOOL focusOk) {
  CTimedMsgBox box(IDD_MESSAGE_BOX, m_pMainWnd);
  box.SetMessage(text);
  box.SetOkCaption(okCaption);
  box.SetCancelCaption(cancelCaption);
  // No pointer means 10 seconds, and a value of 0 or less becomes 1.
  box.SetSeconds(std::max(1, seconds ? *seconds : 10));
  box.SetStyle(style);
  box.SetExtraHeight(extraHeight);
  box.SetExtraWidth(extraWidth);
  box.SetHideCancel(hideCancel);
  box.SetFocusOk(focusOk);
  const int answer = static_cast<int>(box.DoModal());
  if (seconds) *seconds = box.GetSeconds();
  return answer;
}

void CGameApp::ShowMessage(const char* text, const char* okCaption, const char* cancelCaption, int seconds, int style,
                           int extraHeight, int extraWidth, BOOL hideCancel, BOOL focusOk) {
  // The plain box is the link box with a null address and no signing, so both share one path.
  ShowMessageWithLink(text, okCaption, cancelCaption, nullptr, FALSE, seconds, style, extraHeight, extraWidth,
                      hideCancel, focusOk);
}

void CGameApp::ShowMessageWithLink(const char* text, const char* okCaption, const char* cancelCaption,
                                   const char* address, BOOL withSign, int seconds, int style, int extraHeight,
                                   int extraWidth, BOOL hideCancel, BOOL focusOk) {
  // Allocated on the heap because the box is modeless and outlives this call.
  auto* box = new CLinkMsgBox(m_pMainWnd);
  box->SetMessage(text);
  box->SetOkCaption(okCaption);
  box->SetCancelCaption(cancelCaption);
  box->SetLink(address);
  box->SetLinkParam(withSign);
  box->SetSeconds(seconds);
  box->SetStyle(style);
  box->SetExtraHeight(extraHeight);
  box->SetExtraWidth(extraWidth);
  box->SetHideCancel(hideCancel);
  box->SetFocusOk(focusOk);
  if (!box->Create(IDD_MESSAGE_BOX, m_pMainWnd)) {
    LogPrintf("message box could not be created: %.200s", text ? text : "");
    // The box frees itself only once it is up, so after a failed creation it still belongs to this
    // method.
    delete box;
    return;
  }
  box->ShowWindow(SW_SHOW);  // from now on the box deletes itself
}

CGameTableView* CGameApp::GetTablePane() {
  // The cast gives null for a missing main window as well as for one that has no panes.
  auto* panes = dynamic_cast<GameFramePanes*>(m_pMainWnd);
  return panes ? panes->GetTableView() : nullptr;
}

int CGameApp::IsClockRunning() {
  CGameTableView* table = GetTablePane();
  return table ? static_cast<int>(table->GetClockTimerId()) : 0;
}

HWND CGameApp::GetChatPaneWindow() {
  auto* panes = dynamic_cast<GameFramePanes*>(m_pMainWnd);
  auto* chat = panes ? dynamic_cast<CWnd*>(panes->GetChatView()) : nullptr;
  return chat ? chat->m_hWnd : nullptr;
}

void CGameApp::AppendChatLine(const char* text) {
  // Without a chat pane the line is dropped.
  if (HWND chat = GetChatPaneWindow()) SendIssuedText(chat, WM_CHAT_APPEND, text);
}

// ---- the wait dialog ----

// The comm thread takes a wait text only as a copy that this process issued, and frees it.
void CGameApp::ShowWait(const char* text, BOOL show) {
  // Hiding is posted as a null text, so a null text with show set hides the dialog as well.
  if (s_pCommThread) PostWaitText(s_pCommThread->m_nThreadID, show ? text : nullptr, 0);
}

void CGameApp::ShowWaitFor(const char* text, int seconds) {
  if (s_pCommThread) PostWaitText(s_pCommThread->m_nThreadID, text, seconds);
}
