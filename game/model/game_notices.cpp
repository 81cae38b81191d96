/*
 * Turns raw notification bodies into records the handlers can use. A decoder first compares the
 * length with the fixed part it reads, then takes fields from fixed byte offsets or copies a whole
 * record, and last checks the ranges. The return value says whether the record may be used, while
 * *why carries the reason for a refusal or a note on a record that is still used. *why is left
 * untouched when there is nothing to report, so a caller clears it beforehand. CheckGameNotice
 * runs the same decoders on a record it throws away.
 */
#include "game/model/game_notices.h"

#include "game/model/draw_object_base.h"
#include "base/little_endian.h"
#include "rules/card_codes.h"

#include <algorithm>
#include <cstring>

namespace {
// Lets a decoder refuse in one return statement. Only the pointer is stored, so reason has to be a
// text that outlives the call, and why may be null.
bool Refuse(const char** why, const char* reason) {
  if (why) *why = reason;
  return false;
}

// Makes no length check of its own: the caller has already made sure that offset + 4 lies within
// the body. The cast brings an all-ones word out as -1, the code of an empty slot.
int IntAt(const BYTE* body, size_t offset) { return static_cast<int>(LoadLe32(body + offset)); }

// For full 41-slot hands, where empty slots are normal, so kNoCard passes without a note.
// ReadCards is stricter, because its count promises that many cards.
bool CardsOrEmpty(const int* cards, int n) {
  return std::all_of(cards, cards + n, [](int c) { return c == kNoCard || IsDealCard(c); });
}

// A record still used with a detail left out: true, and the note for the handler's log.
bool UseWithNote(const char** why, const char* note) {
  if (why) *why = note;
  return true;
}

constexpr char kNoCardNote[] = "codes that are no card left to the card board";

// count codes from offset into cards (41 slots, -1 after them). A count outside the hand or beyond
// the body refuses the notice; a code that is no card (nor -1 inside the count) is kept in its
// place for the card board, which leaves it out, and noted.
bool ReadCards(const BYTE* body, size_t length, size_t offset, int count, int* cards, const char** why) {
  // The count is checked before it is used in the size sum: cast to size_t, a negative count would
  // turn into a huge number and spoil the length test below.
  if (count < 0 || count > kHandSlots) return Refuse(why, "card count outside 0-41");
  // For example, 5 cards from offset 84 need a body of at least 84 + 4 * 5 = 104 bytes.
  if (length < offset + 4 * static_cast<size_t>(count)) return Refuse(why, "body shorter than its cards");
  // All 41 slots are emptied first, so those past count hold -1 and not leftovers from the
  // caller's record.
  std::fill(cards, cards + kHandSlots, kNoCard);
  for (int i = 0; i < count; ++i) cards[i] = IntAt(body, offset + 4 * static_cast<size_t>(i));
  if (!std::all_of(cards, cards + count, IsDealCard)) return UseWithNote(why, kNoCardNote);
  return true;
}

// Text of at most bytes - 1 characters from offset, ending at its NUL or at the body's end.
void CopyText(const BYTE* body, size_t length, size_t offset, char* out, size_t bytes) {
  // Guards the unsigned subtraction: a body that ends before offset has 0 bytes available instead
  // of a wrapped, enormous count.
  const size_t available = length > offset ? length - offset : 0;
  const size_t n = std::min(available, bytes - 1);
  size_t i = 0;
  for (; i < n && body[offset + i]; ++i) out[i] = static_cast<char>(body[offset + i]);
  // The loop stops at bytes - 1 at the latest, so this clears at least one byte and the text
  // always ends in a NUL. bytes must be at least 1.
  std::memset(out + i, 0, bytes - i);
}
}  // namespace

// A code passes only if its index lies in the deck and converts back to the very same code, so two
// codes that share an index cannot both count as cards. The range test comes first to keep
// CardCode within the deck.
bool IsDealCard(int code) {
  const int index = CardIndex(code);
  return index >= 0 && index < kDeckSize && CardCode(index) == code;
}

// The last field read, the chair at 12, ends at byte 16, which gives the minimum length. Bytes
// 4-11 are not used.
bool DecodeReady(const BYTE* body, size_t length, ReadyNotice& out, const char** why) {
  if (length < 16) return Refuse(why, "short body");
  out.userId = IntAt(body, 0);
  out.chair = IntAt(body, 12);
  if (!IsChair(out.chair)) return Refuse(why, "chair outside 0-3");
  return true;
}

