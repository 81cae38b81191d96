// What the frame and the notification dispatcher ask of the main frame's panes. The chat pane
// (CGameChatView) and the player list (CGamePlayerView) implement these calls; the frame hands
// them out through GameFramePanes, which the application also uses to find the table's clock
// and the chat pane's window. Notification bodies reach the panes decoded and checked.
#pragma once

#include "framework/notices/notification_bodies.h"

#include <vector>

class CGameTableView;
class CWnd;
struct UserRecord;

class GameChatPane {
 public:
  // A downloaded notice text (chat tag text, links shown).
  virtual void ShowNotice(const char* text) = 0;
  // System lines about a user; the records are the application's.
  virtual void ShowWatcherEnter(UserRecord* record) = 0;
  virtual void ShowWatcherLeave(UserRecord* record) = 0;
  virtual void ShowUserSeated(UserRecord* record) = 0;
  virtual void ShowUserLeft(UserRecord* record) = 0;
  virtual void ShowTableAssigned() = 0;
  // A player's words (201210), a line of the server's (211200), a call (201200, or the player
  // list's own call of a player).
  virtual void ShowPlayerChat(const ChatNotice& chat) = 0;
  virtual void ShowChatRecord(const ServerMessageNotice& message) = 0;
  virtual void ShowPlayerCall(const CallPlayerNotice& call) = 0;

 protected:
  ~GameChatPane() = default;
};

class GamePlayerPane {
 public:
  // A watcher arrived (the hall's message).
  virtual void AddUser(UserRecord* record) = 0;
  // A watcher left (211020): the row goes and the record is cleared.
  virtual void RemoveUser(UserRecord* record) = 0;
  // A player sat down (211011): his row anew, at the end.
  virtual void UpdateUser(UserRecord* record) = 0;
  // A player left the table (211010): only his row goes.
  virtual void DeleteUserRow(UserRecord* record) = 0;
  // 211030, after the records took the rows' values.
  virtual void RefreshScores(const std::vector<ScoreRow>& rows) = 0;
  // After a table assignment (211028): the seat records' rows anew.
  virtual void ReloadSeats() = 0;

 protected:
  ~GamePlayerPane() = default;
};

// The main frame's panes; null where the frame has none (the framework's frame has none, the
// game's may lack a chat pane).
class GameFramePanes {
 public:
  // The owner of the skin menu.
  virtual CWnd* GetDialogBar() = 0;
  virtual CGameTableView* GetTableView() = 0;
  virtual GameChatPane* GetChatView() = 0;
  virtual GamePlayerPane* GetPlayerView() = 0;

 protected:
  ~GameFramePanes() = default;
};
