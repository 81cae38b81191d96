// CMainFrame: this game's main window. A dark green dialog bar along the top and, below it, a
// splitter with the table on the left and a column of four panes on the right (command buttons,
// score board, player list, chat). It hands the framework its panes, passes the entered game on
// to them, reloads the skin pictures of the splitters and panes, runs the commands for the
// rules page, the settings and leaving, shows the player details, and decides with the user
// whether a running game may be left.
#pragma once

#include "framework/win32/frame/game_frame_wnd.h"
#include "game/panes/frame_layout.h"
#include "ui/bk_dialog_bar.h"
#include "ui/skin_splitter_wnd.h"

class CAdHistoryView;
class CChatView;
class CConnection;
class CNotifyHandler;
class COperateView;
class CPlayerView;
class CSkinManager;
class CTableView;
class CUserInfoDlg;

// From outside the program: leave without confirmation.
constexpr UINT WM_LEAVE_NOW = 0x00BE;

class CMainFrameBar : public CBkDialogBar {
 public:
  CMainFrameBar();
  void OnInitBar() override;

 protected:
  LRESULT OnGameEntered(WPARAM, LPARAM) { return 0; }

  DECLARE_MESSAGE_MAP()
};

class CMainFrame : public CGameFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  CWnd* GetDialogBar() override { return &m_wndDialogBar; }
  CGameTableView* GetTableView() override;
  GameChatPane* GetChatView() override;
  GamePlayerPane* GetPlayerView() override;
  void OnHallFrameData(const BYTE*, int) override {}
  void LoadSkinResources() override;
  BOOL ConfirmExit() override;
  virtual CSkinManager* GetSkinManager();
  virtual CNotifyHandler* GetNotifyHandler();
  virtual CConnection* GetConnection();

  CTableView* TablePane() const { return m_pTableView; }
  CAdHistoryView* ScoreBoard() const { return m_pAdHistoryView; }
  CPlayerView* PlayerPane() const { return m_pPlayerView; }
  CChatView* ChatPane() const { return m_pChatView; }
  COperateView* OperatePane() const { return m_pOperateView; }
  CUserInfoDlg* DetailsDialog() const { return m_pUserInfoDlg; }
  CSkinSplitterWnd& OuterSplitter() { return m_wndSplitter; }
  CSkinSplitterWnd& RightSplitter() { return m_wndRightSplitter; }
  CMainFrameBar& DialogBar() { return m_wndDialogBar; }
  // The pane sizes this frame was laid out with.
  const FramePaneSizes& PaneSizes() const { return m_sizes; }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  // The operate pane's commands, run here by its buttons: only while that button is live.
  void OnRulesPage();
  void OnSettings();
  void OnNothing() {}
  void OnExitCommand();
  BOOL IsOperateButtonLive(int id) const;
  LRESULT OnGameEntered(WPARAM, LPARAM);
  LRESULT OnShowUserInfo(WPARAM record, LPARAM);
  // Taken whatever the hall window's state: a hall may post it and then close.
  LRESULT OnLeaveNow(WPARAM, LPARAM);

  // In the order of the frame's members.
  CTableView* m_pTableView = nullptr;
  CAdHistoryView* m_pAdHistoryView = nullptr;
  CPlayerView* m_pPlayerView = nullptr;
  CChatView* m_pChatView = nullptr;  // null when the chat had to be the empty pane
  CUserInfoDlg* m_pUserInfoDlg = nullptr;
  COperateView* m_pOperateView = nullptr;
  CMainFrameBar m_wndDialogBar;
  CSkinSplitterWnd m_wndSplitter;
  CSkinSplitterWnd m_wndRightSplitter;
  FramePaneSizes m_sizes{};

  DECLARE_MESSAGE_MAP()
};
