/*
 * Turns the client's moves and answers at the card table into fixed-layout request bodies, sends
 * them and reads the replies. A CGameRequests method takes the player's identity from the context,
 * lets a Build function lay out the body, and passes it to the sender. Moves that need an answer
 * wait for a reply code and hand the data to a Parse function or to the table state; the others go
 * through SendOneWay. Offsets and body sizes belong together, so a changed field means checking
 * both.
 */
#include "game/model/game_requests.h"

#include "base/little_endian.h"
#include "rules/card_codes.h"
#include "rules/game_rules.h"
#include "rules/table_sizes.h"

#include <algorithm>
#include <cstring>

namespace {
// Writes four bytes with no look at the size, so body must already reach offset + 4.
void Put(std::vector<BYTE>& body, size_t offset, int value) {
  StoreLe32(body.data() + offset, static_cast<DWORD>(value));
}

// The 64-byte front of a play or a pass.
std::vector<BYTE> TurnHead(const RequestIdentity& who, size_t size, int chair, int actorUserId, int onBehalf) {
  std::vector<BYTE> body(size, 0);
  Put(body, 0, actorUserId);
  Put(body, 4, who.roomId);
  Put(body, 8, who.tableNo);
  Put(body, 12, chair);
  // The actor stands at 0 and 12, the sending client at 24 and 28. In an own play both pairs name
  // the same player; on behalf of another chair they differ and this flag is 1.
  Put(body, 16, onBehalf);
  Put(body, 20, who.tableNo);
  Put(body, 24, who.chair);
  Put(body, 28, who.userId);
  // At most kMachineIdBytes - 1 bytes are taken, so a zero from the fill always ends the id.
  const size_t n = strnlen(who.machineId, kMachineIdBytes - 1);
  std::memcpy(body.data() + 32, who.machineId, n);
  return body;
}

// Bytes of text that fit in field - 1 without splitting a double-byte character.
size_t CutAtCharacter(const std::string& text, size_t field) {
  const size_t limit = std::min(text.size(), field - 1);
  size_t i = 0;
  while (i < limit) {
    const bool lead = static_cast<unsigned char>(text[i]) >= 0x81;
    // A lead byte that is the last byte of the text has no partner and counts as a single byte.
    const size_t width = lead && i + 1 < text.size() ? 2 : 1;
    // With a field of 64 the limit is 63: after 62 single bytes a double-byte character would end
    // at 64, so the cut stays at 62.
    if (i + width > limit) break;
    i += width;
  }
  return i;
}
}  // namespace

std::vector<BYTE> BuildSeeCardsAllowBody(const RequestIdentity& who, int watcherUserId, int allow) {
  std::vector<BYTE> body = BuildHeaderBody(who, kSeeCardsAllowBytes);
  Put(body, 16, watcherUserId);
  Put(body, 20, allow);
  return body;
}

std::vector<BYTE> BuildAuctionBankerBody(const RequestIdentity& who, int pass, int points) {
  std::vector<BYTE> body = BuildHeaderBody(who, kAuctionBankerBytes);
  // A pass sends 1 and no points, whatever points holds; a bid sends 0 and its points.
  Put(body, 16, pass ? 1 : 0);
  Put(body, 20, pass ? 0 : points);
  return body;
}

std::vector<BYTE> BuildThrowCardsBody(const RequestIdentity& who, const int* cards, int cardType, int chosenType) {
  int codes[kHandSlots];
  const int n = GatherFilledSlots(cards, kHandSlots, codes);
  // The body grows with the filled slots: 5 cards give 104 + 4 * 5 = 124 bytes. The count at 100
  // must be the same n.
  std::vector<BYTE> body = TurnHead(who, kThrowCardsHeadBytes + 4 * static_cast<size_t>(n), who.chair, who.userId, 0);
  Put(body, 80, cardType);
  Put(body, 84, chosenType);
  // Both -1 and 0 count as no choice. A 0 here can also be chair 0, so only the field at 84 tells
  // the two apart.
  Put(body, 88, chosenType != -1 && chosenType != 0 ? who.chair : 0);
  Put(body, 100, n);
  for (int i = 0; i < n; ++i) Put(body, kThrowCardsHeadBytes + 4 * static_cast<size_t>(i), codes[i]);
  return body;
}

std::vector<BYTE> BuildPassCardsBody(const RequestIdentity& who) {
  return TurnHead(who, kPassCardsBytes, who.chair, who.userId, 0);
}

// Keeps the full 104-byte head of a play; the card count at 100 stays 0 from the fill, and no
// codes follow.
std::vector<BYTE> BuildThrowCardsForBody(const RequestIdentity& who, int chair, int chairUserId) {
  return TurnHead(who, kThrowCardsHeadBytes, chair, chairUserId, 1);
}

