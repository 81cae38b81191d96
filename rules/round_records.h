// The fixed-size records the table engine fills for the outside: the start record of a round,
// the table record as one seat sees it and the round result. They are wire formats (the client
// decodes them straight into its own structures), so every offset is pinned.
#pragma once

#include "base/little_endian.h"
#include "platform/compat/wintypes.h"
#include "rules/table_sizes.h"

#include <cstddef>

// Part of the wire format: four chairs of 100 ints take 1600 bytes, which carries
// TableInfo::history from offset 1404 to totals at 3004. Another value moves every later field and
// stops the build at the assertions.
constexpr int kHistoryRounds = 100;

// Embedded by value in the start, table and result records, so a change of its size shifts the
// fields behind it in all three.
struct ChairState {
  int chair;
  BYTE marker4;     // 255
  // ScoresAsTheRulesGive counts the chairs where this is non-zero and feeds both that count and
  // the chair's own flag into the expected score.
  BYTE winFlag;     // 1: on the winning side
  BYTE finishPos;   // 0 for the first seat out of cards, ...; 255 not finished
  BYTE team;        // 0 or 1
  BYTE finished;
  BYTE marker9;     // 255
  BYTE zero10[10];
  BYTE rewards;     // each counts 3 points from every other chair
  BYTE cardsLeft;
  BYTE zero22[2];
};
// One int and twenty bytes. As 24 is a multiple of the int's alignment, no padding is added and
// four chairs take exactly 96 bytes.
static_assert(sizeof(ChairState) == 24);
// The two zero fields aren't listed, but their neighbours and the total size fix their places.
static_assert(offsetof(ChairState, marker4) == 4 && offsetof(ChairState, winFlag) == 5 &&
              offsetof(ChairState, finishPos) == 6 && offsetof(ChairState, team) == 7 &&
              offsetof(ChairState, finished) == 8 && offsetof(ChairState, marker9) == 9 &&
              offsetof(ChairState, rewards) == 20 && offsetof(ChairState, cardsLeft) == 21);

// Filled once per viewer: StartRound makes one for each chair and another for a watcher, so the
// hands in it belong to one point of view and a record must not be handed to a different seat.
struct StartGameInfo {
  int round;
  int secondMultiplier;
  int baseScore;
  int activeSeat;
  int zero16;
  int dealStartSeat;
  int banker;
  int bidSeconds;
  int turnSeconds;
  int arg17;
  int arg18;
  int showSeconds;
  int five;
  int bidValues[4];
  int anyFlag4000;
  int counter;
  // A hand takes 164 bytes, 41 slots of four bytes, which is the distance from here to partnerHand
  // at 240. The slot count is therefore fixed by the format too.
  int ownHand[kHandSlots];
  int partnerHand[kHandSlots];
  int pointsWon[kTableChairs];
  ChairState chairs[kTableChairs];
  int status;
  int zero520[2];
  int firstBottomCard;
  // Four chairs of 41 slots add 656 bytes to offset 532 and end the record at 1188.
  int largeGroups[kTableChairs][kHandSlots];
};
static_assert(sizeof(StartGameInfo) == 1188);
// Total size alone would miss two swapped ints, as these records are mostly ints; the separate
// offsets catch that.
static_assert(offsetof(StartGameInfo, secondMultiplier) == 4 && offsetof(StartGameInfo, baseScore) == 8 &&
              offsetof(StartGameInfo, activeSeat) == 12 && offsetof(StartGameInfo, zero16) == 16 &&
              offsetof(StartGameInfo, dealStartSeat) == 20 && offsetof(StartGameInfo, banker) == 24 &&
              offsetof(StartGameInfo, bidSeconds) == 28 && offsetof(StartGameInfo, turnSeconds) == 32 &&
              offsetof(StartGameInfo, arg17) == 36 && offsetof(StartGameInfo, arg18) == 40 &&
              offsetof(StartGameInfo, showSeconds) == 44 && offsetof(StartGameInfo, five) == 48 &&
              offsetof(StartGameInfo, bidValues) == 52 && offsetof(StartGameInfo, anyFlag4000) == 68 &&
              offsetof(StartGameInfo, counter) == 72 && offsetof(StartGameInfo, ownHand) == 76 &&
              offsetof(StartGameInfo, partnerHand) == 240 && offsetof(StartGameInfo, pointsWon) == 404 &&
              offsetof(StartGameInfo, chairs) == 420 && offsetof(StartGameInfo, status) == 516 &&
              offsetof(StartGameInfo, zero520) == 520 && offsetof(StartGameInfo, firstBottomCard) == 528 &&
              offsetof(StartGameInfo, largeGroups) == 532);

