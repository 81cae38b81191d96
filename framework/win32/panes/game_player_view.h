// CGamePlayerView: the pane that lists everybody at the user's table, the seated players first,
// then the watchers: name with face picture, level title, score, silver and, for a watcher, the
// player he watches. It follows the application's user records as the dispatcher and the
// frame report arrivals, departures, scores and results; its menu puts a name into the chat
// input, asks the hall for a user's details and calls a player. It keeps the watchers allowed
// to see the user's cards and opens the popup in which the user answers a watcher's request.
// The game derives its player list from it.
#pragma once

#include "framework/panes/frame_panes.h"
#include "framework/win32/views/game_form_view.h"
#include "framework/notices/notification_bodies.h"
#include "framework/win32/views/pane_messages.h"
#include "ui/skin_list_ctrl.h"

#include <memory>
#include <set>
#include <vector>

struct UserRecord;
struct TableResult;
class CGameApp;
class CBitmapMenu;

class CGamePlayerView : public CGameFormView, public GamePlayerPane {
  DECLARE_DYNAMIC(CGamePlayerView)

 public:
  static constexpr int kListId = 1;

  // A watcher arrived (the hall's message).
  void AddUser(UserRecord* record) override;
  // A watcher left: his row and his see-cards permission go, and the record is cleared.
  void RemoveUser(UserRecord* record) override;
  // The round's result into the seat records and their rows.
  virtual void ApplyGameResult(const TableResult& result);
  // The user's row anew, at the end; nothing for a record without id or name.
  void UpdateUser(UserRecord* record) override;
  // A player left the table: his row goes, the record stays.
  void DeleteUserRow(UserRecord* record) override;
  // 211030, after the records took the rows' values.
  void RefreshScores(const std::vector<ScoreRow>& rows) override;
  // The seat records' rows anew (after a table assignment); watchers are not listed again.
  void ReloadSeats() override;
  virtual void CreateFonts();
  // "%s," of the row's name into the chat input.
  virtual void InsertNameIntoChat(int row);
  // Asks the hall for the details of the row's user (0x9108).
  virtual void ShowUserDetails(int row);
  virtual void ShowContextMenu(int row, CPoint point);
  // Called just before the context menu opens; the game's pane sets its see-cards item.
  virtual void CustomizeContextMenu(int row, CBitmapMenu* menu);
  virtual BOOL CreateList();
  // The room's column spec into the list, its columns rebuilt.
  virtual void SetupColumns();

  BOOL IsSeeCardsAllowed(int userId) const { return m_seeCardsAllowed.count(userId) != 0; }
  // The popup that asks the user whether the watcher may see his cards; its answer comes back
  // to this pane as WM_SEE_CARDS_ANSWER.
  void ShowSeeCardsRequest(int watcherId);
  // The table of the open requests ended: their popups sink and answer nothing.
  void CloseSeeCardsRequests();

  void OnInitialUpdate() override;

  CSkinListCtrl& GetList() { return m_list; }
  int GetSelectedRow() const { return m_selectedRow; }
  int GetSelectedUserId() const { return m_selectedUserId; }
  // The list row of a user, -1 when he has none.
  int FindUserRow(int userId) const;

 protected:
  explicit CGamePlayerView(UINT templateId);

  // The game's pane answers requests: the permission set follows its answers.
  void SetSeeCardsAllowed(int userId, bool allowed);
  // The cell of a row under the column of that title ("" when there is no such column).
  CString GetCell(int row, const char* title) const;
  void SetCell(int row, const char* title, const char* text);
  void WriteScores(int row, const char* levelTitle, int score, int silver);

  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnGameEntered(WPARAM, LPARAM);
  void OnCustomDraw(NMHDR* header, LRESULT* result);
  void OnRightClick(NMHDR* header, LRESULT* result);
  void OnDblClick(NMHDR* header, LRESULT* result);
  LRESULT OnContextMenu(WPARAM window, LPARAM point);
  void OnInsertNameCmd();
  void OnUserDetailsCmd();
  void OnCallPlayerCmd();
  // The context menu's commands are taken only as the menu's own choice, which it runs with
  // RunMenuCommand: another program can send any WM_COMMAND, and these act for the user (a
  // call, a see-cards permission).
  BOOL OnCmdMsg(UINT message, UINT code, UINT id, MsgArgs& args) override;
  void RunMenuCommand(UINT id);

  CFont m_boldFont;
  int m_selectedRow = 0;
  int m_selectedUserId = 0;
  CSkinListCtrl m_list;
  std::set<int> m_seeCardsAllowed;

  DECLARE_MESSAGE_MAP()

 private:
  // Lives while the requests of this table may be answered; the popups hold it weakly.
  std::shared_ptr<int> m_requestTicket = std::make_shared<int>(0);
  std::vector<HWND> m_requestPopups;
};
