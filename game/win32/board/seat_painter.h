// The seat painter: the four seats' name plates round the table view, the countdown clock of
// the seat in turn (and its state, which the table view's timers drive), and the waiting
// picture in front of the own seat. Everything is drawn into the table view's back buffer.
#pragma once

#include "game/win32/board/board_host.h"
#include "game/model/draw_object_base.h"
#include "platform/classlib/classlib.h"
#include "rules/table_sizes.h"

// The program's digit strip: ten 13 x 23 digits side by side on green.
inline constexpr UINT kDigitStripBitmap = 160;

struct SeatPlate {
  int nameX, nameY;
  int pointsX, pointsY;
  int fenX, fenY;  // "分" after the points
  DWORD userId;
  int chair;
  char name[33];   // a seat record's name (32 bytes, which it may fill) and its NUL
  char text[64];   // the name with the cards held
  BOOL highlight;  // the name in yellow (the chair is ready, or playing)
  BOOL side;       // drawn with the Zhuang background
  int points;      // captured points
};

class CSeatPainter : public CDrawObjectBase {
 public:
  explicit CSeatPainter(CBoardHost* host);
  ~CSeatPainter() override;
  CSeatPainter(const CSeatPainter&) = delete;
  CSeatPainter& operator=(const CSeatPainter&) = delete;

  // The skin's "wait" and plate pictures; again after every skin switch (the skin library owns
  // them and deletes the old skin's).
  void LoadSkinPictures();

  // --- plates -----------------------------------------------------------------------------
  void LoadSeatNames();
  // The plate of that chair's seat gets the user (an empty name when he left).
  void SetSeatUser(int chair, DWORD userId, const char* name);
  void ResetPlates();
  void SetAllHighlighted(BOOL on);
  void ResetForRound();
  void SetReady(int chair);
  void SetPoints(int chair, int points);
  BOOL IsHighlighted(int seat) const;
  CString GetName(int seat) const;
  void SetTeams(const BYTE teams[kTableChairs]);
  const SeatPlate& Plate(int seat) const { return m_plates[seat & 3]; }
  CRect GetPlateRect(int seat) const;
  // The plate and what its text covered when it was last drawn (a long name reaches past it).
  CRect GetPlateArea(int seat) const;
  CRect GetClockRect(int seat) const;
  void RepaintPlate(int seat);
  void DrawPlate(CDC* dc, int seat);
  // The four plates, those that meet clip when one is given.
  void DrawPlates(CDC* dc, const CRect* clip = nullptr);

  // --- the clock --------------------------------------------------------------------------
  void StartTurnClock(int seat);
  void StartClock(int seat, int seconds);
  void ResumeClock();
  void ClearClock();
  void EraseClock(int seat);
  void DrawClock(CDC* dc);
  void RepaintClock();

  int GetCountdown() const { return m_countdown; }
  void SetCountdown(int seconds) { m_countdown = seconds; }
  void DecrementCountdown() { --m_countdown; }
  int GetClockSeat() const { return m_clockSeat; }
  BOOL IsClockShown() const { return m_clockShown; }
  void SetClockShown(BOOL shown) { m_clockShown = shown; }
  BOOL IsTurnClock() const { return m_turnClock; }
  void SetTurnClock(BOOL on) { m_turnClock = on; }
  BOOL IsCountdownVoice() const { return m_countdownVoice; }
  void SetCountdownVoice(BOOL on) { m_countdownVoice = on; }
  BOOL IsLeading() const { return m_leads; }
  void SetLeading(BOOL leads) { m_leads = leads; }
  BOOL IsAutoPlay() const { return m_autoPlay; }
  void SetAutoPlay(BOOL on) { m_autoPlay = on; }

  // --- the waiting picture ----------------------------------------------------------------
  void DrawWaitPicture(CDC* dc);
  void ShowWaitPicture();
  void EraseWaitPicture();
  CRect GetWaitPictureRect() const { return m_waitRect; }

 private:
  void MakeFonts();
  int SeatOfChair(int chair) const;
  // The plate's display text and the places of its texts; the box they cover.
  CRect LayOutPlate(CDC* dc, int seat);

  CBoardHost* m_host;
  // The clock.
  int m_countdown = 0;
  int m_clockSeat = 0;
  BOOL m_clockShown = FALSE;
  BOOL m_countdownVoice = FALSE;
  BOOL m_leads = FALSE;
  BOOL m_turnClock = FALSE;
  BOOL m_autoPlay = FALSE;
  SeatPlate m_plates[kTableChairs];
  CRect m_textBoxes[kTableChairs];  // what each plate's text covered when last drawn
  HBITMAP m_digits = nullptr;  // the program's own, deleted here
  CFont m_nameFonts[kTableChairs];
  CFont m_pointsFonts[kTableChairs];
  HBITMAP m_wait = nullptr;    // the skin library's: never deleted here
  CRect m_waitRect;
  HBITMAP m_shuZhuang = nullptr, m_shuXian = nullptr, m_hengZhuang = nullptr, m_hengXian = nullptr;
  // Set while a repaint leaves the clock or the waiting picture out.
  int m_erasingClockSeat = -1;
  BOOL m_erasingWait = FALSE;
};

// Draws the source rectangle at (x, y) in w x h (stretched when the sizes differ) with the key
// colour left transparent. Both return TRUE.
BOOL DrawTransparentDC(CDC* dc, int x, int y, int w, int h, CDC* source, int xSrc, int ySrc, int wSrc, int hSrc,
                       COLORREF key);
BOOL DrawTransparentBitmap(CDC* dc, int x, int y, int w, int h, HBITMAP bitmap, int xSrc, int ySrc, int wSrc,
                           int hSrc, COLORREF key);
