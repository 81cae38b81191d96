// What the card board and the seat painter ask of the table view that owns them (and, through
// it, of the application): the layout cells, the back buffer, the table state, the sound gate,
// the timers and the few table-view operations that dealing and restoring a table run. The
// table view implements it; tests implement it around a memory bitmap.
#pragma once

#include "game/board/card_board_model.h"
#include "platform/classlib/classlib.h"

class CCardBoard;
class CSeatPainter;
class CTableState;

class CBoardHost {
 public:
  virtual ~CBoardHost() = default;

  // --- the application ------------------------------------------------------------------------
  virtual CTableState& TableState() = 0;
  virtual BOOL IsWatching() const = 0;
  virtual DWORD RoomOptions() const = 0;   // bit 0: the partner's hand is shown
  virtual CString SkinIniPath() const = 0; // the chosen skin's skin.ini
  virtual int SortFlag() const = 0;        // the own hand's sort order (game settings)
  // The chair's seat record: user id (0: empty) and name; FALSE for no record.
  virtual BOOL GetSeatUser(int chair, DWORD& userId, CString& name) const = 0;
  virtual void PlayGameSound(UINT id, UINT flags) = 0;  // through the sound gate
  virtual void Pause(DWORD milliseconds) = 0;           // the UI thread waits
  virtual BOOL SendDealOk() = 0;                        // the deal is shown
  virtual void ShowError(const char* text) = 0;         // a message box

  // --- the table view -------------------------------------------------------------------------
  // A cell of the layout template in client coordinates; FALSE (rect unchanged) without it.
  virtual BOOL GetCellRect(const char* name, CRect& rect) const = 0;
  // The view's back buffer, of the client size, holding what the screen shows.
  virtual CDC* BackBuffer() = 0;
  // Copies that rectangle of the back buffer to the screen.
  virtual void Present(const CRect& rect) = 0;
  // Draws the whole table again inside rect into the back buffer, leaving out the thrown cards
  // of hiddenThrownSeat (-1: none), and presents it. Every partial repaint of the board and the
  // painter goes through here, so that it shows what a full repaint would.
  virtual void RedrawRegion(const CRect& rect, int hiddenThrownSeat) = 0;
  // The table background (colour, cloth, banner) over rect.
  virtual void DrawBackground(CDC* dc, const CRect& rect) = 0;
  // A timer of the view; the id that runs, 0 when none could be started.
  virtual UINT StartViewTimer(UINT id, UINT milliseconds) = 0;
  virtual void StopViewTimer(UINT id) = 0;
  virtual void StartTurnClock() = 0;            // the per-turn clock timer
  virtual void LayoutTableCells() = 0;          // cells sized to the strips
  virtual void ShowHandButtons(BOOL show) = 0;
  virtual void ResetWaitState() = 0;            // the status poll's phase back to idle
  virtual void StartStatusPoll(UINT milliseconds) = 0;
  // The three values the selection is compared with (the last play's chair, the chair that
  // announced a type, that type).
  virtual void SetPlayComparison(const PlayToBeat& values) = 0;
  virtual PlayToBeat GetPlayComparison() const = 0;
  virtual void UpdateTablePointsBox() = 0;
  virtual void ShowTeamSigns() = 0;
  virtual void ShowPanel() = 0;                 // the base-score panel visible and repainted
  // A hand shown face up (the notification's body: chair, count, 41 codes).
  virtual void OnGameEventShowHand(int chair, int count, const int* cards) = 0;

  virtual CCardBoard& CardBoard() = 0;
  virtual CSeatPainter& SeatPainter() = 0;
};
