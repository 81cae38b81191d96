// The score board under the command buttons: a hand-drawn strip of two tabs over either the
// platform's web page (tab 0, in CAdWebCtrl) or the round-by-round score list (tab 1, "战绩榜").
// Hovering a tab shows it; the first three times the board returns to the page 10 s after the
// user looked at the scores, once the mouse has left the pane. A page that fails or is blank
// leaves the board on the scores.
#pragma once

#include "framework/win32/views/game_form_view.h"
#include "framework/win32/views/pane_messages.h"
#include "framework/win32/panes/game_html_ctrl.h"
#include "game/panes/notice_targets.h"
#include "game/panes/score_board_model.h"
#include "ui/skin_list_ctrl.h"

#include <set>
#include <string>
#include <vector>

// To the score board, from the notification handler: wParam an address block the board issued
// (PostAdvertUrl), lParam 0.
constexpr UINT WM_ADVERT_URL = 0x85BA;

class CAdHistoryView;
class CGamePaneServices;

class CAdWebCtrl : public CGameHtmlCtrl {
  DECLARE_DYNAMIC(CAdWebCtrl)

 public:
  explicit CAdWebCtrl(CAdHistoryView* board) : m_board(board) {}

  void OnBeforeNavigate2(const char* url, DWORD flags, const char* targetFrame, const std::vector<BYTE>& postData,
                         const char* headers, BOOL* cancel) override;
  void OnNavigateError(const char* url, const char* frame, DWORD statusCode, BOOL* cancel) override;
  void OnDocumentComplete(const char* url) override;

  BOOL HasNavigationFailed() const { return m_navigationFailed; }
  BOOL IsPageLoaded() const { return m_pageLoaded; }

 protected:
  CAdHistoryView* m_board;
  int m_navigationFailed = 0;  // set by any failed navigation, never cleared
  int m_pageLoaded = 0;
};

class CAdHistoryView : public CGameFormView, public GameNoticeScoreBoard {
  DECLARE_DYNCREATE(CAdHistoryView)

 public:
  static constexpr UINT_PTR kFallbackTimer = 23;
  static constexpr int kListId = 1;
  static constexpr int kWebTab = 0;
  static constexpr int kScoreTab = 1;

  CAdHistoryView();
  ~CAdHistoryView() override;

  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;

  void InitTabs();
  void AddTab(const char* title);
  int HitTestTab(int x, int y) const;
  int GetCurrentTab() const { return m_nCurrentTab; }
  void SetCurrentTab(int tab);
  int HoverSwitchesLeft() const { return m_nHoverSwitches; }
  const std::vector<int>& TabWidths() const { return m_tabWidths; }
  int TabStripHeight() const { return m_nTabHeight; }

  // GameNoticeScoreBoard: the notification handler's calls.
  void AddPlayer(const UserRecord& record) override;
  void RemovePlayer(const UserRecord& record) override;
  void ResetPlayers() override;
  void AddRoundScore(const TableResult& result) override;
  void ReloadPage() override;
  void PostAdvertUrl(const char* address) override;
  void RebuildScoreBoard();
  void ClearRounds();
  // The frame's word that the game was entered, with the advert address.
  void PostGameEntered(const char* advertAddress);

  const CScoreBoardModel& Model() const { return m_model; }
  CSkinListCtrl& ScoreList() { return m_list; }
  CAdWebCtrl& WebControl() { return m_web; }

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnMouseMove(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  LRESULT OnGameEntered(WPARAM address, LPARAM);
  LRESULT OnAdvertUrl(WPARAM address, LPARAM);
  // A block this board issued for one of its posted messages, taken back (null for any other
  // word: the message can come from any program).
  std::string* TakeIssued(WPARAM word);
  WPARAM Issue(const char* text);
  void RenderList();
  void ShowCurrentPane();
  void DrawTab(CDC* dc, const struct TabShape& shape, bool current);

  int m_nHoverSwitches = 3;
  int m_nFallbackSeconds = 10;
  int m_nTabHeight = 24;
  int m_nCurrentTab = kScoreTab;
  CImageList m_rowHeights;
  CAdWebCtrl m_web;
  CFont m_tabFont;
  CFont m_boldTabFont;
  COLORREF m_inactiveColour = 7185809;  // RGB 145, 165, 109
  COLORREF m_activeColour = 5804418;    // RGB 130, 145, 88
  CSkinListCtrl m_list;
  std::vector<int> m_tabWidths;
  std::vector<CString> m_tabTitles;
  CScoreBoardModel m_model;  // the list's rows and round columns, and the four running totals

  DECLARE_MESSAGE_MAP()

 private:
  std::set<std::string*> m_issued;
  // The game's pane services of the running application, taken when the view is made (null on
  // an application without them).
  CGamePaneServices* const m_services;
};
