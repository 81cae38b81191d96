// CConnection: the card game's connection to the game server, on the framework's. It adds one
// builder per game request (the bodies and replies of game_requests.h, sent through the
// framework's synchronous SendRequest) and gives the play request its own time-out.
#pragma once

#include "framework/win32/connection/game_connection.h"  // first: it brings Winsock in before <windows.h>

#include "game/model/game_requests.h"

class CConnection : public CGameConnection, private CGameRequestSender, private CGameRequestContext {
 public:
  CConnection();
  ~CConnection() override;

  // 10 s for the play; the framework's answer for every other code.
  int GetRequestTimeout(DWORD code) override;
  // The application's table state, which the table request fills and the answers change.
  void SetTableState(CTableState* table) { m_requests.SetTableState(table); }

  BOOL REQ_TableInfo();
  // Sends the caller's 32-byte block; errorText empty, or the connection's text on failure.
  BOOL REQ_Ready(CString& errorText, const void* block);
  BOOL REQ_SeeCardsAsk();
  BOOL REQ_SeeCardsAllow(int watcherUserId, int allow);
  BOOL REQ_AuctionBanker(int pass, int points);
  BOOL REQ_ThrowCards(const int cards[kHandSlots], int corrected[kHandSlots], int* nextChair, int* leads,
                      int chosenType);
  // On behalf of the chair after the own one; sent without waiting.
  void REQ_ThrowCardsFor(int chair);
  void REQ_PassCardsFor(int chair);
  BOOL REQ_PassCards(int* nextChair, int* leads);
  BOOL REQ_AskExit(const CString& reason);
  BOOL REQ_AnswerExit(int requesterUserId, int agree);
  BOOL REQ_JiaoPai(BOOL show);
  BOOL REQ_JiaoPaiLL(BOOL show);
  BOOL REQ_DEALOK(BOOL show);

 private:
  bool SendGameRequest(std::string& errorText, DWORD code, const std::vector<BYTE>& body, bool needReply,
                       DWORD& replyCode, std::vector<BYTE>& replyData) override;
  RequestIdentity RequestWho() override { return Identity(); }
  int SeatUserId(int chair) override;

  CGameRequests m_requests;
};
