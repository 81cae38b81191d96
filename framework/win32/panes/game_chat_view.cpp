// Winsock before <windows.h>: the connection first.
#include "framework/win32/connection/game_connection.h"

#include "framework/win32/panes/game_chat_view.h"

#include "base/text_utils.h"
#include "framework/win32/app/game_app.h"
#include "framework/win32/app/own_window_messages.h"
#include "framework/win32/frame/game_frame_wnd.h"
#include "framework/win32/util/hall_paths.h"
#include "framework/win32/test_seams.h"
#include "framework/records/user_records.h"
#include "netlib/core/text_log.h"

#include <richedit.h>

namespace {

// Null means the system's tick count; a test can put its own clock here to step through the send
// limit without waiting.
DWORD (*g_tickSource)() = nullptr;
DWORD Now() { return g_tickSource ? g_tickSource() : ::GetTickCount(); }

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kInputListHeight = 200;
constexpr int kDefaultInputHeight = 20;
constexpr DWORD kFacePanelStyle = 0xC0880000;
// A timer's message comes only once no other is posted: the pending chat lines then go in.
constexpr UINT_PTR kPendingLinesTimer = 1;
constexpr UINT kPendingLinesCheckMs = 10;

struct ChatSearch {
  CGameChatView* found;
};
// Returning TRUE continues the enumeration, so it ends at the first chat pane. A window with no
// chat pane object behind it fails the cast and is passed over.
BOOL CALLBACK FindChatPane(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<ChatSearch*>(parameter);
  search->found = dynamic_cast<CGameChatView*>(CWnd::FromHandlePermanent(window));
  return search->found == nullptr;
}

// Without the application the name is empty; the line builders get that empty name rather than a
// null.
std::string UserName(CGameApp* app, int userId) {
  return app ? std::string(app->GetUserName(userId).str()) : std::string();
}

}  // namespace

void SetChatTickSourceForTesting(DWORD (*source)()) { g_tickSource = source; }

IMPLEMENT_DYNAMIC(CGameChatView, CGameFormView)

BEGIN_MESSAGE_MAP(CGameChatView, CGameFormView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_GAME_ENTERED, OnGameEntered)
  ON_COMMAND(IDOK, OnSendCommand)
  ON_COMMAND(kFaceButtonId, OnFaceButton)
  ON_COMMAND(IDCANCEL, OnFaceButton)
  ON_MESSAGE(WM_CHAT_FACE, OnFaceSelected)
  ON_MESSAGE(WM_CHAT_APPEND, OnAppendText)
  ON_MESSAGE(WM_CHAT_SETINPUT, OnSetInputText)
  ON_MESSAGE(WM_CHAT_LINK, OnLinkClicked)
END_MESSAGE_MAP()

CGameChatView::CGameChatView(UINT templateId) : CGameFormView(templateId) {}

// The top window is tried first, because the enumeration visits only its descendants, at any
// depth, and not the window itself.
CGameChatView* CGameChatView::FindInFrame(CWnd* window) {
  if (!window || !window->m_hWnd) return nullptr;
  HWND top = ::GetAncestor(window->m_hWnd, GA_ROOT);
  if (auto* self = dynamic_cast<CGameChatView*>(CWnd::FromHandlePermanent(top))) return self;
  ChatSearch search{nullptr};
  ::EnumChildWindows(top, &FindChatPane, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void CGameChatView::StartNoticeDownload() {
  if (auto* frame = DYNAMIC_DOWNCAST(CGameFrameWnd, AfxGetParentFrame(this))) frame->StartNoticeDownload();
}

void CGameChatView::DoDataExchange(CDataExchange* dx) {
  CGameFormView::DoDataExchange(dx);
  DDX_Control(dx, m_displayId, m_display);
}

int CGameChatView::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  return 0;
}

void CGameChatView::OnInitialUpdate() {
  CGameFormView::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, CSize(0, 0));
  // The font and the controls must exist before the WM_SETFONT messages and the Layout call
  // further down, which does nothing while one of the controls is missing.
  CreateChatFont();
  CreateFaceButton();
  CreateInput();
  m_facePanel.SetOwner(this);
  m_display.SendMessage(EM_SETREADONLY, TRUE);
  m_display.SetMaxFontSize(kChatMaxFontSize);
  m_display.SetDefaultFont();
  m_display.SetLinksEnabled(FALSE);
  if (CGameApp* app = GameApp()) m_display.SetPlatformHosts(app->GetSigningHosts());
  m_input.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_chatFont.GetSafeHandle()), TRUE);
  m_faceButton.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_chatFont.GetSafeHandle()), TRUE);
  m_input.SetFocus();
  const CString faces = GetHallDir() + "Share\\Image\\face\\";
  // Has to be set before the first press of the face button: the panel reads its folder when its
  // window is made, and OnFaceButton makes it then.
  SetFaceDir(faces);
  CRect client;
  // Size messages that came before the controls existed were ignored by Layout, so the present
  // size is applied once here.
  GetClientRect(&client);
  Layout(client.Width(), client.Height());
}

