// Plain records shared by the layers of the table engine.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>
#include <map>
#include <vector>

// The room the engine's per-seat and per-card arrays have; a table uses as many seats as it has
// chairs and as many card slots as its deck needs.
constexpr int kMaxSeats = 8;
constexpr int kFaceCounters = 64;
constexpr int kPlaySlots = 64;
constexpr int kMaxBids = 32;
constexpr int kMaxBottomCards = 32;

// One card of the deck as the card-table layer tracks it.
struct CardRecord {
  int code;
  int suit;
  int face;
  int state;  // CARD_IN_DECK, CARD_HELD, CARD_PLAYED, CARD_TAKEN
  int owner;  // seat, -1 none
  int reserved1;
  int reserved2;
};
static_assert(sizeof(CardRecord) == 28);
static_assert(offsetof(CardRecord, state) == 12 && offsetof(CardRecord, owner) == 16);

enum CardState { CARD_IN_DECK = 0, CARD_HELD = 1, CARD_PLAYED = -1, CARD_TAKEN = -2 };
// GetCardState of a code that is not in the deck.
constexpr int kCardNotInDeck = -999999;

using CardRecordArray = std::vector<CardRecord>;

// One bid for the banker.
struct BidRecord {
  int seat;
  int pass;  // non-zero: the seat passed
  int value;
  int reserved[4];
};
static_assert(sizeof(BidRecord) == 28);
static_assert(offsetof(BidRecord, pass) == 4 && offsetof(BidRecord, value) == 8);

// Body of the banker-bid request as the server receives it.
struct BidRequest {
  DWORD userId;
  int roomId;
  int table;
  int chair;
  int pass;    // 1 = no bid
  int points;  // the bid index 0..3 (0 with the pass flag)
  int reserved[4];
};
static_assert(sizeof(BidRequest) == 40);
static_assert(offsetof(BidRequest, chair) == 12 && offsetof(BidRequest, pass) == 16 &&
              offsetof(BidRequest, points) == 20);

// Body of the play request (and of a pass, with no cards) as the server receives it.
struct PlayRequest {
  DWORD userId;
  int roomId;
  int table;
  int chair;      // acting chair
  int onBehalf;   // 1 when another client acts for the chair
  int table2;
  int ownChair;
  DWORD ownUserId;
  char machineId[32];
  BYTE zero64[16];
  int cardType;
  int chosenType;
  int chosenChair;
  int zero92[2];
  int count;
  int cards[64];
};
static_assert(sizeof(PlayRequest) == 360);
static_assert(offsetof(PlayRequest, chair) == 12 && offsetof(PlayRequest, onBehalf) == 16 &&
              offsetof(PlayRequest, machineId) == 32 && offsetof(PlayRequest, cardType) == 80 &&
              offsetof(PlayRequest, chosenType) == 84 && offsetof(PlayRequest, chosenChair) == 88 &&
              offsetof(PlayRequest, count) == 100 && offsetof(PlayRequest, cards) == 104);

// A level title: 36-byte entries keyed by level, text from byte 4.
struct TitleEntry {
  int key;
  char text[32];
};
static_assert(sizeof(TitleEntry) == 36 && offsetof(TitleEntry, text) == 4);
using TitleMap = std::map<int, TitleEntry>;

// A user as the server hands it to the table: a seated player or a looker-on.
struct TableUser {
  DWORD userId = 0;
  BOOL looker = FALSE;  // 0 for a seated player
  int score = 0;
  int deposit = 0;
  int level = 0;
  int playCount = 0;
  int shuffleSeedA = 0;  // seed the card layer's default shuffle: a + 10 x b
  int shuffleSeedB = 0;
  int runningTotal = 0;
  DWORD flags = 0;   // first flag word (bit 4: deposit mode, ...)
  DWORD flags2 = 0;  // second flag word
};
