// The game's chat pane: the framework's chat with its light green display, the face button's
// icon and the game's own lines (the round's banner, a player's start, a see-cards answer).
// CChatView2 is the empty white pane the frame shows when the chat pane can't be made.
#pragma once

#include "framework/win32/panes/game_chat_view.h"
#include "game/panes/notice_targets.h"

class CChatView : public CGameChatView, public GameNoticeChat {
  DECLARE_DYNCREATE(CChatView)

 public:
  CChatView();

  void OnInitialUpdate() override;
  // "【第%d局】基础分<c=255>%d<>分" of the table state's round and base score.
  void ShowRoundBanner(int round, int baseScore);
  // The user's display name "已经开始".
  void ShowPlayerReady(int userId);
  // A player's answer to a watcher: "允许" or "禁止".
  void ShowSeeCardsAnswer(int playerId, int watcherId, int allow);

  // GameNoticeChat: a line of the notification handler, through WM_CHAT_APPEND as every writer's.
  void AppendLine(const std::string& line) override { CGameChatView::AppendLine(line); }

  DECLARE_MESSAGE_MAP()
};

class CChatView2 : public CGameFormView {
  DECLARE_DYNCREATE(CChatView2)

 public:
  CChatView2();

 protected:
  BOOL OnEraseBkgnd(CDC* dc);

  DECLARE_MESSAGE_MAP()
};