void CGameChatView::CreateChatFont() {
  LOGFONTA font{};
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  // Dropping the old font first lets this be called again on the same member.
  m_chatFont.DeleteObject();
  m_chatFont.CreateFontIndirect(&font);
}

void CGameChatView::CreateInput() {
  // Made without WS_VISIBLE: the input stays hidden until OnGameEntered shows it.
  m_input.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT,
                 CRect(0, 0, 0, kInputListHeight), this, kInputId);
}

void CGameChatView::CreateFaceButton() {
  m_faceButton.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kFaceButtonId);
}

void CGameChatView::OnSize(UINT type, int cx, int cy) {
  if (CGameFormView::OnSize(type, cx, cy)) Layout(cx, cy);
}

void CGameChatView::Layout(int cx, int cy) {
  // A minimised window reports size 0 by 0, and size messages can come before OnInitialUpdate has
  // made the controls; both leave the layout alone.
  if (cx == 0 || cy == 0 || !m_input.m_hWnd || !m_display.m_hWnd || !m_faceButton.m_hWnd) return;
  CRect input;
  m_input.GetWindowRect(&input);
  // The input's own height sets the strip at the bottom. With a 300 by 200 pane and an input 22
  // high, the display gets 300 by 178, the input is 278 wide at y 178 and the square button takes
  // the last 22 pixels.
  const int h = input.Height() ? input.Height() : kDefaultInputHeight;
  m_display.MoveWindow(0, 0, cx, cy - h);
  // A combo box takes the height of its dropped list with it: the list keeps its 200 pixels.
  m_input.MoveWindow(0, cy - h, cx - h, h + kInputListHeight);
  m_faceButton.MoveWindow(cx - h, cy - h, h, h);
}

BOOL CGameChatView::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, kWhite);
  return TRUE;
}

LRESULT CGameChatView::OnGameEntered(WPARAM wParam, LPARAM lParam) {
  // A message that this check does not accept is dropped before the pane changes. The same check
  // guards the face choice in OnFaceSelected.
  if (!TakeOwnWindowMessage(m_hWnd, WM_GAME_ENTERED, wParam, lParam, "game entered (chat)")) return 0;
  m_input.ShowWindow(SW_SHOW);
  if (CGameApp* app = GameApp()) {
    // The room has named its web hosts by now: links to them are signed as the platform's own.
    m_display.SetPlatformHosts(app->GetSigningHosts());
    AppendLine(WelcomeLines(app->GetRoomName().str(), app->GetLocationText().str(), app->GetTableNo()));
  }
  StartNoticeDownload();
  return 0;
}

// ---- sending ----

void CGameChatView::SendChat() {
  const std::string text = CutChatInput(m_input.GetWindowText().str());
  if (text.empty()) return;
  const DWORD now = Now();
  // The gate is asked before sending and told only after success, with the same tick. A failed
  // send therefore starts no new pause and the user can try again at once.
  if (!m_sendGate.MaySend(now)) return;
  CGameApp* app = GameApp();
  CGameConnection* connection = app ? app->GetConnection() : nullptr;
  // No line is written to the display here, unlike SendFace, which adds the user's own line
  // itself.
  if (!connection || !connection->SendChatNoEcho(text.c_str())) {
    LogPrintf("chat text not sent: it stays in the input");
    return;
  }
  m_input.SetWindowText("");
  // The sent text joins the drop-down list as history; a text sent twice stands there twice.
  m_input.AddString(text.c_str());
  m_sendGate.NoteSent(now);
}

