// Arbitrary bodies through every decoder of the game's notifications. The body is exactly as
// long as the bytes given, so a read past it is caught by the sanitizer; a record that a decoder
// accepts but that breaks its promises (a chair outside 0-3, a count above 41, a card that is no
// card of the deal, a text without its NUL) aborts. The start record may hold no chair (-1), and
// every notice with cards may keep codes that are no card only with a note.
//
// Input: byte 0 picks the notification (modulo the 20 codes), the rest is the body.
#include "game/model/game_notices.h"
#include "rules/card_codes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
const DWORD kCodes[] = {
    NTF_Ready, NTF_GameStart, NTF_GameResult, NTF_SeatScores, NTF_WaitForPlayers, NTF_AdvertUrl, NTF_SeeCardsAsk,
    NTF_SeeCardsAllow, NTF_BankerAuction, NTF_AuctionFinished, NTF_ThrowCards, NTF_ShowSeatCards, NTF_ShowHand,
    NTF_PassCards, NTF_AskExit, NTF_AnswerExit, NTF_JiaoPai, NTF_ShowCardsLL, NTF_JiangLi, NTF_DealOk,
};

void Require(bool condition) {
  if (!condition) std::abort();
}
bool Chair(int c) { return c >= 0 && c < kTableChairs; }

// The count's codes are cards unless noted; after them the slots are empty.
void RequireCards(const int* cards, int count, const char* why) {
  Require(count >= 0 && count <= kHandSlots);
  for (int i = 0; i < kHandSlots; ++i) Require(i < count ? why || IsDealCard(cards[i]) : cards[i] == -1);
}

bool ChairOrNone(int c) { return c == -1 || Chair(c); }

bool CardsOrEmpty(const int* cards) {
  for (int i = 0; i < kHandSlots; ++i)
    if (cards[i] != -1 && !IsDealCard(cards[i])) return false;
  return true;
}

void Check(DWORD code, const BYTE* body, size_t size) {
  const char* why = nullptr;
  const bool accepted = CheckGameNotice(code, body, size, &why);
  Require(accepted || why != nullptr);
  why = nullptr;
  switch (code) {
    case NTF_Ready: { ReadyNotice r; if (DecodeReady(body, size, r, &why)) Require(Chair(r.chair)); break; }
    case NTF_GameStart: {
      StartGameInfo r;
      if (DecodeGameStart(body, size, r, &why)) {
        Require(ChairOrNone(r.activeSeat) && ChairOrNone(r.dealStartSeat) && ChairOrNone(r.banker));
        Require(why || (CardsOrEmpty(r.ownHand) && CardsOrEmpty(r.partnerHand)));
      }
      break;
    }
    case NTF_GameResult: {
      TableResult r;
      if (DecodeGameResult(body, size, r, &why)) {
        Require(r.zero1407 == 0);
        for (const auto& hand : r.cardsLeft) Require(why || CardsOrEmpty(hand));
      }
      break;
    }
    case NTF_AdvertUrl: { AdvertUrlNotice r; if (DecodeAdvertUrl(body, size, r, &why)) Require(std::memchr(r.url, 0, sizeof r.url)); break; }
    case NTF_BankerAuction: { BankerAuctionNotice r; if (DecodeBankerAuction(body, size, r, &why)) Require(Chair(r.chair)); break; }
    case NTF_AuctionFinished: {
      AuctionFinishedNotice r;
      if (DecodeAuctionFinished(body, size, r, &why)) Require(Chair(r.banker) && r.winningBid >= 0 && r.winningBid <= 3);
      break;
    }
    case NTF_ThrowCards: {
      ThrowCardsNotice r;
      if (DecodeThrowCards(body, size, r, &why)) {
        Require(Chair(r.chair) && Chair(r.nextChair) && r.cardsLeft >= 0 && r.cardsLeft <= kHandSlots);
        RequireCards(r.cards, r.count, why);
      }
      break;
    }
    case NTF_ShowSeatCards: {
      ThrowCardsNotice r;
      if (DecodeShowSeatCards(body, size, r, &why)) {
        Require(Chair(r.chair));
        RequireCards(r.cards, r.count, why);
      }
      break;
    }
    case NTF_ShowHand: {
      ShowHandNotice r;
      if (DecodeShowHand(body, size, r, &why)) {
        Require(Chair(r.chair));
        RequireCards(r.cards, r.count, why);
      }
      break;
    }
    case NTF_PassCards: { PassCardsNotice r; if (DecodePassCards(body, size, r, &why)) Require(Chair(r.chair) && Chair(r.nextChair)); break; }
    case NTF_AskExit: { AskExitNotice r; if (DecodeAskExit(body, size, r, &why)) Require(std::memchr(r.reason, 0, sizeof r.reason)); break; }
    case NTF_JiaoPai: { JiaoPaiNotice r; if (DecodeJiaoPai(body, size, r, &why)) Require(Chair(r.chair)); break; }
    case NTF_ShowCardsLL: {
      ShowCardsLLNotice r;
      if (DecodeShowCardsLL(body, size, r, &why)) {
        Require(Chair(r.chair));
        for (int c : r.cards) Require(why || c == -1 || c == kHiddenCard || IsDealCard(c));
      }
      break;
    }
    case NTF_JiangLi: { JiangLiNotice r; if (DecodeJiangLi(body, size, r, &why)) Require(Chair(r.chair)); break; }
    default:
      break;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const DWORD code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
  std::vector<BYTE> body(data + 1, data + size);  // exactly as long as given
  Check(code, body.empty() ? nullptr : body.data(), body.size());
  return 0;
}