// Shares many field names with StartGameInfo but not their places: counter is at 4 here and at 72
// there, status at 20 against 516. Copy between the two by field, never as a block.
struct TableInfo {
  int round;
  int counter;
  int secondMultiplier;
  int baseScore;
  int activeSeat;
  int status;
  int dealStartSeat;
  int banker;
  int bidSeconds;
  int turnSeconds;
  int arg17;
  int arg18;
  int showSeconds;
  int five;
  int anyFlag4000;
  int trickPlays;
  int lastPlaySeat;
  int lastPlayType;
  int lastPlayCards[kHandSlots];
  int cardsHeld[kTableChairs];
  int ownHand[kHandSlots];
  int partnerHand[kHandSlots];
  int shownSeat1;
  int shownSeat2;
  // Indexed by chair first, then by slot. The whole block runs from 588 to 1244, whichever hands
  // are filled in.
  int shownHands[kTableChairs][kHandSlots];
  int tablePoints;
  int pointsWon[kTableChairs];
  int bidValues[4];
  int zero1280;
  ChairState chairs[kTableChairs];
  int winningBid;
  int zero1384;
  int firstBottomCard;
  int announcerChair;  // first marker of the restricted comparison, -1 none
  int requiredType;    // -1 none
  int furtherValue;
  // Chair first, then round, so the hundred figures of one chair lie next to each other.
  int history[kTableChairs][kHistoryRounds];
  int totals[kTableChairs];
  int lastPlayChair;  // second marker of the restricted comparison
  int extraTotals[kTableChairs];
};
static_assert(sizeof(TableInfo) == 3040);
static_assert(offsetof(TableInfo, counter) == 4 && offsetof(TableInfo, secondMultiplier) == 8 &&
              offsetof(TableInfo, baseScore) == 12 && offsetof(TableInfo, activeSeat) == 16 &&
              offsetof(TableInfo, status) == 20 && offsetof(TableInfo, dealStartSeat) == 24 &&
              offsetof(TableInfo, banker) == 28 && offsetof(TableInfo, bidSeconds) == 32 &&
              offsetof(TableInfo, turnSeconds) == 36 && offsetof(TableInfo, arg17) == 40 &&
              offsetof(TableInfo, arg18) == 44 && offsetof(TableInfo, showSeconds) == 48 &&
              offsetof(TableInfo, five) == 52 && offsetof(TableInfo, anyFlag4000) == 56 &&
              offsetof(TableInfo, trickPlays) == 60 && offsetof(TableInfo, lastPlaySeat) == 64 &&
              offsetof(TableInfo, lastPlayType) == 68 && offsetof(TableInfo, lastPlayCards) == 72 &&
              offsetof(TableInfo, cardsHeld) == 236 && offsetof(TableInfo, ownHand) == 252 &&
              offsetof(TableInfo, partnerHand) == 416 && offsetof(TableInfo, shownSeat1) == 580 &&
              offsetof(TableInfo, shownSeat2) == 584 && offsetof(TableInfo, shownHands) == 588 &&
              offsetof(TableInfo, tablePoints) == 1244 && offsetof(TableInfo, pointsWon) == 1248 &&
              offsetof(TableInfo, bidValues) == 1264 && offsetof(TableInfo, zero1280) == 1280 &&
              offsetof(TableInfo, chairs) == 1284 && offsetof(TableInfo, winningBid) == 1380 &&
              offsetof(TableInfo, zero1384) == 1384 && offsetof(TableInfo, firstBottomCard) == 1388 &&
              offsetof(TableInfo, announcerChair) == 1392 && offsetof(TableInfo, requiredType) == 1396 &&
              offsetof(TableInfo, furtherValue) == 1400 && offsetof(TableInfo, history) == 1404 &&
              offsetof(TableInfo, totals) == 3004 && offsetof(TableInfo, lastPlayChair) == 3020 &&
              offsetof(TableInfo, extraTotals) == 3024);

