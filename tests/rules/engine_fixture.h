// Helpers for the engine tests: a manual clock installed for the test's lifetime and a game
// rules object with a small fixture API that puts the table straight into a state. Tests go
// through this API; only here is the engine's protected state written.
#pragma once

#include "rules/card_codes.h"
#include "rules/game_rules.h"
#include "rules/rules_clock.h"
#include "rules/test_seams.h"

#include <memory>
#include <vector>

class ScopedRulesClock {
 public:
  explicit ScopedRulesClock(DWORD seconds = 1000000) : clock(seconds) { SetRulesClock(&clock); }
  ~ScopedRulesClock() {
    SetRulesClock(nullptr);
    SetRulesSeedOffset(0);
  }
  CManualClock clock;
};

class TestRules : public CGameRules {
 public:
  using CGameRules::CGameRules;
  void SeatFour(int score = 1000) {
    for (int c = 0; c < kTableChairs; ++c) {
      auto u = std::make_unique<TableUser>();
      u->userId = 100 + c;
      u->score = score;
      SeatPlayer(std::move(u), c);
    }
  }
  // The deck in index order (codes of indices 0..161), undealt.
  void UseDeckInIndexOrder() {
    std::vector<int> list;
    for (int i = 0; i < 162; ++i) list.push_back(CardCode(i));
    BuildCardRecords(list);
  }
  // Deals the deck starting at the seat.
  void DealFrom(int seat) {
    m_dealStartSeat = seat;
    DealCards();
  }
  // Chair c finished at position pos (255: still playing), with team byte and points won.
  void SetChair(int c, int team, int pos, int points) {
    m_chairStates[c].team = static_cast<BYTE>(team);
    m_chairStates[c].finishPos = static_cast<BYTE>(pos);
    m_chairStates[c].finished = pos != 255;
    m_pointsWon[c] = points;
    if (pos != 255) m_finishOrder[pos] = c, m_finishedCount = std::max(m_finishedCount, pos + 1);
  }
  void SetWinningBid(int bid) { m_winningBid = bid; }
  void SetBaseScore(int base) { m_baseScore = base; }
  void SetRewards(int c, int r) { m_chairStates[c].rewards = static_cast<BYTE>(r); }
  void SetWinFlag(int c, int f) { m_chairStates[c].winFlag = static_cast<BYTE>(f); }
  void SetKind(int kind) { m_resultKind = kind; }
  void SetRound(int round) { m_round = round; }
  void SetStatusWord(DWORD s) { m_status = s; }
  void SetActive(int s) { m_activeSeat = s; }
  void SetBanker(int s) { m_banker = s; }
};
