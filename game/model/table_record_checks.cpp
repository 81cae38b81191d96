/*
 * Brings a received table record into the ranges the client can work with, changing it in place.
 * CheckTableRecord runs the small checks over the chairs, hands, counts, seconds and points, and
 * each check adds a text to one shared string when it changes something. An empty result therefore
 * means the record came through unchanged, or had only gaps closed in its hands.
 */
#include "game/model/table_record_checks.h"

#include "game/model/draw_object_base.h"
#include "game/model/game_notices.h"
#include "rules/card_codes.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();

void Note(std::string& notes, const char* what) {
  // Each text appears once however many fields it applies to. The test looks for a substring, so
  // no text should be contained in another.
  if (notes.find(what) != std::string::npos) return;
  if (!notes.empty()) notes += "; ";
  notes += what;
}

void CheckChair(int& chair, std::string& notes) {
  if (IsChair(chair) || chair == kNoChair) return;
  chair = kNoChair;
  Note(notes, "a chair outside 0-3 left out");
}

void CheckCards(int* cards, std::string& notes) {
  // Packs the hand in place: card, empty, bad code, card becomes two cards followed by empty
  // slots. kept never passes i, so no unread slot is overwritten. Closing an empty gap gives no
  // note.
  int kept = 0;
  bool dropped = false;
  for (int i = 0; i < kHandSlots; ++i) {
    if (cards[i] == kNoCard) continue;
    if (!IsDealCard(cards[i]) && cards[i] != kHiddenCard) {
      dropped = true;
      continue;
    }
    cards[kept++] = cards[i];
  }
  std::fill(cards + kept, cards + kHandSlots, kNoCard);
  if (dropped) Note(notes, "codes that are no card left out");
}

void Clamp(int& value, int low, int high, const char* what, std::string& notes) {
  if (value >= low && value <= high) return;
  value = std::clamp(value, low, high);
  Note(notes, what);
}

}  // namespace

std::string CheckTableRecord(TableInfo& info) {
  std::string notes;
  for (int* chair : {&info.activeSeat, &info.dealStartSeat, &info.banker, &info.lastPlaySeat, &info.shownSeat1,
                     &info.shownSeat2, &info.announcerChair, &info.lastPlayChair})
    CheckChair(*chair, notes);
  CheckCards(info.lastPlayCards, notes);
  CheckCards(info.ownHand, notes);
  CheckCards(info.partnerHand, notes);
  for (auto& hand : info.shownHands) CheckCards(hand, notes);
  for (int& held : info.cardsHeld) Clamp(held, 0, kHandSlots, "a card count outside 0-41 clamped", notes);
  for (ChairState& chair : info.chairs) {
    if (chair.cardsLeft <= kHandSlots) continue;
    chair.cardsLeft = kHandSlots;
    Note(notes, "a card count outside 0-41 clamped");
  }
  // The upper limit is every chair playing each of its slots one at a time.
  Clamp(info.trickPlays, 0, kTableChairs * kHandSlots, "plays of the trick outside their range clamped", notes);
  for (int* seconds : {&info.bidSeconds, &info.turnSeconds, &info.showSeconds})
    Clamp(*seconds, 0, kMaxRecordSeconds, "seconds outside 0-3600 clamped", notes);
  Clamp(info.tablePoints, 0, kMaxInt, "negative points clamped", notes);
  for (int& points : info.pointsWon) Clamp(points, 0, kMaxInt, "negative points clamped", notes);
  // Set to 0 rather than clamped, since a clamped score would show a number nobody sent: 10000000
  // becomes 0, while 9999999 stays.
  if (info.baseScore > kMaxRecordBaseScore || info.baseScore < -kMaxRecordBaseScore) {
    info.baseScore = 0;
    Note(notes, "a base score beyond seven digits left out");
  }
  return notes;
}
