// CNotifyHandler: the game's handler of the server's notifications. The game's codes go to its
// portable half (game_notice_handler.h) with the frame's panes as the targets; every other code
// goes to the framework's dispatcher. It overrides the framework's handlers of a player leaving
// the game, a player taking a seat or leaving the table, and the start record after a table
// assignment.
#pragma once

#include "framework/win32/frame/game_notify_handler.h"
#include "game/panes/game_notice_handler.h"

class CMainFrame;
class CTableView;

class CNotifyHandler : public CGameNotifyHandler, public CGameNoticeHandler {
 public:
  // app: the game's application, which owns the handler.
  explicit CNotifyHandler(GameNoticeApp& app) : m_app(app) {}
  ~CNotifyHandler() override;

  void OnGameNotify(DWORD code, const BYTE* body, int length) override;
  void OnScoreUpdate(const BYTE* body, int length) override { CGameNotifyHandler::OnScoreUpdate(body, length); }
  void OnPlayerLeftGame(const BYTE* body, int length) override;
  void OnUserEnterTable(const BYTE* body, int length) override;
  void OnUserLeaveTable(const BYTE* body, int length) override;
  void OnAssignedGameInfo(const BYTE* record, int length) override;
  // The game's own two virtual handlers (211300, 211400), reached from the game's dispatch.
  void OnWaitForPlayers() override { CGameNoticeHandler::OnWaitForPlayers(); }
  void OnAdvertUrl(const BYTE* body, size_t length) override { CGameNoticeHandler::OnAdvertUrl(body, length); }

 protected:
  GameNoticeTable* NoticeTable() override;
  GameNoticeChat* NoticeChat() override;
  GameNoticeScoreBoard* NoticeScoreBoard() override;
  GameNoticePlayers* NoticePlayers() override;
  GameNoticeApp& NoticeApp() override { return m_app; }

  static CMainFrame* Frame();

 private:
  class CTableTarget;
  CTableTarget* m_tableTarget = nullptr;  // made for the frame's table view
  CTableView* m_tableTargetView = nullptr;
  GameNoticeApp& m_app;
};