void CGameChatView::SendFace(int face) {
  const DWORD now = Now();
  // Shares the gate with SendChat, so a text just sent also holds back a face, and the other way
  // round.
  if (!m_sendGate.MaySend(now)) return;
  const std::string text = ChatFaceText(face);
  CGameApp* app = GameApp();
  CGameConnection* connection = app ? app->GetConnection() : nullptr;
  if (!connection || !connection->SendChat(text.c_str())) {
    LogPrintf("face %d not sent", face);
    return;
  }
  // Reached only when the connection took the face, so the display shows no face that was not
  // sent.
  AppendLine(OwnSpeechLine(text));
  m_sendGate.NoteSent(now);
}

void CGameChatView::OnSendCommand() { SendChat(); }

LRESULT CGameChatView::OnFaceSelected(WPARAM face, LPARAM lParam) {
  // The expected sender is the face panel's OnFaceCommand, which passes the button's id as the
  // face number.
  if (!TakeOwnWindowMessage(m_hWnd, WM_CHAT_FACE, face, lParam, "chat face")) return 0;
  SendFace(static_cast<int>(face));
  return 0;
}

// ---- the lines ----

void CGameChatView::AppendLine(const std::string& line) {
  // The pane's own lines take the same message as those of other writers, so they all go through
  // the display's queue. An empty line is dropped here, which spares the Show methods a check of
  // what the line builders return.
  if (!line.empty() && m_hWnd) SendIssuedText(m_hWnd, WM_CHAT_APPEND, line.c_str());
}

LRESULT CGameChatView::OnAppendText(WPARAM word, LPARAM) {
  std::string text;
  // The text is copied into a local string, because the sender's buffer is only lent for the
  // message.
  if (!ReadLentText(word, &text, "chat line") || !m_display.m_hWnd) return 0;
  // A true result means that the text is waiting for a flush. Setting a running timer again only
  // restarts it, so lines in quick succession share one timer and one flush.
  if (m_display.QueueChatText(text.c_str())) SetTimer(kPendingLinesTimer, kPendingLinesCheckMs);
  return 0;
}

void CGameChatView::OnTimer(UINT_PTR id) {
  if (id != kPendingLinesTimer) return CGameFormView::OnTimer(id);
  // A window timer repeats until it is killed; the next line that has to wait sets it again.
  KillTimer(kPendingLinesTimer);
  m_display.FlushPendingTexts();
}

LRESULT CGameChatView::OnSetInputText(WPARAM word, LPARAM) {
  std::string text;
  if (!ReadLentText(word, &text, "chat input text")) return 0;
  if (m_input.m_hWnd) m_input.SetWindowText(text.c_str());
  return 0;
}

void CGameChatView::ShowNotice(const char* text) {
  if (!text || !m_display.m_hWnd) return;
  // The notice goes straight in rather than through the queue: a queued text could be inserted
  // after the limits below are back in force. The font limit rises from 300 twips (15 points) to
  // 3000 (150 points) just for this call.
  SetMaxFontSize(kNoticeMaxFontSize);
  EnableLinks(TRUE);
  m_display.AppendChatText(text);
  EnableLinks(FALSE);
  SetMaxFontSize(kChatMaxFontSize);
}

void CGameChatView::ShowWatcherEnter(UserRecord* record) {
  if (record) AppendLine(WatcherEnterLine(UserName(GameApp(), record->userId)));
}

void CGameChatView::ShowWatcherLeave(UserRecord* record) {
  if (record) AppendLine(WatcherLeaveLine(UserName(GameApp(), record->userId)));
}

void CGameChatView::ShowPlayerChat(const ChatNotice& chat) {
  AppendLine(PlayerChatLine(UserName(GameApp(), chat.speakerId), chat.text));
}

void CGameChatView::ShowChatRecord(const ServerMessageNotice& message) {
  CGameApp* app = GameApp();
  // Without the application no message counts as the user's own.
  const bool own = app && message.userId == app->GetUserId();
  AppendLine(ChatRecordLine(message.kind, own, UserName(app, message.userId), message.text));
}

void CGameChatView::ShowPlayerCall(const CallPlayerNotice& call) {
  AppendLine(PlayerCallLine(UserName(GameApp(), call.callerId), UserName(GameApp(), call.calleeId)));
}

void CGameChatView::ShowUserSeated(UserRecord* record) {
  if (record) AppendLine(UserSeatedLine(UserName(GameApp(), record->userId), record->tableNo));
}

