// CTableView: the table pane of the main frame. The card table with the four seats, the cards,
// the clocks and the game's buttons, on the framework's table view base. It owns the card board,
// the seat painter, the rules object that counts the table points, the invisible layout of the
// table's cells and the modeless bid dialog; it runs the per-turn clock, the status poll that
// turns the table's status word into countdowns, questions and the bid dialog, the automatic
// play after a time-out and the play made for the next chair when his does not come; it sends
// the user's plays and passes and shows what the server's notifications report.
//
// Its parts: table_view.cpp (construction, skin, drawing, entering, reset and what the card
// board and the seat painter ask of it), table_view_timers.cpp (the timers and the status poll),
// table_view_play.cpp (playing, passing, resynchronising, the mouse), table_view_events.cpp
// (the notifications), table_view_commands.cpp (the buttons, the layout cells, the placement of
// the controls, the waiting banner and the Ready pictures).
#pragma once

// The connection first: it brings in the sockets, which must come before <windows.h>.
#include "game/win32/connection/connection.h"
#include "rules/table_sizes.h"

#include <memory>
#include <vector>

#include "framework/win32/views/game_table_view.h"
#include "framework/win32/views/pane_messages.h"
#include "game/win32/bid/bid_dialog.h"
#include "game/win32/board/board_host.h"
#include "game/win32/board/card_board.h"
#include "game/model/draw_object_base.h"
#include "game/model/game_requests.h"
#include "game/win32/table_dialogs/layout_dialog.h"
#include "game/win32/board/seat_painter.h"
#include "game/table/table_timers.h"
#include "game/win32/table_dialogs/timed_notice_dialog.h"
#include "rules/game_rules.h"
#include "rules/round_records.h"
#include "ui/png_image.h"
#include "ui/skin_button.h"

class CConnection;
class CGameApp;
class CGameSettingsStore;
class CTableState;
struct PassCardsNotice;
struct SeatScoresNotice;
struct SeeCardsAllowNotice;
struct ThrowCardsNotice;

// What the table view asks of the game's application beyond the framework's CGameApp (which the
// application also is): the game's objects that it shares with the notification handler.
class CTableAppServices {
 public:
  virtual CTableState& GetTableState() = 0;
  virtual CGameSettingsStore& GetGameSettings() = 0;
  // The notification handler's ready (201160) for the block the start button has just sent, so
  // that the user's own ready shows without waiting for the server.
  virtual void ShowOwnReady(const void* readyBlock, size_t length) = 0;

 protected:
  ~CTableAppServices() = default;
};

// The sixteen icon buttons of the two hand rows, in their members' order.
constexpr int kTableIconButtons = 16;
// The five selection toggles: one-count, two-count, three-count, bombs, identical triples.
constexpr int kSelectToggles = 5;