// Built in layers that share one buffer: the base fields come first, the play-type layer starts at
// 580 and the game layer at 604. A lower layer knows only its front part, so new fields can't be
// inserted there without moving those of the layers above.
struct TableResult {
  int kind;  // ResultKind
  int flags;
  int chairs;
  int round;
  int banker;
  // The base layer's per-seat arrays have eight entries although the table has four chairs; the
  // game-layer arrays further down have four. Loops over kTableChairs fit both, loops over eight
  // only these.
  int teams[8];
  int seatWinner;
  int hook[8];
  int pointsWon[8];
  int seatFactors[8];
  int baseScore;
  int secondMultiplier;
  int scoreBefore[8];
  int depositBefore[8];
  int baseTimesFactor[8];
  int factorTimesMultiplier[8];
  // ScoresAsTheRulesGive expects this to be the chair's points for the result kind and the
  // rewards, multiplied by baseScore.
  int scoreChange[8];
  int depositChange[8];
  int fees[8];
  int levelAfter[8];
  // Four titles of 16 bytes and the 64 bytes after them together fill 128, the room eight titles
  // would need, which keeps stake at 544.
  char levelTitles[kTableChairs][16];
  BYTE zero480[64];
  int stake;
  int zero548[3];
  int resultCounter;  // added to the table counter at round end; 0 in this game
  int zero564[4];
  // Play-type layer.
  int roundWinner;  // the first seat out of cards
  int lastHolder;   // when at most one seat holds cards, the first that does; else -1
  int zero588[4];
  // Game layer.
  int counter;
  int cardsLeft[kTableChairs][kHandSlots];
  int gamePointsWon[kTableChairs];
  int zero1280[4];
  ChairState chairStates[kTableChairs];
  // GBK spends two bytes on a Chinese character, so seven of them and a closing NUL fill the
  // field. The single byte behind it rounds the record up to 1408.
  char text[15];  // GBK, NUL-padded
  BYTE zero1407;
};
static_assert(sizeof(TableResult) == 1408);
static_assert(offsetof(TableResult, flags) == 4 && offsetof(TableResult, chairs) == 8 &&
              offsetof(TableResult, round) == 12 && offsetof(TableResult, banker) == 16 &&
              offsetof(TableResult, teams) == 20 && offsetof(TableResult, seatWinner) == 52 &&
              offsetof(TableResult, hook) == 56 && offsetof(TableResult, pointsWon) == 88 &&
              offsetof(TableResult, seatFactors) == 120 && offsetof(TableResult, baseScore) == 152 &&
              offsetof(TableResult, secondMultiplier) == 156 && offsetof(TableResult, scoreBefore) == 160 &&
              offsetof(TableResult, depositBefore) == 192 && offsetof(TableResult, baseTimesFactor) == 224 &&
              offsetof(TableResult, factorTimesMultiplier) == 256 &&
              offsetof(TableResult, scoreChange) == 288 && offsetof(TableResult, depositChange) == 320 &&
              offsetof(TableResult, fees) == 352 && offsetof(TableResult, levelAfter) == 384 &&
              offsetof(TableResult, levelTitles) == 416 && offsetof(TableResult, zero480) == 480 &&
              offsetof(TableResult, stake) == 544 && offsetof(TableResult, resultCounter) == 560 &&
              offsetof(TableResult, roundWinner) == 580 && offsetof(TableResult, lastHolder) == 584 &&
              offsetof(TableResult, counter) == 604 && offsetof(TableResult, cardsLeft) == 608 &&
              offsetof(TableResult, gamePointsWon) == 1264 && offsetof(TableResult, zero1280) == 1280 &&
              offsetof(TableResult, chairStates) == 1296 && offsetof(TableResult, text) == 1392 &&
              offsetof(TableResult, zero1407) == 1407);

// Settlement the server books after a round.
struct SettlementHeader {
  int chairs;
  int tableId;
  int value;
  int zero12;
  int flags;  // 1: not every player in deposit mode; 2: a score limit was reached
  int zero20;
  DWORD resetTime;
};
static_assert(sizeof(SettlementHeader) == 28 && offsetof(SettlementHeader, flags) == 16 &&
              offsetof(SettlementHeader, resetTime) == 24);

// One player's line of the settlement. Apart from the 16-byte title all fields take four bytes, so
// the row packs without padding to 116.
struct SettlementRow {
  DWORD userId;
  int tableId;
  int roomValue;
  int chair;
  int value;
  int baseScore;
  int secondMultiplier;
  int scoreBefore;
  int depositBefore;
  int minutes;
  int seconds;
  int one;
  int zero48;
  int won;
  int lost;
  int even;
  int scoreChange;
  int depositChange;
  int levelAfter;
  // Same width as an entry of TableResult::levelTitles, but half of SeatListEntry::title, so a
  // title can't be copied between those by the size of the longer one.
  char levelTitle[16];
  int fee;
  int zero96[5];
};
static_assert(sizeof(SettlementRow) == 116);
static_assert(offsetof(SettlementRow, minutes) == 36 && offsetof(SettlementRow, one) == 44 &&
              offsetof(SettlementRow, won) == 52 && offsetof(SettlementRow, scoreChange) == 64 &&
              offsetof(SettlementRow, depositChange) == 68 && offsetof(SettlementRow, levelAfter) == 72 &&
              offsetof(SettlementRow, levelTitle) == 76 && offsetof(SettlementRow, fee) == 92);

// The seated players with their level titles (CTableEngine::BuildSeatList).
struct SeatListEntry {
  DWORD userId;
  int chair;
  int score;
  int deposit;
  int level;
  char title[32];
};
// Five 4-byte fields and a 32-byte title.
static_assert(sizeof(SeatListEntry) == 52 && offsetof(SeatListEntry, title) == 20);

struct SeatList {
  int chairs;
  int unwritten[4];
  SeatListEntry entries[8];
};
// Five ints precede the entries. With 52 bytes each, entry k begins at 20 + 52 * k, so the third
// one is at 124.
static_assert(offsetof(SeatList, entries) == 20);

// Writes one little-endian 32-bit field at a byte offset of a record laid out by offsets.
inline void PutRecordInt(void* record, int offset, int value) {
  // The cast to bytes makes offset count bytes, not ints. Negative values keep their two's
  // complement pattern, so -1 is stored as four 0xFF bytes. Nothing checks the offset: the caller
  // must leave room for four bytes within the record.
  StoreLe32(static_cast<unsigned char*>(record) + offset, static_cast<std::uint32_t>(value));
}