std::vector<BYTE> BuildPassCardsForBody(const RequestIdentity& who, int chair, int chairUserId) {
  return TurnHead(who, kPassCardsBytes, chair, chairUserId, 1);
}

std::vector<BYTE> BuildAskExitBody(const RequestIdentity& who, const std::string& reason) {
  std::vector<BYTE> body = BuildHeaderBody(who, kAskExitBytes);
  // The field is the end of the body, 16 + 64 = 80, and the cut leaves at least its last byte 0.
  std::memcpy(body.data() + 16, reason.data(), CutAtCharacter(reason, kExitReasonField));
  return body;
}

std::vector<BYTE> BuildAnswerExitBody(const RequestIdentity& who, int requesterUserId, int agree) {
  std::vector<BYTE> body = BuildHeaderBody(who, kAnswerExitBytes);
  Put(body, 16, requesterUserId);
  // Only one byte is written; the three behind it stay 0.
  body[20] = agree ? 1 : 0;
  return body;
}

std::vector<BYTE> BuildShowAnswerBody(const RequestIdentity& who, int show) {
  std::vector<BYTE> body = BuildHeaderBody(who, kShowAnswerBytes);
  Put(body, 180, show ? 1 : 0);
  return body;
}

std::vector<BYTE> BuildDealOkBody(const RequestIdentity& who) { return BuildHeaderBody(who, kDealOkBytes); }

bool ParseTurnReply(const BYTE* data, size_t length, int& nextChair, int& leads) {
  if (!data || length < 8) return false;
  const int next = static_cast<int>(LoadLe32(data));
  // The outputs are assigned after this check, so a refused reply leaves the caller's values
  // alone.
  if (!IsChair(next)) return false;
  nextChair = next;
  leads = static_cast<int>(LoadLe32(data + 4));
  return true;
}

bool ParseCorrectedReply(const BYTE* data, size_t length, int* corrected) {
  if (!data || length < 20) return false;
  const int n = static_cast<int>(LoadLe32(data + 16));
  // The range of n is tested before the length: a negative n turned into size_t would be a huge
  // number. For n = 5 the reply needs 20 + 4 * 5 = 40 bytes.
  if (n < 0 || n > kHandSlots || length < 20 + 4 * static_cast<size_t>(n)) return false;
  // Slots from n on keep what the caller had in them; no end mark is written.
  for (int i = 0; i < n; ++i) corrected[i] = static_cast<int>(LoadLe32(data + 20 + 4 * static_cast<size_t>(i)));
  return true;
}

int ClassifyPlayCards(const int* cards) {
  const CGameRules rules;
  PlayRecord record = {};
  return rules.ClassifyCards(kHandSlots, cards, &record, 0);
}

// Three calls in a row give true, the fourth gives false and sets the count to 0, so a fifth would
// give true again.
bool CPlayCorrections::AllowResend() {
  if (m_resends >= kMaxResends) {
    m_resends = 0;
    return false;
  }
  ++m_resends;
  return true;
}

int CGameRequests::GetRequestTimeout(DWORD) { return 10; }

// Clears the reply code and data first, so nothing from an earlier request is left in them. The
// sender's error text is dropped here.
bool CGameRequests::Send(DWORD code, const std::vector<BYTE>& body, bool needReply, DWORD& replyCode,
                         std::vector<BYTE>& reply) {
  std::string text;
  replyCode = 0;
  reply.clear();
  return m_sender.SendGameRequest(text, code, body, needReply, replyCode, reply);
}

bool CGameRequests::SendOneWay(DWORD code, const std::vector<BYTE>& body) {
  DWORD replyCode = 0;
  std::vector<BYTE> reply;
  return Send(code, body, false, replyCode, reply);
}

bool CGameRequests::REQ_TableInfo() {
  DWORD code = 0;
  std::vector<BYTE> reply;
  if (!Send(REQ_GAME_TABLE_INFO, BuildHeaderBody(m_context.RequestWho(), kHeaderBodyBytes), true, code, reply))
    return false;
  // The reply reaches the table only with the accepting code, and StoreTableInfo can still refuse
  // it for its length.
  return code == kGameReplyAccepted && m_table && m_table->StoreTableInfo(reply.data(), reply.size());
}

// Calls the sender directly because Send would lose the error text, which this caller wants. The
// block must not be null and must hold 32 readable bytes, which go out unchanged.
bool CGameRequests::REQ_Ready(std::string& errorText, const void* block) {
  errorText.clear();
  const BYTE* bytes = static_cast<const BYTE*>(block);
  std::vector<BYTE> body(bytes, bytes + kHeaderBodyBytes);
  DWORD code = 0;
  std::vector<BYTE> reply;
  return m_sender.SendGameRequest(errorText, REQ_GAME_READY, body, false, code, reply);
}

