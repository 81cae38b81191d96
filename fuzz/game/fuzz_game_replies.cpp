// Arbitrary bytes through what the client takes from the game's replies: the 3,040-byte table
// record of EnterGame and the table request (stored and checked), the play/pass reply and the
// corrected-play reply. Every buffer is exactly as long as the bytes given, so a read past it is
// caught by the sanitizer; a result that breaks the parsers' promises aborts.
//
// Input: byte 0 picks the reply (modulo 3), the rest is its data.
#include "game/model/game_requests.h"
#include "game/model/game_notices.h"
#include "game/model/table_record_checks.h"
#include "game/model/table_state.h"
#include "rules/card_codes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
void Require(bool condition) {
  if (!condition) std::abort();
}
bool ChairOrNone(int c) { return c == -1 || (c >= 0 && c < kTableChairs); }

void RequireHand(const int* cards) {
  bool ended = false;  // the checks move cards up: no gap before the last card
  for (int i = 0; i < kHandSlots; ++i) {
    if (cards[i] == kNoCard) {
      ended = true;
      continue;
    }
    Require(!ended && (IsDealCard(cards[i]) || cards[i] == kHiddenCard));
  }
}

void CheckTableRecord(const BYTE* data, size_t size) {
  CTableState state;
  if (!state.StoreTableInfo(data, size)) {
    Require(size < sizeof(TableInfo));
    return;
  }
  const TableInfo& t = state.Info();
  for (int c : {t.activeSeat, t.dealStartSeat, t.banker, t.lastPlaySeat, t.shownSeat1, t.shownSeat2,
                t.announcerChair, t.lastPlayChair})
    Require(ChairOrNone(c));
  RequireHand(t.lastPlayCards);
  RequireHand(t.ownHand);
  RequireHand(t.partnerHand);
  for (const auto& hand : t.shownHands) RequireHand(hand);
  for (int held : t.cardsHeld) Require(held >= 0 && held <= kHandSlots);
  for (const ChairState& chair : t.chairs) Require(chair.cardsLeft <= kHandSlots);
  for (int seconds : {t.bidSeconds, t.turnSeconds, t.showSeconds}) Require(seconds >= 0 && seconds <= kMaxRecordSeconds);
  Require(t.baseScore >= -kMaxRecordBaseScore && t.baseScore <= kMaxRecordBaseScore);
  Require(t.tablePoints >= 0);
  for (int points : t.pointsWon) Require(points >= 0);
  for (int bit : {0, 0x100, 0x2000, 0x8000}) Require(state.GetStatusSeconds(static_cast<DWORD>(bit)) >= 0);
  state.PanelBlits(600);
  TableInfo again = t;
  Require(::CheckTableRecord(again).empty());  // a checked record passes as it is
  Require(std::memcmp(&again, &t, sizeof again) == 0);
}

void CheckTurnReply(const BYTE* data, size_t size) {
  int next = -7, leads = -7;
  if (ParseTurnReply(data, size, next, leads)) {
    Require(size >= 8 && next >= 0 && next < kTableChairs);
  } else {
    Require(next == -7 && leads == -7);
  }
}

void CheckCorrectedReply(const BYTE* data, size_t size) {
  int corrected[kHandSlots + 1];
  for (int& c : corrected) c = 0x5A5A;
  if (!ParseCorrectedReply(data, size, corrected)) {
    for (int c : corrected) Require(c == 0x5A5A);
  }
  Require(corrected[kHandSlots] == 0x5A5A);  // never past the 41 slots
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::vector<BYTE> body(data + 1, data + size);  // exactly as long as given
  const BYTE* bytes = body.empty() ? nullptr : body.data();
  switch (data[0] % 3) {
    case 0: CheckTableRecord(bytes, body.size()); break;
    case 1: CheckTurnReply(bytes, body.size()); break;
    default: CheckCorrectedReply(bytes, body.size()); break;
  }
  return 0;
}
