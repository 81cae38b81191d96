// The game's player list: the framework's list with the user's answers to watchers who ask to
// see his cards (the menu item and the popup's answers), and the popup of another player's
// request to leave the running round with the user's answer to it.
#pragma once

// The connection first: it brings in the sockets before <windows.h>.
#include "game/win32/connection/connection.h"

#include "framework/win32/panes/game_player_view.h"
#include "game/panes/notice_targets.h"

class CGamePaneServices;

class CPlayerView : public CGamePlayerView, public GameNoticePlayers {
  DECLARE_DYNCREATE(CPlayerView)

 public:
  CPlayerView();

  void OnInitialUpdate() override;
  void CustomizeContextMenu(int row, CBitmapMenu* menu) override;
  // The popup of another player's request to leave (400006); its answer comes back as
  // WM_EXIT_ANSWER.
  void ShowExitRequest(int requesterId, const char reason[kExitReasonBytes]) override;

  // GameNoticePlayers: the notification handler's calls.
  void ApplyGameResult(const TableResult& result) override { CGamePlayerView::ApplyGameResult(result); }
  void ShowSeeCardsRequest(int watcherId) override { CGamePlayerView::ShowSeeCardsRequest(watcherId); }

 protected:
  void OnSeeCardsCmd();
  // The answers of the menu item and of the popups, taken only as the client's own messages.
  LRESULT OnSeeCardsAnswer(WPARAM watcherId, LPARAM allow);
  LRESULT OnExitAnswer(WPARAM requesterId, LPARAM agree);
  CConnection* Connection() const;
  int OwnHandCount() const;

  DECLARE_MESSAGE_MAP()

 private:
  // The game's pane services of the running application, taken when the view is made (null on
  // an application without them).
  CGamePaneServices* const m_services;
};
