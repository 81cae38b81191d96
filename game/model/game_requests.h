// The card game's requests to the game server: the body of each, byte for byte, the replies they
// get, and the builders that send them through the connection's synchronous request (a seam:
// the game's connection passes its own SendRequest, tests a capturing sender). Every body is a
// block of little-endian 32-bit fields whose unnamed bytes are 0.
#pragma once

#include "framework/records/request_bodies.h"
#include "game/model/table_state.h"
#include "platform/compat/wintypes.h"

#include <cstddef>
#include <string>
#include <vector>

enum GameRequest : DWORD {
  REQ_GAME_TABLE_INFO = 201140,
  REQ_GAME_READY = 201160,
  REQ_SEE_CARDS_ASK = 221050,
  REQ_SEE_CARDS_ALLOW = 221052,
  REQ_AUCTION_BANKER = 221070,
  REQ_THROW_CARDS = 221080,
  REQ_PASS_CARDS = 223000,
  REQ_ASK_EXIT = 400006,
  REQ_ANSWER_EXIT = 400007,
  REQ_JIAO_PAI = 401000,
  REQ_JIAO_PAI_LL = 401001,
  REQ_DEAL_OK = 401003,
};
// Reply codes of the game's requests.
constexpr DWORD kGameReplyAccepted = 10;
constexpr DWORD RSP_CardsCorrected = 221100;

// Sizes of the bodies.
constexpr size_t kHeaderBodyBytes = 32;  // 201140, 201160, 221050
constexpr size_t kSeeCardsAllowBytes = 40;
constexpr size_t kAuctionBankerBytes = 40;
constexpr size_t kThrowCardsHeadBytes = 104;  // then 4 bytes a card
constexpr size_t kPassCardsBytes = 96;
constexpr size_t kAskExitBytes = 80;
constexpr size_t kAnswerExitBytes = 24;
constexpr size_t kShowAnswerBytes = 352;  // 401000, 401001
constexpr size_t kDealOkBytes = 16;
constexpr size_t kExitReasonField = 64;

// Bodies that are the RequestHeader and zeros (201140, 201160, 221050, 401003): BuildHeaderBody.
std::vector<BYTE> BuildSeeCardsAllowBody(const RequestIdentity& who, int watcherUserId, int allow);
std::vector<BYTE> BuildAuctionBankerBody(const RequestIdentity& who, int pass, int points);
// The own play: cards is 41 slots (packed, -1 after the last card), cardType the classifier's
// type of them, chosenType -1 unless the player picked a type.
std::vector<BYTE> BuildThrowCardsBody(const RequestIdentity& who, const int* cards, int cardType, int chosenType);
std::vector<BYTE> BuildPassCardsBody(const RequestIdentity& who);
// On behalf of another chair (no cards): that chair and the user id of its seat in the front,
// the flag 1, the own chair and user id behind them.
std::vector<BYTE> BuildThrowCardsForBody(const RequestIdentity& who, int chair, int chairUserId);
std::vector<BYTE> BuildPassCardsForBody(const RequestIdentity& who, int chair, int chairUserId);
// The reason cut to 63 bytes at a character boundary, NUL behind it.
std::vector<BYTE> BuildAskExitBody(const RequestIdentity& who, const std::string& reason);
std::vector<BYTE> BuildAnswerExitBody(const RequestIdentity& who, int requesterUserId, int agree);
std::vector<BYTE> BuildShowAnswerBody(const RequestIdentity& who, int show);
std::vector<BYTE> BuildDealOkBody(const RequestIdentity& who);

// The two ints of an accepted play or pass: whose turn it is now (0-3) and the leads flag.
bool ParseTurnReply(const BYTE* data, size_t length, int& nextChair, int& leads);
// The play the server accepts instead: n at +16 (at most 41), the codes from +20 written over the
// front of corrected; false, nothing written, when the count or the length does not fit.
bool ParseCorrectedReply(const BYTE* data, size_t length, int* corrected);
// The classifier's type of a play (a throw-away rules object, as the request is built).
int ClassifyPlayCards(const int* cards);

// A corrected play is resent with the corrected cards, but only a few times in a row; then the
// table view resynchronises instead of going round again.
class CPlayCorrections {
 public:
  static constexpr int kMaxResends = 3;
  // true: resend once more (counts it); false: the limit is reached (and the count restarts).
  bool AllowResend();
  void Reset() { m_resends = 0; }  // a play accepted or refused

 private:
  int m_resends = 0;
};

// The connection's synchronous request, as the builders use it (the game's connection passes its
// own; the names differ from the framework's so that one class can be both).
class CGameRequestSender {
 public:
  virtual ~CGameRequestSender() = default;
  // false when the request could not be sent or no reply came (errorText then says why); for a
  // request without reply, true once it is sent, with reply code 0 and no data.
  virtual bool SendGameRequest(std::string& errorText, DWORD code, const std::vector<BYTE>& body, bool needReply,
                           DWORD& replyCode, std::vector<BYTE>& replyData) = 0;
};

// The application's values the builders need.
class CGameRequestContext {
 public:
  virtual ~CGameRequestContext() = default;
  virtual RequestIdentity RequestWho() = 0;
  virtual int SeatUserId(int chair) = 0;  // the user id of a chair's seat record
};

// One builder per game request (the game's connection forwards to these). The table state is
// the application's; without one, REQ_TableInfo fails and the answers change no status.
class CGameRequests {
 public:
  CGameRequests(CGameRequestSender& sender, CGameRequestContext& context, CTableState* table = nullptr)
      : m_sender(sender), m_context(context), m_table(table) {}
  void SetTableState(CTableState* table) { m_table = table; }

  // Seconds a request waits: 10 for the play, the framework's answer (10) for the others.
  static int GetRequestTimeout(DWORD code);

  bool REQ_TableInfo();
  bool REQ_Ready(std::string& errorText, const void* block);  // the caller's 32-byte block
  bool REQ_SeeCardsAsk();
  bool REQ_SeeCardsAllow(int watcherUserId, int allow);
  bool REQ_AuctionBanker(int pass, int points);
  // true when accepted (*nextChair, *leads set); a corrected play writes corrected (41 slots) and
  // gives false with the outputs untouched; any other outcome false, nothing written.
  bool REQ_ThrowCards(const int* cards, int* corrected, int* nextChair, int* leads, int chosenType);
  bool REQ_PassCards(int* nextChair, int* leads);
  void REQ_ThrowCardsFor(int chair);
  void REQ_PassCardsFor(int chair);
  bool REQ_AskExit(const std::string& reason);
  bool REQ_AnswerExit(int requesterUserId, int agree);
  bool REQ_JiaoPai(int show);
  bool REQ_JiaoPaiLL(int show);
  bool REQ_DEALOK(int show);

 private:
  bool Send(DWORD code, const std::vector<BYTE>& body, bool needReply, DWORD& replyCode, std::vector<BYTE>& reply);
  bool SendOneWay(DWORD code, const std::vector<BYTE>& body);

  CGameRequestSender& m_sender;
  CGameRequestContext& m_context;
  CTableState* m_table;
};