bool CGameRequests::REQ_SeeCardsAsk() {
  return SendOneWay(REQ_SEE_CARDS_ASK, BuildHeaderBody(m_context.RequestWho(), kHeaderBodyBytes));
}

bool CGameRequests::REQ_SeeCardsAllow(int watcherUserId, int allow) {
  return SendOneWay(REQ_SEE_CARDS_ALLOW, BuildSeeCardsAllowBody(m_context.RequestWho(), watcherUserId, allow));
}

bool CGameRequests::REQ_AuctionBanker(int pass, int points) {
  DWORD code = 0;
  std::vector<BYTE> reply;
  return Send(REQ_AUCTION_BANKER, BuildAuctionBankerBody(m_context.RequestWho(), pass, points), true, code, reply) &&
         code == kGameReplyAccepted;
}

// The type sent is worked out from the same cards that are sent, so the two can't disagree. The
// reply is parsed into locals first, and the caller's outputs change only when it is whole.
bool CGameRequests::REQ_ThrowCards(const int* cards, int* corrected, int* nextChair, int* leads, int chosenType) {
  const std::vector<BYTE> body =
      BuildThrowCardsBody(m_context.RequestWho(), cards, ClassifyPlayCards(cards), chosenType);
  DWORD code = 0;
  std::vector<BYTE> reply;
  if (!Send(REQ_THROW_CARDS, body, true, code, reply)) return false;
  if (code == kGameReplyAccepted) {
    int next = -1, lead = 0;
    if (!ParseTurnReply(reply.data(), reply.size(), next, lead)) return false;
    *nextChair = next;
    *leads = lead;
    return true;
  }
  // A corrected play returns the same false as a refused one; only the new contents of corrected
  // show the difference. A correction that does not parse leaves them as they were.
  if (code == RSP_CardsCorrected) ParseCorrectedReply(reply.data(), reply.size(), corrected);
  return false;
}

bool CGameRequests::REQ_PassCards(int* nextChair, int* leads) {
  DWORD code = 0;
  std::vector<BYTE> reply;
  if (!Send(REQ_PASS_CARDS, BuildPassCardsBody(m_context.RequestWho()), true, code, reply)) return false;
  int next = -1, lead = 0;
  if (code != kGameReplyAccepted || !ParseTurnReply(reply.data(), reply.size(), next, lead)) return false;
  *nextChair = next;
  *leads = lead;
  return true;
}

// No reply is awaited and no failure reported; a chair outside the table sends nothing. The user
// id comes from that chair's seat, not from the own identity.
void CGameRequests::REQ_ThrowCardsFor(int chair) {
  if (!IsChair(chair)) return;
  SendOneWay(REQ_THROW_CARDS, BuildThrowCardsForBody(m_context.RequestWho(), chair, m_context.SeatUserId(chair)));
}

void CGameRequests::REQ_PassCardsFor(int chair) {
  if (!IsChair(chair)) return;
  SendOneWay(REQ_PASS_CARDS, BuildPassCardsForBody(m_context.RequestWho(), chair, m_context.SeatUserId(chair)));
}

bool CGameRequests::REQ_AskExit(const std::string& reason) {
  return SendOneWay(REQ_ASK_EXIT, BuildAskExitBody(m_context.RequestWho(), reason));
}

bool CGameRequests::REQ_AnswerExit(int requesterUserId, int agree) {
  return SendOneWay(REQ_ANSWER_EXIT, BuildAnswerExitBody(m_context.RequestWho(), requesterUserId, agree));
}

bool CGameRequests::REQ_JiaoPai(int show) {
  if (!SendOneWay(REQ_JIAO_PAI, BuildShowAnswerBody(m_context.RequestWho(), show))) return false;
  // The whole status word is cleared, not just the bit of the question, and only after the request
  // went out. If sending fails, the status stays as it was.
  if (m_table) m_table->SetStatus(0);
  return true;
}

bool CGameRequests::REQ_JiaoPaiLL(int show) {
  if (!SendOneWay(REQ_JIAO_PAI_LL, BuildShowAnswerBody(m_context.RequestWho(), show))) return false;
  if (m_table) m_table->SetStatus(0);
  return true;
}

bool CGameRequests::REQ_DEALOK(int) {
  if (!SendOneWay(REQ_DEAL_OK, BuildDealOkBody(m_context.RequestWho()))) return false;
  if (m_table) m_table->SetStatus(0);
  return true;
}
