/*
 * Connects the game's requests to the network connection. The REQ_ methods pass their arguments to
 * m_requests and convert between the string and truth types of the two sides, while
 * SendGameRequest turns a request held in byte vectors into the raw buffers of SendRequest and
 * copies the reply back.
 */
#include "game/win32/connection/connection.h"

#include "framework/win32/app/game_app.h"

CConnection::CConnection() : m_requests(*this, *this) {}

CConnection::~CConnection() = default;

int CConnection::GetRequestTimeout(DWORD code) {
  // Only the throw-cards request has its time limit set by the game's rules; other codes keep the
  // connection's own.
  return code == REQ_THROW_CARDS ? CGameRequests::GetRequestTimeout(code) : CGameConnection::GetRequestTimeout(code);
}

bool CConnection::SendGameRequest(std::string& errorText, DWORD code, const std::vector<BYTE>& body, bool needReply,
                                  DWORD& replyCode, std::vector<BYTE>& replyData) {
  CString text(errorText);
  // Goes in as the size of the body and is read afterwards as the size of the reply.
  int length = static_cast<int>(body.size());
  BYTE* data = nullptr;
  const BOOL sent = SendRequest(text, code, length, body.data(), replyCode, data, needReply ? TRUE : FALSE);
  // Copied back on success and failure alike, so the caller sees whatever text SendRequest left.
  errorText = static_cast<const char*>(text);
  // Emptied first, so a failed send or an empty reply leaves no bytes of an earlier one.
  replyData.clear();
  if (sent && data && length > 0) replyData.assign(data, data + length);
  FreeReplyData(data);  // the reply belongs to the builder, on every path
  return sent != FALSE;
}

int CConnection::SeatUserId(int chair) {
  CGameApp* app = GetApp();
  // Without an application object the answer is 0.
  return app ? app->GetSeatUserId(chair) : 0;
}

BOOL CConnection::REQ_TableInfo() {
  // The application is told only after the request has succeeded.
  if (!m_requests.REQ_TableInfo()) return FALSE;
  if (CGameApp* app = GetApp()) app->OnTableInfoStored();  // logs what the checks changed
  return TRUE;
}

BOOL CConnection::REQ_Ready(CString& errorText, const void* block) {
  std::string text;
  const bool sent = m_requests.REQ_Ready(text, block);
  errorText = text.c_str();
  return sent;
}

BOOL CConnection::REQ_SeeCardsAsk() { return m_requests.REQ_SeeCardsAsk(); }
BOOL CConnection::REQ_SeeCardsAllow(int watcherUserId, int allow) { return m_requests.REQ_SeeCardsAllow(watcherUserId, allow); }
BOOL CConnection::REQ_AuctionBanker(int pass, int points) { return m_requests.REQ_AuctionBanker(pass, points); }

BOOL CConnection::REQ_ThrowCards(const int cards[kHandSlots], int corrected[kHandSlots], int* nextChair, int* leads,
                                 int chosenType) {
  return m_requests.REQ_ThrowCards(cards, corrected, nextChair, leads, chosenType);
}

void CConnection::REQ_ThrowCardsFor(int chair) { m_requests.REQ_ThrowCardsFor(chair); }
void CConnection::REQ_PassCardsFor(int chair) { m_requests.REQ_PassCardsFor(chair); }
BOOL CConnection::REQ_PassCards(int* nextChair, int* leads) { return m_requests.REQ_PassCards(nextChair, leads); }
BOOL CConnection::REQ_AskExit(const CString& reason) { return m_requests.REQ_AskExit(static_cast<const char*>(reason)); }
BOOL CConnection::REQ_AnswerExit(int requesterUserId, int agree) { return m_requests.REQ_AnswerExit(requesterUserId, agree); }
BOOL CConnection::REQ_JiaoPai(BOOL show) { return m_requests.REQ_JiaoPai(show); }
BOOL CConnection::REQ_JiaoPaiLL(BOOL show) { return m_requests.REQ_JiaoPaiLL(show); }
BOOL CConnection::REQ_DEALOK(BOOL show) { return m_requests.REQ_DEALOK(show); }