bool DecodeGameStart(const BYTE* body, size_t length, StartGameInfo& out, const char** why) {
  // The record is copied as it lies in the body, so the layout of StartGameInfo is the wire
  // format: moving or resizing a field changes what is read. Bytes beyond the record are ignored.
  if (length < sizeof out) return Refuse(why, "short start record");
  std::memcpy(&out, body, sizeof out);
  // The round starts all the same: a chair outside the table becomes no chair, and a code that
  // is no card stays for the card board, which leaves it out of its hand with a log line.
  bool noChair = false;
  for (int* chair : {&out.activeSeat, &out.dealStartSeat, &out.banker}) {
    // -1 is a legitimate "no chair" and passes without a note. After this loop each of the three
    // is 0-3 or -1, so users still test for -1 before indexing.
    if (IsChair(*chair) || *chair == kNoChair) continue;
    *chair = kNoChair;
    noChair = true;
  }
  // There is room for one note only, and the chairs come first: with this note set, the hands have
  // not been looked at.
  if (noChair) return UseWithNote(why, "a chair outside 0-3 left out");
  if (!CardsOrEmpty(out.ownHand, kHandSlots) || !CardsOrEmpty(out.partnerHand, kHandSlots))
    return UseWithNote(why, kNoCardNote);
  return true;
}

bool DecodeGameResult(const BYTE* body, size_t length, TableResult& out, const char** why) {
  if (length < sizeof out) return Refuse(why, "short result record");
  std::memcpy(&out, body, sizeof out);
  // Has to follow the memcpy, which would otherwise overwrite the terminator with the body's byte.
  out.zero1407 = 0;  // the result text ends inside its 15 bytes
  // The round ends all the same; the card board leaves a code that is no card out of its hand.
  for (const auto& hand : out.cardsLeft)
    if (!CardsOrEmpty(hand, kHandSlots)) return UseWithNote(why, kNoCardNote);
  return true;
}

bool DecodeSeatScores(const BYTE* body, size_t length, SeatScoresNotice& out, const char** why) {
  if (length < 20) return Refuse(why, "short body");
  // The four points lie at offsets 4, 8, 12 and 16 and end at byte 20; the first four bytes are
  // skipped.
  for (int c = 0; c < kTableChairs; ++c) out.points[c] = IntAt(body, 4 + 4 * static_cast<size_t>(c));
  return true;
}

bool DecodeAdvertUrl(const BYTE* body, size_t length, AdvertUrlNotice& out, const char** why) {
  // The text starts at offset 32, so a body of exactly 32 bytes holds none of it and is refused.
  // One byte more is enough, even if it is a NUL and the text comes out empty.
  if (length <= 32) return Refuse(why, "no address");
  CopyText(body, length, 32, out.url, sizeof out.url);
  return true;
}

bool DecodeSeeCardsAsk(const BYTE* body, size_t length, SeeCardsAskNotice& out, const char** why) {
  if (length < 4) return Refuse(why, "short body");
  out.watcherId = IntAt(body, 0);
  return true;
}

bool DecodeSeeCardsAllow(const BYTE* body, size_t length, SeeCardsAllowNotice& out, const char** why) {
  // The last int read starts at 20, hence 24 bytes. allowed is passed on as sent, so test it for
  // zero or non-zero.
  if (length < 24) return Refuse(why, "short body");
  out.playerId = IntAt(body, 0);
  out.watcherId = IntAt(body, 16);
  out.allowed = IntAt(body, 20);
  return true;
}

bool DecodeBankerAuction(const BYTE* body, size_t length, BankerAuctionNotice& out, const char** why) {
  if (length < 16) return Refuse(why, "short body");
  out.passWord = IntAt(body, 0);
  out.chair = IntAt(body, 4);
  out.pass = IntAt(body, 8);
  out.bidIndex = IntAt(body, 12);
  if (!IsChair(out.chair)) return Refuse(why, "chair outside 0-3");
  // The bid range is enforced only for a real bid. With a pass the index goes out unchecked, so
  // look at pass before using bidIndex.
  if (!out.pass && (out.bidIndex < 0 || out.bidIndex > 3)) return Refuse(why, "bid index outside 0-3");
  return true;
}

bool DecodeAuctionFinished(const BYTE* body, size_t length, AuctionFinishedNotice& out, const char** why) {
  if (length < 12) return Refuse(why, "short body");
  out.banker = IntAt(body, 0);
  out.winningBid = IntAt(body, 4);
  out.firstBottomCard = IntAt(body, 8);
  // Unlike the start record, this notice must name a real chair: -1 is refused too.
  // firstBottomCard is handed on without a card check or a note.
  if (!IsChair(out.banker)) return Refuse(why, "chair outside 0-3");
  if (out.winningBid < 0 || out.winningBid > 3) return Refuse(why, "bid index outside 0-3");
  return true;
}

