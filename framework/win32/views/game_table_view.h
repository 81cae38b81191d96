// CGameTableView: what every game's table pane takes from the framework: its background (a
// colour, or a picture tiled over it), the cursor chosen by a mode, the one-second turn clock
// timer, and the hooks through which the notification dispatcher and the frame tell the game's
// table about players and resets.
#pragma once

#include "framework/win32/views/game_form_view.h"

struct UserRecord;

// The turn clock's timer: its event id, and its period.
constexpr UINT_PTR kClockTimerId = 1000;
constexpr UINT kClockPeriodMs = 1000;

class CGameTableView : public CGameFormView {
  DECLARE_DYNAMIC(CGameTableView)

 public:
  enum CursorMode { kArrowCursor = 0, kHandCursor = 1 };

  ~CGameTableView() override;

  // (Re)starts the turn clock; the id SetTimer returned (kClockTimerId), 0 when it failed.
  virtual UINT_PTR StartClock();
  virtual void StopClock();
  // A player sat down (211011) or left the table (211010); the records are the application's.
  virtual void OnUserSeated(UserRecord* record);
  virtual void OnUserLeft(UserRecord* record);
  // The user was moved to a random table (211028).
  virtual void OnTableAssigned();
  // The table is to be reset: a player left the game, the connection was lost, a player quit.
  virtual void ResetTable();
  // The first step of the game's paint into the back buffer.
  virtual void OnDrawBackground(CDC* dc, const RECT* rect);

  // Non-zero while the turn clock runs.
  UINT_PTR GetClockTimerId() const { return m_clockTimer; }
  int GetClientWidth() const { return m_lastWidth; }
  int GetClientHeight() const { return m_lastHeight; }
  // The picture tiled over the rectangle, or the colour when there is no picture.
  void DrawBackground(CDC* dc, const RECT* rect);

  void SetCursorMode(int mode) { m_cursorMode = mode; }
  int GetCursorMode() const { return m_cursorMode; }
  void SetBackgroundColor(COLORREF colour) { m_backgroundColor = colour; }
  // The picture replaces the one before (deleted when the view owned it). The skin library's
  // pictures stay the library's (owned FALSE); a picture of the game's own is deleted with the
  // view.
  void SetBackgroundPicture(HBITMAP picture, BOOL owned);
  HBITMAP GetBackgroundPicture() const { return m_backgroundPicture; }
  COLORREF GetBackgroundColor() const { return m_backgroundColor; }

  void OnInitialUpdate() override;

 protected:
  explicit CGameTableView(UINT templateId);

  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy() { CGameFormView::OnDestroy(); }

  int m_cursorMode = kArrowCursor;
  COLORREF m_backgroundColor = 0;
  HBITMAP m_backgroundPicture = nullptr;
  BOOL m_ownsBackgroundPicture = FALSE;
  HCURSOR m_handCursor;
  HCURSOR m_arrowCursor;
  UINT_PTR m_clockTimer = 0;

  DECLARE_MESSAGE_MAP()
};
