/*
 * Carries the user's answers to other players from the screen to the server. A menu click or a
 * popup turns the answer into a message to this pane's own window, and the handler passes that
 * message through TakeOwnWindowMessage before it acts. The handlers then send the request through
 * the connection and write a chat line with both names. CustomizeContextMenu words the menu item
 * from the same permission that OnSeeCardsAnswer records.
 */
#include "game/win32/panes/player_view.h"

#include "framework/win32/util/dpi_scaling.h"
#include "framework/win32/app/game_app.h"
#include "framework/win32/app/own_window_messages.h"
#include "framework/win32/panes/see_cards_request_dlg.h"
#include "framework/win32/util/sound_res.h"
#include "game/win32/panes/chat_view.h"
#include "game/win32/dialogs/exit_reply_dlg.h"
#include "game/win32/panes/frame_panes_lookup.h"
#include "game/panes/game_chat_lines.h"
#include "game/panes/pane_services.h"
#include "game/panes/player_pane_rules.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"
#include "ui/bitmap_menu.h"

IMPLEMENT_DYNCREATE(CPlayerView, CGamePlayerView)

BEGIN_MESSAGE_MAP(CPlayerView, CGamePlayerView)
  ON_COMMAND(IDM_PLAYER_SEE_CARDS, OnSeeCardsCmd)
  ON_MESSAGE(WM_SEE_CARDS_ANSWER, OnSeeCardsAnswer)
  ON_MESSAGE(WM_EXIT_ANSWER, OnExitAnswer)
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kListColour = 13565902;  // RGB 206, 255, 206
// A COLORREF holds blue, green and red from the high byte down, so 0x808000 is RGB 0, 128, 128.
constexpr COLORREF kPopupColour = 0x808000;
constexpr UINT kRequestSound = 29015;
constexpr int kPopupSeconds = 30;
}  // namespace

CPlayerView::CPlayerView()
    : CGamePlayerView(IDD_PLAYER_PANE), m_services(dynamic_cast<CGamePaneServices*>(GameApp())) {}

void CPlayerView::OnInitialUpdate() {
  CGamePlayerView::OnInitialUpdate();
  if (m_list.m_hWnd) {
    m_list.SetBkColor(kListColour);
    m_list.SetTextBkColor(kListColour);
  }
}

// Null without an application, without a connection, or when the connection is of another class;
// the callers test for it.
CConnection* CPlayerView::Connection() const {
  CGameApp* app = GameApp();
  return app ? dynamic_cast<CConnection*>(app->GetConnection()) : nullptr;
}

int CPlayerView::OwnHandCount() const {
  return m_services ? m_services->OwnHandCount() : 0;
}

void CPlayerView::CustomizeContextMenu(int row, CBitmapMenu* menu) {
  CGameApp* app = GameApp();
  if (!app || !menu) return;
  const int userId = m_selectedUserId;
  SeeCardsItemInput input{};
  input.rowIsWatcher = app->IsWatcher(userId) != FALSE;
  input.userWatching = app->IsWatching() != FALSE;
  input.ownCards = OwnHandCount();
  input.watcherAllowed = IsSeeCardsAllowed(userId) != FALSE;
  input.rowName = static_cast<const char*>(m_list.GetItemText(row, 0));
  input.watchedChair = app->GetUserChair(userId);
  input.ownChair = app->GetChair();
  // The wording and the enabled state are decided by SeeCardsMenuItem from plain values, so a rule
  // is changed there and not here.
  const SeeCardsItem item = SeeCardsMenuItem(input);
  menu->SetMenuText(IDM_PLAYER_SEE_CARDS, item.text.c_str(), MF_BYCOMMAND);
  menu->EnableMenuItem(IDM_PLAYER_SEE_CARDS, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

void CPlayerView::OnSeeCardsCmd() {
  const int userId = m_selectedUserId;
  // The user may have left the list while the menu was open.
  if (FindUserRow(userId) < 0) return;
  // The item is a toggle: a watcher who is allowed gets 0, which forbids, and another gets 1.
  SendOwnMessage(m_hWnd, WM_SEE_CARDS_ANSWER, static_cast<WPARAM>(userId), IsSeeCardsAllowed(userId) ? 0 : 1);
}

LRESULT CPlayerView::OnSeeCardsAnswer(WPARAM watcherWord, LPARAM allowWord) {
  if (!TakeOwnWindowMessage(m_hWnd, WM_SEE_CARDS_ANSWER, watcherWord, allowWord, "see-cards answer")) return 0;
  const int watcherId = static_cast<int>(watcherWord);
  const int allow = allowWord ? 1 : 0;
  CConnection* connection = Connection();
  if (!connection || !connection->REQ_SeeCardsAllow(watcherId, allow)) {
    LogPrintf("see-cards answer for user %d not sent", watcherId);
    return 0;
  }
  // Recorded only once the request went out, so a failed sending leaves the menu item and the next
  // click as they were.
  SetSeeCardsAllowed(watcherId, allow != 0);
  CGameApp* app = GameApp();
  if (CChatView* chat = FindPane<CChatView>(); chat && app)
    chat->ShowSeeCardsAnswer(app->GetUserId(), watcherId, allow);
  return 0;
}

void CPlayerView::ShowExitRequest(int requesterId, const char reason[kExitReasonBytes]) {
  PlaySoundRes(kRequestSound);
  CWnd* main = MainWindowOfThread();
  auto* popup = new CExitReplyDlg(this);
  popup->SetRequester(requesterId);
  popup->SetReason(reason, kExitReasonBytes);
  popup->SetTopColor(kPopupColour);
  popup->SetBottomColor(kPopupColour);
  // The size is given before DPI scaling: at 200 percent the popup is 400 by 210 pixels.
  popup->SetSize(ScaleX(200), ScaleY(105));
  popup->SetShowTime(kPopupSeconds);
  CWnd* foreground = CWnd::FromHandle(::GetForegroundWindow());
  popup->Show(IDD_EXIT_REPLY, foreground, main);  // deletes itself when it can't be shown
}

LRESULT CPlayerView::OnExitAnswer(WPARAM requesterWord, LPARAM agreeWord) {
  if (!TakeOwnWindowMessage(m_hWnd, WM_EXIT_ANSWER, requesterWord, agreeWord, "exit answer")) return 0;
  const int requesterId = static_cast<int>(requesterWord);
  const bool agree = agreeWord != 0;
  CGameApp* app = GameApp();
  if (!app) return 0;
  // The line names the user first and the requester second, and is written before the sending,
  // whose failure goes to the log alone.
  app->AppendChatLine(AnswerExitLine(static_cast<const char*>(app->GetUserName(app->GetUserId())), agree,
                                     static_cast<const char*>(app->GetUserName(requesterId)))
                          .c_str());
  CConnection* connection = Connection();
  if (!connection || !connection->REQ_AnswerExit(requesterId, agree ? 1 : 0))
    LogPrintf("exit answer for user %d not sent", requesterId);
  return 0;
}