bool DecodeThrowCards(const BYTE* body, size_t length, ThrowCardsNotice& out, const char** why) {
  // 84 bytes are the fixed part, ending with the count at 80; the cards follow directly. On a
  // refusal out may be partly filled, so it is usable only after true.
  if (length < 84) return Refuse(why, "short body");
  out.chair = IntAt(body, 4);
  out.nextChair = IntAt(body, 8);
  out.leads = IntAt(body, 12);
  out.cardsLeft = IntAt(body, 20);
  out.tableType = IntAt(body, 56);
  out.trickOver = IntAt(body, 60);
  out.effectType = IntAt(body, 64);
  out.count = IntAt(body, 80);
  if (!IsChair(out.chair) || !IsChair(out.nextChair)) return Refuse(why, "chair outside 0-3");
  if (out.cardsLeft < 0 || out.cardsLeft > kHandSlots) return Refuse(why, "cards left outside 0-41");
  // ReadCards makes the second length check, now that the count is known, and its note or refusal
  // becomes this decoder's answer.
  return ReadCards(body, length, 84, out.count, out.cards, why);
}

bool DecodeShowSeatCards(const BYTE* body, size_t length, ThrowCardsNotice& out, const char** why) {
  if (length < 84) return Refuse(why, "short body");
  // This notice shares the play's record but fills only chair, count and cards; the zeros
  // elsewhere, such as nextChair 0, carry no meaning. The cards cannot stay zero, since code 0 is
  // a real card, and ReadCards resets them to -1.
  std::memset(&out, 0, sizeof out);
  out.chair = IntAt(body, 4);
  out.count = IntAt(body, 80);
  if (!IsChair(out.chair)) return Refuse(why, "chair outside 0-3");
  return ReadCards(body, length, 84, out.count, out.cards, why);
}

// Has a shorter fixed part than a play: the count lies at 8 and the cards start at 12.
bool DecodeShowHand(const BYTE* body, size_t length, ShowHandNotice& out, const char** why) {
  if (length < 12) return Refuse(why, "short body");
  out.chair = IntAt(body, 4);
  out.count = IntAt(body, 8);
  if (!IsChair(out.chair)) return Refuse(why, "chair outside 0-3");
  return ReadCards(body, length, 12, out.count, out.cards, why);
}

bool DecodePassCards(const BYTE* body, size_t length, PassCardsNotice& out, const char** why) {
  if (length < 16) return Refuse(why, "short body");
  out.chair = IntAt(body, 4);
  out.nextChair = IntAt(body, 8);
  out.leads = IntAt(body, 12);
  if (!IsChair(out.chair) || !IsChair(out.nextChair)) return Refuse(why, "chair outside 0-3");
  return true;
}

bool DecodeAskExit(const BYTE* body, size_t length, AskExitNotice& out, const char** why) {
  // The reason starts at 16, so a body of exactly 16 bytes is accepted with an empty text.
  if (length < 16) return Refuse(why, "short body");
  out.requesterId = IntAt(body, 0);
  CopyText(body, length, 16, out.reason, sizeof out.reason);
  return true;
}

bool DecodeAnswerExit(const BYTE* body, size_t length, AnswerExitNotice& out, const char** why) {
  if (length < 21) return Refuse(why, "short body");
  out.answererId = IntAt(body, 0);
  out.requesterId = IntAt(body, 16);
  // A single unsigned byte, which is why 21 bytes are enough; the result is 0-255 and never
  // negative.
  out.agree = body[20];
  return true;
}

// Only the tail is read: status at 184, the chair byte at 188 and four team bytes at 189-192,
// together 193 bytes. The chair byte is unsigned, so 0xFF becomes 255 and is refused, not taken
// for -1.
bool DecodeJiaoPai(const BYTE* body, size_t length, JiaoPaiNotice& out, const char** why) {
  if (length < 193) return Refuse(why, "short body");
  out.status = LoadLe32(body + 184);
  out.chair = body[188];
  std::memcpy(out.teams, body + 189, 4);
  if (!IsChair(out.chair)) return Refuse(why, "chair outside 0-3");
  return true;
}