void CGameChatView::ShowUserLeft(UserRecord* record) {
  if (record) AppendLine(UserLeftLine(UserName(GameApp(), record->userId), record->tableNo));
}

void CGameChatView::ShowTableAssigned() {
  if (CGameApp* app = GameApp()) AppendLine(TableAssignedLine(app->GetTableNo()));
}

// ---- the display ----

void CGameChatView::SetMaxFontSize(int twips) { m_display.SetMaxFontSize(twips); }

void CGameChatView::SetFaceButtonIcon(int iconId) { m_faceButton.SetIconResource(iconId, 0); }

void CGameChatView::SetFaceDir(const char* directory) {
  // Both append file names directly to this string, so it must end with a backslash. A panel
  // window that already exists keeps the faces it has loaded.
  m_facePanel.SetFaceDir(directory);
  m_display.SetPicturePrefix(directory);
}

void CGameChatView::EnableLinks(BOOL on) {
  m_display.SetLinksEnabled(on);
  // The bit is added to the mask in force, so other notifications stay on. It is set even when
  // links are switched off, because links already written by a notice must still report their
  // clicks to OnNotify.
  m_display.SetEventMask(static_cast<DWORD>(m_display.SendMessage(EM_GETEVENTMASK)) | ENM_LINK);
  m_display.SendMessage(EM_AUTOURLDETECT, on);
}

BOOL CGameChatView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // Other notifications, and link events of any other control, go to the base class untouched.
  if (!header || header->code != EN_LINK || header->hwndFrom != m_display.m_hWnd)
    return CGameFormView::OnNotify(wParam, lParam, result);
  auto* link = reinterpret_cast<ENLINK*>(lParam);
  if (link->msg == WM_LBUTTONDOWN) {
    // The control hands out text only for its selection, so the link's range is selected for a
    // moment and the user's selection is put back afterwards. The result 1 keeps the control from
    // handling the press itself.
    long start = 0, end = 0;
    m_display.GetSel(start, end);
    m_display.SetSel(link->chrg.cpMin, link->chrg.cpMax);
    const CString text = m_display.GetSelText();
    m_display.SetSel(start, end);
    SendIssuedText(m_hWnd, WM_CHAT_LINK, text, link->chrg.cpMin);
    *result = 1;
    return TRUE;
  }
  // The release of the button is withheld from the control like the press; mouse moves and the
  // rest get 0 and are handled as usual.
  const LRESULT value = link->msg == WM_LBUTTONUP ? 1 : 0;
  *result = value;
  // The base class may set its own result. If it does not handle the notification, the value
  // chosen above is restored.
  if (!CGameFormView::OnNotify(wParam, lParam, result)) *result = value;
  return TRUE;
}

LRESULT CGameChatView::OnLinkClicked(WPARAM word, LPARAM) {
  ::ReleaseCapture();
  std::string linkText;
  if (!ReadLentText(word, &linkText, "chat link")) return 0;
  // Filled in by GetLinkInfo together with the target; if it is left at 0, the address is opened
  // without asking for a signature.
  int sign = 0;
  CString target = m_display.GetLinkInfo(linkText.c_str(), sign);
  if (target.IsEmpty()) target = linkText.c_str();  // an address the display found by itself
  const std::string address(Trim(target.str()));
  CWaitCursor wait;
  if (CGameApp* app = GameApp()) app->OpenUrl(address.c_str(), sign);
  return 0;
}

// ---- the face panel ----

void CGameChatView::OnFaceButton() {
  // The window is made on the first press and reused later. Creating it loads the faces, so the
  // count that GetPopupSize needs is known right after CreateEx.
  if (!m_facePanel.m_hWnd) {
    CWaitCursor wait;
    if (!m_facePanel.CreateEx(0, nullptr, "", kFacePanelStyle, 0, 0, 0, 0, m_hWnd, nullptr)) {
      LogPrintf("the face panel could not be made");
      return;
    }
  }
  CRect button;
  m_faceButton.GetWindowRect(&button);
  int width = 0, height = 0;
  m_facePanel.GetPopupSize(width, height);
  // Right edges line up and the panel stands on top of the button. With the button's right at 800,
  // its top at 600 and 23 faces (240 by 72), the panel opens at 560, 528.
  m_facePanel.Open(button.right - width, button.top - height);
}