class CTableView : public CGameTableView,
                   public CBoardHost,
                   public CBidDialogHost,
                   public CDrawContext {
  DECLARE_DYNCREATE(CTableView)

 public:
  CTableView();
  ~CTableView() override;

  // ---- the frame ----------------------------------------------------------------------------
  // The skin's background, cloth, icons and pictures; again after every skin switch.
  void LoadSkinResources();

  // ---- the framework's hooks --------------------------------------------------------------
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;
  void OnUserSeated(UserRecord* record) override;
  void OnUserLeft(UserRecord* record) override;
  void OnTableAssigned() override;
  // Stops every countdown the view owns, hides the play and hand buttons, closes the bid dialog
  // and ends automatic play; the cards stay.
  void ResetTable() override;
  void OnDrawBackground(CDC* dc, const RECT* rect) override;

  // ---- the notification handler's calls (decoded, checked bodies) -------------------------
  void OnGameEventSeatReady(int chair);
  void OnGameEventStart();
  void OnGameEventCardsThrown(const ThrowCardsNotice& play);
  void OnGameEventPass(const PassCardsNotice& pass);
  void OnGameEventShowSeatCards(const ThrowCardsNotice& shown);
  void OnGameEventShowHand(int chair, int count, const int* cards) override;
  void OnGameEventSeeCardsAllow(const SeeCardsAllowNotice& answer);
  void OnGameEventSeatScores(const SeatScoresNotice& scores);
  // Opens the bid dialog unless a live one exists; the live dialog, or null when none could be made.
  CBidDialog* CreateBidDialog();
  CBidDialog* GetBidDialog() const { return m_pBidDialog; }
  // The banker is known (the table state holds him as banker and chair in turn).
  void OnGameEventAuctionFinished();
  void OnGameEventOver(const TableResult& result);
  LRESULT OnResultClosed(WPARAM, LPARAM);
  void EndRound();
  void EndMingPaiWait();
  void ShowTeamSigns() override;
  void SetSeatHandSpread(int seat, BOOL compact);
  void SetWaitBanner(BOOL on);
  BOOL IsWaitBannerOn() const { return m_bWaitBanner; }
  void SetShowReadyPictures(BOOL show) { m_bShowReadyPictures = show; }
  BOOL IsShowingReadyPictures() const { return m_bShowReadyPictures; }

  // ---- what the handler changes itself (the show questions, the end of the deal, rewards) ----
  int GetWaitState() const { return m_nWaitState; }
  void SetWaitState(int state) { m_nWaitState = state; }
  void StartStatusPoll(UINT milliseconds) override;
  void KillStatusCountdown();  // kStatusCountdownTimer
  void StartMingPaiCountdown();  // kMingPaiCountdownTimer
  // The panel's rectangle painted again, and the four plates.
  void RepaintPanel();
  void RepaintPlates();
  CCardBoard& CardBoard() override { return *m_CardBoard; }
  CSeatPainter& SeatPainter() override { return *m_SeatPainter; }
  const CGameRules& Rules() const { return *m_Rules; }

  // ---- the user's turn --------------------------------------------------------------------
  void ShowPlayButtons(BOOL show);
  BOOL CanPlaySelection() const;
  BOOL CanPass() const;
  void EnablePlayButton();
  void EnablePassButton();
  void PlaySelectedCards(int chosenType);
  void PassTurn();
  void ResyncTableInfo();
  // The board and the clock from the table record (entering as a returning player or a
  // watcher, and after a resynchronisation).
  void RestoreTable();
  void ClearSelection();
  void AutoPlayOnTimeout();

  // ---- commands, cells, pictures ------------------------------------------------------------
  void ShowHandButtons(BOOL show) override;
  void UpdateTablePointsBox() override;
  // paintNow FALSE: the box is only marked, painted with the next WM_PAINT.
  void UpdateTablePointsBox(BOOL paintNow);
  void DrawCardTypeEffect(CDC* dc, int seat, int type);
  void ClearStaleCardTypeEffect();
  void InitTableLayoutCells();
  void LayoutTableCells() override;
  CRect GetWaitBannerRect() const;
  CRect GetReadyPictureRect(int seat) const;
  void EraseStatusClock();
  const CLayoutDialog& LayoutCells() const { return m_LayoutDialog; }
  int GetSelectToggle(int index) const { return m_nSelectToggle[index]; }
  PlayToBeat GetPlayComparison() const override;
  int GetEffectChair() const { return m_nEffectChair; }
  int GetEffectType() const { return m_nEffectType; }

  // ---- CBoardHost ---------------------------------------------------------------------------
  CTableState& TableState() override;
  BOOL IsWatching() const override;
  DWORD RoomOptions() const override;
  CString SkinIniPath() const override;
  int SortFlag() const override;
  BOOL GetSeatUser(int chair, DWORD& userId, CString& name) const override;
  void PlayGameSound(UINT id, UINT flags) override;
  void Pause(DWORD milliseconds) override;
  BOOL SendDealOk() override;
  void ShowError(const char* text) override;
  BOOL GetCellRect(const char* name, CRect& rect) const override;
  CDC* BackBuffer() override;
  void Present(const CRect& rect) override;
  void RedrawRegion(const CRect& rect, int hiddenThrownSeat) override;
  void DrawBackground(CDC* dc, const CRect& rect) override;
  UINT StartViewTimer(UINT id, UINT milliseconds) override;
  void StopViewTimer(UINT id) override;
  void StartTurnClock() override;
  void ResetWaitState() override { m_nWaitState = eTimerIdle; }
  void SetPlayComparison(const PlayToBeat& values) override;
  void ShowPanel() override;

  // ---- CBidDialogHost -----------------------------------------------------------------------
  int OwnChair() const override;
  int OwnUserId() const override;
  CString SeatUserName(int chair) const override;
  int BidSeconds() const override;
  int CountOwnJokers() const override;
  BOOL SendBid(int pass, int points) override;
  void ShowInfoBox(HWND owner, const char* text) override;
  void OnBidDialogGone(CBidDialog* dialog) override;

  // ---- CDrawContext -------------------------------------------------------------------------
  bool HasTableView() const override { return true; }
  int ClientWidth() const override { return GetClientWidth(); }
  int ClientHeight() const override { return GetClientHeight(); }
  bool IsSmallScreen() const override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

  LRESULT OnGameEntered(WPARAM, LPARAM);
  void OnTimer(UINT_PTR id);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  LRESULT OnRButtonDownMessage(WPARAM wParam, LPARAM lParam) {
    OnRButtonDown(static_cast<UINT>(wParam), CPoint(lParam));
    return 0;
  }
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  // The controls for a client area of cx x cy (once they are attached).
  void PlaceControls(int cx, int cy);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  // The buttons' commands act only while their button is live (ui/live_control.h): another
  // program's WM_COMMAND for a hidden or disabled one answers nothing for the user.
  void OnPlayButton();
  void OnPassButton();
  void OnStartButton();
  void OnSeeCardsButton();
  void OnShowYes();
  void OnShowNo();
  void OnShowLLYes();
  void OnShowLLNo();
  // The selection and sort buttons of both rows.
  void OnHandButton(UINT id);

  DECLARE_MESSAGE_MAP()

 private:
  friend class CTableViewProbe;  // the tests' window on the view's state

  // The application's connection as the game's; null without one.
  CConnection* Connection() const;
  CWnd* Control(int id) const { return GetDlgItem(id); }
  void ShowPlayerControl(int id, BOOL show);
  // The skin's icons of the sort and selection buttons that have a window.
  void LoadButtonIcons();

  // Drawing: the whole table into dc in the order of a full paint; with clip only what meets it.
  void DrawTable(CDC* dc, const CRect* clip, int hiddenThrownSeat);
  void DrawPanel(CDC* dc);
  void DrawWaitBanner(CDC* dc);
  void DrawReadyPictures(CDC* dc);
  void EnsureBackBuffer();
  CRect ClientArea() const { return CRect(0, 0, GetClientWidth(), GetClientHeight()); }

  // Timers (table_view_timers.cpp).
  void OnTurnClockTick();
  void OnStatusCountdownTick(UINT id);
  void OnPlayForNextTick();
  void OnAutoPassTick();
  void RunStatusPoll();
  void RunPollAction(PollAction action);
  void StartTurnClockAtChairInTurn();
  // Every seat's thrown cards off the table, and their place repainted.
  void ClearAllThrown();
  void PlayOpenOverSounds();  // the open-card pause over: sounds 2028 and 2008, 100 ms apart

  // The user's turn after the server moved the clock (play, pass, the own accepted play).
  void MoveClockTo(int fromSeat, int nextChair, int leads);
  // The chair in turn and whether it leads, in the table state.
  void NoteTurn(int nextChair, int leads);
  void OpenTurnIfOwn();
  void AddTablePoints(int seat, const int* cards, int type);
  void AnswerShowQuestion(BOOL show);
  void AnswerTurnQuestion(BOOL show);
  // A show button's command: the user's answer while the button is live and its question open.
  void OnShowAnswer(int id);
  BOOL IsButtonLive(int id) const;
  void ShowGameResult(const TableResult& result);
  // The ready request with the own header block (kept in block); a failure is shown and ends
  // the program's main window.
  BOOL SendReady(std::vector<BYTE>& block);
  void SortPartnerRow();

  // Hand buttons.
  void OnSelectGroup(int toggle, int seat, int n);
  void OnSortMode(int mode, int seat);
  int RowSeat(UINT id) const;

  // ---- members ----
  int m_nLastPlayChair = -1;
  int m_nEffectChair = -1;
  int m_nEffectType = -1;
  int m_EffectCards[kHandSlots];
  CButton m_btnLookBottom, m_btnShowLLYes, m_btnShowLLNo, m_btnSelectAll, m_btnShowYes;
  CStatic m_stcTablePoints;
  CButton m_btnStart, m_btnShowNo;
  CSkinButton m_btnIcons[kTableIconButtons];
  CButton m_btnPass, m_btnPlay, m_btnSeeCards;
  int m_nSelectToggle[kSelectToggles] = {};
  CFont m_fontButtons, m_fontPoints;
  std::unique_ptr<CCardBoard> m_CardBoard;
  std::unique_ptr<CSeatPainter> m_SeatPainter;
  std::unique_ptr<CGameRules> m_Rules;
  int m_nWaitState = eTimerIdle;
  CBidDialog* m_pBidDialog = nullptr;  // cleared when the dialog goes
  CLayoutDialog m_LayoutDialog;
  HWND m_hResultBox = nullptr;  // the last result box (it deletes itself)
  BOOL m_bRelayoutPending = FALSE;
  HBITMAP m_hAutoPlayBitmap = nullptr;  // the skin library's
  CPngImage m_imgWait[4];
  BOOL m_bWaitBanner = FALSE;
  UINT_PTR m_nWaitBannerTimer = 0;
  int m_nWaitBannerFrame = 0;
  // The points sound of seat scores: at most once in kPointsSoundGapMillis.
  static constexpr DWORD kPointsSoundGapMillis = 1000;
  BOOL m_bPointsSoundPlayed = FALSE;
  BOOL m_bScoresMarked = FALSE;  // the plates wait for the next paint
  // The table's points box: marked for the next paint with the points it shows, so that a
  // flood of the same points costs it no window call.
  BOOL m_bTablePointsMarked = FALSE;
  int m_nTablePointsShown = 0;
  DWORD m_pointsSoundTick = 0;
  HBITMAP m_hReadyBitmap = nullptr;  // the skin library's
  BOOL m_bShowReadyPictures = FALSE;
  // The base-score panel's pictures (the skin library's).
  HBITMAP m_hBase1 = nullptr, m_hBase2 = nullptr, m_hBase3 = nullptr;
  // The status countdowns' and the see-cards wait's timers, 0 while none runs.
  UINT_PTR m_nCountdownTimer = 0;
  UINT_PTR m_nMingPaiTimer = 0;
  UINT_PTR m_nPollTimer = 0;
  UINT_PTR m_nSeeCardsTimer = 0;
  CPlayCorrections m_corrections;  // corrected plays resent in a row
  const CDrawContext* m_previousContext = nullptr;
  // The running application, taken once when the view is made (null in tests without one): as
  // the framework's, as the game's services and the game settings of those.
  CGameApp* const m_app;
  CTableAppServices* const m_services;
  CGameSettingsStore* const m_settings;
};
