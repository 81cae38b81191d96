// The common base of the objects that draw the table (the table state's panel, the seat painter,
// the card board): the mapping between the server's chairs and the screen's seats, and the small
// layout constants they share. Chairs count 0-3 round the table; the own chair (for a watcher,
// the chair watched) is seat 3 at the bottom, the next chair seat 0 (left), the opposite chair
// seat 1 (top), the previous chair seat 2 (right).
#pragma once

#include "rules/table_sizes.h"

// Seat and chair of the mapping: -1 stands for "no seat" / "no chair" and is never an index.
constexpr int kNoSeat = -1;
constexpr int kNoChair = -1;
constexpr int kOwnSeat = 3;

inline bool IsChair(int chair) { return chair >= 0 && chair < kTableChairs; }
inline bool IsSeat(int seat) { return seat >= 0 && seat < kTableChairs; }

// The mapping for a given own chair. The remainders follow the sign of the dividend, so an own
// chair of -1 (not yet known) maps chairs 0, 1, 2 to seats 0, 1, 2 and chair 3 to -1.
int ChairToSeatOf(int ownChair, int chair);
int SeatToChairOf(int ownChair, int seat);

// What the drawing objects ask of the application and its table view.
class CDrawContext {
 public:
  virtual ~CDrawContext() = default;
  virtual int OwnChair() const = 0;        // for a watcher the chair watched
  virtual bool HasTableView() const = 0;
  virtual int ClientWidth() const = 0;     // of the table view
  virtual int ClientHeight() const = 0;
  virtual bool IsSmallScreen() const = 0;  // screen height below 601
};

class CDrawObjectBase {
 public:
  virtual ~CDrawObjectBase() = default;

  // The application installs its context once; without one the own chair is -1 and there is
  // no table view.
  static void SetContext(const CDrawContext* context);
  static const CDrawContext* Context();

  int ChairToSeat(int chair) const { return ChairToSeatOf(OwnChair(), chair); }
  int SeatToChair(int seat) const { return SeatToChairOf(OwnChair(), seat); }
  static int NextChair(int chair) { return (chair + 1) % kTableChairs; }
  static int PrevChair(int chair) { return (chair + 3) % kTableChairs; }

  // The table view's client size, -1 without a view.
  int GetClientWidth() const;
  int GetClientHeight() const;

  static int GetPlateLength() { return 229; }    // long side of a seat's name plate
  static int GetPlateThickness() { return 24; }  // its short side
  static int GetPlateIconStep() { return 28; }   // spacing of icons along a plate
  int GetSidePlateRise() const;                  // 20, or -10 on a small screen
  static int GetTopMargin() { return 10; }       // above the opposite seat's thrown cards
  static int GetSeatFontIndex(int seat) { return seat; }
  // The seats beside a seat: seat - 1 and seat + 1, with 1 and 5 for seat 0 (5 is no seat: the
  // callers skip a seat outside 0-3).
  static void GetNeighbourSeats(int seat, int& before, int& after);

 protected:
  static int OwnChair();
};