bool DecodeShowCardsLL(const BYTE* body, size_t length, ShowCardsLLNotice& out, const char** why) {
  if (length < 197) return Refuse(why, "short body");
  bool noCard = false;
  // All 41 slots are sent, at 16-179, without a count. The loop goes on after a bad code because
  // the remaining slots still have to be copied; noCard just remembers that one was seen.
  for (int i = 0; i < kHandSlots; ++i) {
    out.cards[i] = IntAt(body, 16 + 4 * static_cast<size_t>(i));
    noCard = noCard || (out.cards[i] != kNoCard && out.cards[i] != kHiddenCard && !IsDealCard(out.cards[i]));
  }
  out.chair = body[184];
  out.status = LoadLe32(body + 188);
  std::memcpy(out.teams, body + 193, 4);
  // Tested before the card note is given, since a wrong chair makes the whole record unusable
  // while a wrong code does not.
  if (!IsChair(out.chair)) return Refuse(why, "chair outside 0-3");
  // The show goes on; the card board leaves a code that is no card out of the hand.
  if (noCard) return UseWithNote(why, kNoCardNote);
  return true;
}

bool DecodeJiangLi(const BYTE* body, size_t length, JiangLiNotice& out, const char** why) {
  if (length < 5) return Refuse(why, "short body");
  out.chair = IntAt(body, 0);
  out.rewards = body[4];
  if (!IsChair(out.chair)) return Refuse(why, "chair outside 0-3");
  return true;
}

// Keep this list in step with the switch in CheckGameNotice: a code added only here would be
// recognised and then refused as not a game notification.
bool IsGameNotice(DWORD code) {
  switch (code) {
    case NTF_Ready: case NTF_GameStart: case NTF_GameResult: case NTF_SeatScores: case NTF_WaitForPlayers:
    case NTF_AdvertUrl: case NTF_SeeCardsAsk: case NTF_SeeCardsAllow: case NTF_BankerAuction:
    case NTF_AuctionFinished: case NTF_ThrowCards: case NTF_ShowSeatCards: case NTF_ShowHand: case NTF_PassCards:
    case NTF_AskExit: case NTF_AnswerExit: case NTF_JiaoPai: case NTF_ShowCardsLL: case NTF_JiangLi: case NTF_DealOk:
      return true;
    default:
      return false;
  }
}

bool CheckGameNotice(DWORD code, const BYTE* body, size_t length, const char** why) {
  // A null body counts as empty whatever length says. The decoders then get a valid pointer and
  // refuse by length before reading from it.
  if (!body) length = 0;
  static const BYTE kNothing[1] = {};
  if (!body) body = kNothing;
  switch (code) {
    // The record lives only inside its case, so this call answers yes or no; whoever needs the
    // values calls the decoder itself.
    case NTF_Ready: { ReadyNotice r; return DecodeReady(body, length, r, why); }
    case NTF_GameStart: { StartGameInfo r; return DecodeGameStart(body, length, r, why); }
    case NTF_GameResult: { TableResult r; return DecodeGameResult(body, length, r, why); }
    case NTF_SeatScores: { SeatScoresNotice r; return DecodeSeatScores(body, length, r, why); }
    case NTF_AdvertUrl: { AdvertUrlNotice r; return DecodeAdvertUrl(body, length, r, why); }
    case NTF_SeeCardsAsk: { SeeCardsAskNotice r; return DecodeSeeCardsAsk(body, length, r, why); }
    case NTF_SeeCardsAllow: { SeeCardsAllowNotice r; return DecodeSeeCardsAllow(body, length, r, why); }
    case NTF_BankerAuction: { BankerAuctionNotice r; return DecodeBankerAuction(body, length, r, why); }
    case NTF_AuctionFinished: { AuctionFinishedNotice r; return DecodeAuctionFinished(body, length, r, why); }
    case NTF_ThrowCards: { ThrowCardsNotice r; return DecodeThrowCards(body, length, r, why); }
    case NTF_ShowSeatCards: { ThrowCardsNotice r; return DecodeShowSeatCards(body, length, r, why); }
    case NTF_ShowHand: { ShowHandNotice r; return DecodeShowHand(body, length, r, why); }
    case NTF_PassCards: { PassCardsNotice r; return DecodePassCards(body, length, r, why); }
    case NTF_AskExit: { AskExitNotice r; return DecodeAskExit(body, length, r, why); }
    case NTF_AnswerExit: { AnswerExitNotice r; return DecodeAnswerExit(body, length, r, why); }
    case NTF_JiaoPai: { JiaoPaiNotice r; return DecodeJiaoPai(body, length, r, why); }
    case NTF_ShowCardsLL: { ShowCardsLLNotice r; return DecodeShowCardsLL(body, length, r, why); }
    case NTF_JiangLi: { JiangLiNotice r; return DecodeJiangLi(body, length, r, why); }
    // These two pass with any body, even a null one, and leave *why alone.
    case NTF_WaitForPlayers: case NTF_DealOk: return true;
    default: return Refuse(why, "not a game notification");
  }
}
