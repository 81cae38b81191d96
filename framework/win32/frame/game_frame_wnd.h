// CGameFrameWnd: the framework's main frame, the window the hall knows as the game's. It takes
// the hall's WM_COPYDATA and the server's messages (relayed by the comm thread), runs the
// frame's timers (hall alive, notice polls, delayed close, skin change, statistics), enters
// the game once the room data is there, handles a lost connection, closes the client with the
// leave request or report and the status report, switches skins from the caption button's
// menu and downloads the room's notices. The game derives its main frame from it and overrides
// the pane accessors, LoadSkinResources and ConfirmExit. CGameDoc and CGameView are the empty
// document and view of the single-document template.
#pragma once

#include "framework/panes/frame_panes.h"
#include "framework/records/hall_records.h"
#include "framework/win32/notice_download/notice_download.h"
#include "framework/win32/views/pane_messages.h"
#include "platform/classlib/classlib.h"

#include <set>

class CGameApp;

// Messages of the frame (WM_GAME_ENTERED is the panes', pane_messages.h).
constexpr UINT WM_ROOM_DATA_READY = 0x8615;  // to itself, once a snapshot with the own record is stored
constexpr UINT WM_ENTER_GAME = 0x8616;       // to itself: send EnterGame
constexpr UINT WM_SHOW_USER_INFO = 0x8679;   // to itself: wParam the UserRecord of the hall's details

// The frame's timers.
enum FrameTimer : UINT_PTR {
  kHallAliveTimer = 1,  // 1000 ms: the client ends when the hall window is gone
  kNoticeTimer = 2,     // the room's notice-poll period
  kCloseTimer = 3,      // once, after another player quit
  kSkinTimer = 4,       // once, 1 ms after a skin was chosen
  kStatsTimer = 5,      // the statistics request
};

class CGameDoc : public CDocument {
  DECLARE_DYNCREATE(CGameDoc)

 public:
  void Serialize(CArchive&) override {}
};

class CGameView : public CView {
  DECLARE_DYNCREATE(CGameView)

 public:
  void OnDraw(CDC*) override {}
};

class CGameFrameWnd : public CFrameWnd, public GameFramePanes {
  DECLARE_DYNCREATE(CGameFrameWnd)

 public:
  CGameFrameWnd() = default;
  ~CGameFrameWnd() override = default;

  // The pane accessors: none in the framework.
  CWnd* GetDialogBar() override { return nullptr; }
  CGameTableView* GetTableView() override { return nullptr; }
  GameChatPane* GetChatView() override { return nullptr; }
  GamePlayerPane* GetPlayerView() override { return nullptr; }
  // The hall's CDS_FRAME_DATA, deciphered; the framework does nothing with it.
  virtual void OnHallFrameData(const BYTE* data, int length);
  // Fetches the frame's skin pictures again (after a skin switch); nothing in the framework.
  virtual void LoadSkinResources() {}
  // The connection is lost: the box that ends the client.
  virtual void OnDisconnected();
  // Paints what is invalid in every visible window of the thread now, at most once a frame
  // time (kPendingPaintMs): a burst of notifications is drawn as it goes, not once per notice.
  void PaintPendingWindows();
  static constexpr DWORD kPendingPaintMs = 40;
  // Another player of the table quit (the hall's message): the wait text, then the close timer.
  virtual void OnPlayerQuit(const PlayerQuitInfo& quit);
  // May the user leave the running game?
  virtual BOOL ConfirmExit();
  // (Re)starts the statistics timer with the period in seconds.
  virtual void SetStatsTimer(int seconds);
  virtual void StartStatsTimer() { SetStatsTimer(60); }

  // A notice download (the notice timer's tick, and the chat pane once the game is entered);
  // skipped while the last one still runs.
  void StartNoticeDownload();
  // While set (from the start), the hall's player-quit message and the close timer close the
  // frame; the server's 211000 clears it for good.
  BOOL IsAutoClose() const { return m_autoClose; }
  void SetAutoClose(BOOL autoClose) { m_autoClose = autoClose; }
  const CNoticeDownloads& GetNoticeDownloads() const { return m_notices; }
  BOOL IsTimerSet(UINT_PTR timer) const;
  // Passes a details record on to WM_SHOW_USER_INFO on this thread. Its handler reads the word
  // only when IsIssuedDetails says the frame issued it: the message may arrive inside the hall's
  // cross-process send, so how it was sent cannot tell the frame's own record from a forged one.
  void ShowUserDetails(const UserRecord& record);
  bool IsIssuedDetails(WPARAM word) const { return word != 0 && word == m_issuedDetails; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  void ActivateFrame(int cmdShow = -1) override;

  int OnCreate(LPCREATESTRUCT cs);
  void OnClose();
  void OnDestroy();
  void OnTimer(UINT_PTR timer);
  LRESULT OnCopyData(WPARAM sender, LPARAM data);
  LRESULT OnNetMessage(WPARAM routing, LPARAM message);
  LRESULT OnSkinButton(WPARAM rect, LPARAM);
  LRESULT OnSkinChange(WPARAM command, LPARAM);
  LRESULT OnRoomDataReady(WPARAM, LPARAM);
  LRESULT OnEnterGame(WPARAM, LPARAM);
  LRESULT OnNoticeDownloaded(WPARAM job, LPARAM);
  LRESULT OnOpenUrlDone(WPARAM block, LPARAM);
  BOOL PreTranslateMessage(MSG* msg) override;

  // The close sequence: FALSE when the frame stays.
  virtual BOOL LeaveTable();
  void ApplyPendingSkin();
  void KillFrameTimer(UINT_PTR& timer);
  // Frees what the WM_NET_MESSAGEs still queued for the frame carry.
  void DropQueuedNetMessages();

  UINT_PTR m_hallAliveTimer = 0;
  UINT_PTR m_noticeTimer = 0;
  UINT_PTR m_closeTimer = 0;
  UINT_PTR m_statsTimer = 0;
  CNoticeDownloads m_notices;
  BOOL m_autoClose = TRUE;

 private:
  std::set<WPARAM> m_postedSkinCommands;  // WM_SKIN_CHANGE the frame posted and has not taken
  WPARAM m_issuedDetails = 0;             // the record ShowUserDetails is sending, 0 otherwise
  DWORD m_lastPendingPaint = 0;           // tick count of PaintPendingWindows' last paint
  bool m_pendingPainted = false;          // whether m_lastPendingPaint holds a paint yet
  bool m_closing = false;                 // a close sequence runs (its boxes pump messages)
  bool m_closeAskedWhileClosing = false;

  DECLARE_MESSAGE_MAP()
};
