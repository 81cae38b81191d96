/*
 * Colours the chat display, feeds the game's own lines into it and paints the empty pane white.
 * Each line is built as text by a helper of game_chat_lines.h and then handed to AppendLine, with
 * user names looked up in the running application first.
 */
#include "game/win32/panes/chat_view.h"

#include "framework/win32/app/game_app.h"
#include "game/panes/game_chat_lines.h"
#include "resources/resource_ids.h"

IMPLEMENT_DYNCREATE(CChatView, CGameChatView)
IMPLEMENT_DYNCREATE(CChatView2, CGameFormView)

BEGIN_MESSAGE_MAP(CChatView, CGameChatView)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CChatView2, CGameFormView)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kDisplayColour = 13565902;  // RGB 206, 255, 206
}  // namespace

CChatView::CChatView() : CGameChatView(IDD_CHAT_PANE) {}

void CChatView::OnInitialUpdate() {
  CGameChatView::OnInitialUpdate();
  SetFaceButtonIcon(IDI_FACE_BUTTON);
  if (m_display.m_hWnd) m_display.SendMessage(EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(kDisplayColour));
}

void CChatView::ShowRoundBanner(int round, int baseScore) { AppendLine(RoundBannerLine(round, baseScore)); }

void CChatView::ShowPlayerReady(int userId) {
  CGameApp* app = GameApp();
  AppendLine(PlayerReadyLine(app ? static_cast<const char*>(app->GetUserDisplayName(userId)) : ""));
}

void CChatView::ShowSeeCardsAnswer(int playerId, int watcherId, int allow) {
  CGameApp* app = GameApp();
  // Both names come from the application, so without it there is no line, whereas ShowPlayerReady
  // still writes one with an empty name.
  if (!app) return;
  AppendLine(SeeCardsAnswerLine(static_cast<const char*>(app->GetUserName(playerId)), allow != 0,
                                static_cast<const char*>(app->GetUserName(watcherId))));
}

CChatView2::CChatView2() : CGameFormView(IDD_EMPTY_PANE) {}

BOOL CChatView2::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
  // TRUE tells Windows that the background is done.
  return TRUE;
}
