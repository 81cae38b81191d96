// The client's copy of its own table: the table record as seen from the own chair, with its
// status word as the state of a round on the client, plus what only the client keeps (the table
// points on show, the own turn time-outs, the base-score panel). The drawing objects and the
// table view read it; the notification handler, the status poll and the game's requests change it.
#pragma once

#include "game/model/draw_object_base.h"
#include "rules/round_records.h"
#include "rules/table_engine.h"
#include "platform/compat/wintypes.h"

#include <string>
#include <vector>

// Bits and values of the table status word (dwStatus) that the client adds to the engine's
// (TS_PLAYING 0x1, TS_BIDDING 0x2, TS_WAITING_PLAY 0x100, TS_MUST_BEAT 0x200, TS_GAME_STARTED
// 0x40000: the deal is running).
enum ClientTableStatus : DWORD {
  TS_WAITING_THROW = TS_WAITING_PLAY,  // a play is awaited from the chair in turn
  TS_WAITING_SHOW = 0x2000,            // the user is asked whether to show his cards
  TS_WAITING_SHOW_LL = 0x4000,         // the chair in turn is asked whether to show
  TS_WAITING_MINGPAI = 0x8000,         // 5 s with the banker's cards open
  TS_WAITING_MINGPAI_HAND = 0x20000,   // 5 s with the hands open (acted on with 0x100 only)
  TS_TURN_LEAD = 0x101,                // exact values at which the turn clock starts
  TS_TURN_FOLLOW = 0x301,
};

// TableInfo offset 1280 holds, on the client, the banker announced by the end of the auction.
constexpr int kNoAnnouncedBanker = -1;

struct PanelRect {
  int left, top, right, bottom;
};

// One picture of the base-score panel: which skin picture, the cell of it, where it goes.
struct PanelBlit {
  enum Picture { kLabel, kDigits, kSuffix } picture;
  int sourceX;  // within the picture
  int x, y, width, height;
};

class CTableState : public CDrawObjectBase {
 public:
  CTableState();

  // The record itself: the replies of EnterGame and of the table request are copied over it whole.
  TableInfo& Info() { return m_TableInfo; }
  const TableInfo& Info() const { return m_TableInfo; }

  // ---- status ----
  void SetStatus(DWORD value) { m_TableInfo.status = static_cast<int>(value); }
  void AddStatus(DWORD bits) { m_TableInfo.status = static_cast<int>(GetStatus() | bits); }
  void RemoveStatus(DWORD bits) { m_TableInfo.status = static_cast<int>(GetStatus() & ~bits); }
  DWORD GetStatus() const { return static_cast<DWORD>(m_TableInfo.status); }
  bool HasStatus(DWORD bits) const { return (GetStatus() & bits) == bits; }  // every given bit
  bool IsStatus(DWORD value) const { return GetStatus() == value; }
  bool IsStatusIdle() const { return GetStatus() == 0; }
  bool IsBeatRequired() const { return HasStatus(TS_MUST_BEAT); }
  // The turn clock's exact words, also with the deal's bit, which the table record of a running
  // round keeps: the user's play buttons open on them.
  bool IsPlayTurn() const {
    const DWORD word = GetStatus() & ~static_cast<DWORD>(TS_GAME_STARTED);
    return word == TS_TURN_LEAD || word == TS_TURN_FOLLOW;
  }
  // A play is awaited from the chair in turn, and no bid, show question or open-card pause runs.
  bool IsPlayAwaited() const {
    constexpr DWORD kOtherWaits = static_cast<DWORD>(TS_BIDDING) | TS_WAITING_SHOW | TS_WAITING_SHOW_LL |
                                  TS_WAITING_MINGPAI | TS_WAITING_MINGPAI_HAND;
    return HasStatus(TS_WAITING_THROW) && (GetStatus() & kOtherWaits) == 0;
  }
  // Seconds of one status bit: 0x100 the turn, 0x2000 the show question, 0x8000 5; any other
  // argument (combined bits included) 0.
  int GetStatusSeconds(DWORD bit) const;

  // ---- round values ----
  int GetCurrentChair() const { return m_TableInfo.activeSeat; }
  int GetBaseScore() const { return m_TableInfo.baseScore; }
  int GetTurnSeconds() const { return m_TableInfo.turnSeconds; }
  int GetLastPlayChair() const { return m_TableInfo.lastPlaySeat; }
  bool IsLeading() const { return m_TableInfo.trickPlays == 0; }  // the chair in turn opens a trick
  static int GetAutoPlayTurnSeconds() { return 30; }
  int GetAnnouncedBanker() const { return m_TableInfo.zero1280; }
  void SetAnnouncedBanker(int chair) { m_TableInfo.zero1280 = chair; }

  // The start record of a round, copied into the table record; the time-out count restarts.
  void OnStartGameInfo(const StartGameInfo& start);
  // The table record of a reply (EnterGame, the table request); false, and nothing changed, when
  // it is shorter than a whole record (a longer one is cut at the record's end). The stored
  // record is checked (CheckRecord).
  bool StoreTableInfo(const BYTE* data, size_t length);
  // Mends the record where it can't be used as it came (table_record_checks.h) and keeps what it
  // changed for the caller's log; the EnterGame reply, copied by the framework, comes here after.
  void CheckRecord();
  std::string TakeRecordNotes();  // what the checks changed since the last call, "" if nothing
  // The end-of-round clean-up: everything but the round number zero-filled.
  void ClearKeepingRound();

  // ---- points lying on the table in the current trick, as the table-points box shows them ----
  int GetTablePoints() const { return m_nTablePoints; }
  void SetTablePoints(int points) { m_nTablePoints = points; }

  // ---- time-outs ----
  // Called after the client played or passed for the user because his clock ran out. true: the
  // user's seat goes into automatic play (the seat painter's flag, a repaint); a watcher's clock
  // is not his, and counts nothing.
  bool OnPlayTimeout(bool watching);
  void ResetTimeoutCount() { m_nTimeoutCount = 0; }
  int TimeoutCount() const { return m_nTimeoutCount; }

  // ---- base-score panel ----
  void SetPanelVisible(bool visible) { m_bPanelVisible = visible; }
  bool IsPanelVisible() const { return m_bPanelVisible; }
  void ShowPanelIfActive() { m_bPanelVisible = !IsStatusIdle(); }
  static PanelRect GetPanelRect() { return {0, 0, 180, 60}; }
  // What the panel draws, in order: nothing when it is off or the base score is 0; the label
  // only for a negative score; else label, digits and suffix. screenHeight 600 moves it right.
  std::vector<PanelBlit> PanelBlits(int screenHeight) const;
  // Where the automatic-play picture of size w x h goes in a client area.
  static PanelRect GetAutoPlayPictureRect(int clientWidth, int clientHeight, int w, int h);

 private:
  TableInfo m_TableInfo;
  int m_nTablePoints = 0;
  int m_nTimeoutCount = 0;
  std::string m_recordNotes;
  bool m_bPanelVisible = false;
};
