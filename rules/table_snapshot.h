// The table snapshot: the engine's whole state as one fixed little-endian record, one part per
// layer of the engine, each layer's part following the one below it. No message carries it, but
// its layout is as fixed as that of the engine's other records.
#pragma once

#include "rules/table_types.h"

#include <bit>
#include <cstddef>

static_assert(std::endian::native == std::endian::little, "the snapshot is filled as it lies in the record");

// The base layer's part: users, teams, status and scoring.
struct TableSnapshot {
  int roomValue;
  int levelUnit;
  int chairs;
  int options;
  int seatCounterLimit;
  int seatCleared[kMaxSeats];
  int seatFlags[kMaxSeats];   // the first flag word of each seat
  int startFlag2;
  int startFlag4;
  int startFlag4000;
  int startSettings[5];       // stake base, minimum deposit, fee unit, loss cap, fee percent
  int zero116;
  int counter;
  int round;
  int banker;
  int teamId[kMaxSeats];
  int dice[2][2];
  int status;
  int activeSeat;
  int timeUsed[kMaxSeats];
  int seatCountersA[kMaxSeats];
  int seatCountersB[kMaxSeats];
  int seatState[kMaxSeats];
  int baseScore;
  int secondMultiplier;
  int resultKind;
  int pointsWon[kMaxSeats];
  int seatFactor[kMaxSeats];
  int seatCounter[kMaxSeats];
  int activeMillis;           // since the active seat became active; 0 when there is none
  int lastResultFlags;
  int anySeatFlagSet;
  int zero436[2];
};
static_assert(sizeof(TableSnapshot) == 444);
static_assert(offsetof(TableSnapshot, seatCleared) == 20 && offsetof(TableSnapshot, seatFlags) == 52 &&
              offsetof(TableSnapshot, startFlag2) == 84 && offsetof(TableSnapshot, startSettings) == 96 &&
              offsetof(TableSnapshot, counter) == 120 && offsetof(TableSnapshot, banker) == 128 &&
              offsetof(TableSnapshot, teamId) == 132 && offsetof(TableSnapshot, dice) == 164 &&
              offsetof(TableSnapshot, status) == 180 && offsetof(TableSnapshot, activeSeat) == 184 &&
              offsetof(TableSnapshot, timeUsed) == 188 && offsetof(TableSnapshot, seatCountersA) == 220 &&
              offsetof(TableSnapshot, seatCountersB) == 252 && offsetof(TableSnapshot, seatState) == 284 &&
              offsetof(TableSnapshot, baseScore) == 316 && offsetof(TableSnapshot, resultKind) == 324 &&
              offsetof(TableSnapshot, pointsWon) == 328 && offsetof(TableSnapshot, seatFactor) == 360 &&
              offsetof(TableSnapshot, seatCounter) == 392 && offsetof(TableSnapshot, activeMillis) == 424 &&
              offsetof(TableSnapshot, lastResultFlags) == 428 && offsetof(TableSnapshot, anySeatFlagSet) == 432);

// The card layer's part after it: the deck's sizes, the bids, the hands and the counters.
struct CardTableSnapshot {
  TableSnapshot table;
  int sizes[7];               // cards, copies, hand slots, bottom cards, face-index space, faces per suit, rank slots
  int minLengths[16];
  int turnSeconds;
  int arg17;
  int arg18;
  int instantWinBid;
  int lowInstantWinBid;
  int allPassBid;
  int dealStartSeat;
  int firstPlayer;
  int bottom[kMaxBottomCards];         // only in the banker's snapshot, else -1
  int hands[kMaxSeats][kPlaySlots];    // only the receiving seat's own, else -1
  int bidCount;
  BidRecord bids[kMaxBids];
  int winningBid;
  int dealPosition;
  int turnedIndex;
  int turnedCard;
  int tablePoints;
  int reservedA[kMaxSeats][kFaceCounters];
  int reservedB[kMaxSeats];
  int trickPlays;
  int zero5748[4];
};
static_assert(sizeof(CardTableSnapshot) == 5764);
static_assert(offsetof(CardTableSnapshot, sizes) == 444 && offsetof(CardTableSnapshot, minLengths) == 472 &&
              offsetof(CardTableSnapshot, turnSeconds) == 536 && offsetof(CardTableSnapshot, instantWinBid) == 548 &&
              offsetof(CardTableSnapshot, dealStartSeat) == 560 && offsetof(CardTableSnapshot, firstPlayer) == 564 &&
              offsetof(CardTableSnapshot, bottom) == 568 && offsetof(CardTableSnapshot, hands) == 696 &&
              offsetof(CardTableSnapshot, bidCount) == 2744 && offsetof(CardTableSnapshot, bids) == 2748 &&
              offsetof(CardTableSnapshot, winningBid) == 3644 && offsetof(CardTableSnapshot, turnedCard) == 3656 &&
              offsetof(CardTableSnapshot, tablePoints) == 3660 && offsetof(CardTableSnapshot, reservedA) == 3664 &&
              offsetof(CardTableSnapshot, reservedB) == 5712 && offsetof(CardTableSnapshot, trickPlays) == 5744);

// The play layer's part after it: the last play and the order in which seats went out.
struct PlayTypeSnapshot {
  CardTableSnapshot cards;
  int lastSeat;
  int lastType;
  int lastCards[kPlaySlots];
  int finishOrder[kMaxSeats];
  int finishedCount;
  int zero6064[4];
};
static_assert(sizeof(PlayTypeSnapshot) == 6080);
static_assert(offsetof(PlayTypeSnapshot, lastSeat) == 5764 && offsetof(PlayTypeSnapshot, lastType) == 5768 &&
              offsetof(PlayTypeSnapshot, lastCards) == 5772 && offsetof(PlayTypeSnapshot, finishOrder) == 6028 &&
              offsetof(PlayTypeSnapshot, finishedCount) == 6060);

// Sizes of the table snapshot by layer.
constexpr int kSnapshotSizeBase = sizeof(TableSnapshot);
constexpr int kSnapshotSizeCards = sizeof(CardTableSnapshot);
constexpr int kSnapshotSizePlays = sizeof(PlayTypeSnapshot);
