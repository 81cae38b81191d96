// Checked decoders of the game's notifications. Each takes a notification's body and its length
// and gives a record, or refuses the whole body with the reason (the handler logs it): every
// count and chair is checked against the body's length, the four chairs and the 41 slots of a
// hand, and texts are copied with a bound and a NUL. The records that start and end a round are
// refused only when too short: a chair outside the table becomes no chair. In every notice that
// carries cards (the start and the result, a play, cards laid open, a hand turned face up, the
// shown hand) a code that is no card is left to the card board, which drops it from its hand or
// its thrown cards, with a note for the log.
#pragma once

#include "rules/round_records.h"
#include "rules/table_sizes.h"
#include "platform/compat/wintypes.h"

#include <cstddef>

enum GameNotice : DWORD {
  NTF_Ready = 201160,
  NTF_GameStart = 211040,
  NTF_GameResult = 211080,
  NTF_SeatScores = 211090,
  NTF_WaitForPlayers = 211300,
  NTF_AdvertUrl = 211400,
  NTF_SeeCardsAsk = 221050,
  NTF_SeeCardsAllow = 221160,
  NTF_BankerAuction = 221165,
  NTF_AuctionFinished = 221168,
  NTF_ThrowCards = 221170,
  NTF_ShowSeatCards = 221175,
  NTF_ShowHand = 221200,
  NTF_PassCards = 223100,
  NTF_AskExit = 400006,
  NTF_AnswerExit = 400007,
  NTF_JiaoPai = 401000,
  NTF_ShowCardsLL = 401001,
  NTF_JiangLi = 401002,
  NTF_DealOk = 401003,
};

constexpr size_t kAdvertUrlBytes = 256;       // the application's buffer: 255 characters and NUL
constexpr size_t kExitReasonBytes = 64;

// 201160: the player's ready block.
struct ReadyNotice {
  int userId;
  int chair;
};
// 211090: the points captured so far by chairs 0-3.
struct SeatScoresNotice {
  int points[kTableChairs];
};
// 211400: the score board's page address.
struct AdvertUrlNotice {
  char url[kAdvertUrlBytes];
};
// 221050: a watcher asks to see the cards.
struct SeeCardsAskNotice {
  int watcherId;
};
// 221160: a player's answer to a watcher.
struct SeeCardsAllowNotice {
  int playerId;
  int watcherId;
  int allowed;
};
// 221165: one bid or pass.
struct BankerAuctionNotice {
  int passWord;  // kept with a pass, never used
  int chair;
  int pass;
  int bidIndex;  // 0-3; 0 with a pass
};
// 221168: the banker is known.
struct AuctionFinishedNotice {
  int banker;
  int winningBid;  // 0-3
  int firstBottomCard;
};
// 221170 (a play) and 221175 (cards shown in a thrown area: chair, count and cards only).
struct ThrowCardsNotice {
  int chair;      // the thrower
  int nextChair;  // whose turn it is now
  int leads;      // 1: that chair opens a new trick
  int cardsLeft;  // the thrower's
  int tableType;  // the play's type as the table keeps it
  int trickOver;  // 1: the other seats' thrown cards leave the table
  int effectType; // CardType announced (-1 none: classify; 0 none and no sound)
  int count;
  int cards[kHandSlots];  // count codes, -1 after them
};
// 221200: a hand turned face up.
struct ShowHandNotice {
  int chair;
  int count;
  int cards[kHandSlots];
};
// 223100: a pass.
struct PassCardsNotice {
  int chair;
  int nextChair;
  int leads;
};
// 400006: another player asks to leave.
struct AskExitNotice {
  int requesterId;
  char reason[kExitReasonBytes + 1];  // the field's bytes to its first NUL or its end, a NUL after
};
// 400007: a player's answer to an exit request.
struct AnswerExitNotice {
  int answererId;
  int requesterId;
  int agree;
};
// 401000: a chair is asked whether to show (the status word says which question).
struct JiaoPaiNotice {
  DWORD status;
  int chair;
  BYTE teams[kTableChairs];
};
// 401001: a chair's shown cards and the next question.
struct ShowCardsLLNotice {
  int cards[kHandSlots];  // -1 empty, -2 hidden
  int chair;
  DWORD status;
  BYTE teams[kTableChairs];
};
// 401002: a chair's rewards.
struct JiangLiNotice {
  int chair;
  int rewards;
};

// Each gives true and the record, or false and *why (a static text). The start, the result and
// the notices with cards may also give true with *why set: the record is used, a detail left out.
bool DecodeReady(const BYTE* body, size_t length, ReadyNotice& out, const char** why);
bool DecodeGameStart(const BYTE* body, size_t length, StartGameInfo& out, const char** why);
bool DecodeGameResult(const BYTE* body, size_t length, TableResult& out, const char** why);
bool DecodeSeatScores(const BYTE* body, size_t length, SeatScoresNotice& out, const char** why);
bool DecodeAdvertUrl(const BYTE* body, size_t length, AdvertUrlNotice& out, const char** why);
bool DecodeSeeCardsAsk(const BYTE* body, size_t length, SeeCardsAskNotice& out, const char** why);
bool DecodeSeeCardsAllow(const BYTE* body, size_t length, SeeCardsAllowNotice& out, const char** why);
bool DecodeBankerAuction(const BYTE* body, size_t length, BankerAuctionNotice& out, const char** why);
bool DecodeAuctionFinished(const BYTE* body, size_t length, AuctionFinishedNotice& out, const char** why);
bool DecodeThrowCards(const BYTE* body, size_t length, ThrowCardsNotice& out, const char** why);
bool DecodeShowSeatCards(const BYTE* body, size_t length, ThrowCardsNotice& out, const char** why);
bool DecodeShowHand(const BYTE* body, size_t length, ShowHandNotice& out, const char** why);
bool DecodePassCards(const BYTE* body, size_t length, PassCardsNotice& out, const char** why);
bool DecodeAskExit(const BYTE* body, size_t length, AskExitNotice& out, const char** why);
bool DecodeAnswerExit(const BYTE* body, size_t length, AnswerExitNotice& out, const char** why);
bool DecodeJiaoPai(const BYTE* body, size_t length, JiaoPaiNotice& out, const char** why);
bool DecodeShowCardsLL(const BYTE* body, size_t length, ShowCardsLLNotice& out, const char** why);
bool DecodeJiangLi(const BYTE* body, size_t length, JiangLiNotice& out, const char** why);

// Whether a code is one of the game's notifications, and whether its body decodes: the handler's
// first step (211300 and 401003 carry nothing and always pass).
bool IsGameNotice(DWORD code);
bool CheckGameNotice(DWORD code, const BYTE* body, size_t length, const char** why);

// A card code of the deal (three packs with their jokers).
bool IsDealCard(int code);
