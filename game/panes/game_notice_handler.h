// The game's half of the notification handler, without a window: one member per game code.
// Each body is decoded and checked first; a body that is short or malformed is dropped whole
// with a log line and changes nothing. The handler finds the pane that must react through its
// accessors (the table view, the chat, the score board, the player list, the application), and
// for the show questions, the bid's end, rewards and the end of the deal changes the table
// state itself. CNotifyHandler puts it on the framework's dispatcher.
#pragma once

#include "game/panes/notice_targets.h"

#include <cstddef>
#include <string>

// 211000: the game's fields of a player leaving the game (the framework reads none).
struct PlayerLeftGameNotice {
  int chair = -1;   // of the player who left
  int forced = 0;   // 1: forced out
  int score = 0;    // deducted
  int silver = 0;   // deducted
};
bool DecodePlayerLeftGame(const BYTE* body, size_t length, PlayerLeftGameNotice& out, const char** why);
// The box's text: "%s 已经强行退出，游戏结束。(扣除%d两,%d分)" with the deductions made positive, or
// "%s 已经离开，游戏结束。".
std::string PlayerLeftGameText(const std::string& name, const PlayerLeftGameNotice& left);

class CGameNoticeHandler {
 public:
  virtual ~CGameNoticeHandler() = default;

  // true when the code is one of the game's (handled, or its body dropped); false for any other
  // code, which goes to the framework's dispatcher.
  bool HandleGameNotice(DWORD code, const BYTE* body, size_t length);

  void OnReady(const BYTE* body, size_t length);             // 201160, also the own ready block
  void OnGameStart(const BYTE* body, size_t length);         // 211040
  void OnGameResult(const BYTE* body, size_t length);        // 211080
  void OnSeatScores(const BYTE* body, size_t length);        // 211090
  // 211300 and 211400 are virtual, as the framework's handlers are: the game's handler may
  // take them over, and the dispatch reaches its members.
  virtual void OnWaitForPlayers();                           // 211300
  virtual void OnAdvertUrl(const BYTE* body, size_t length); // 211400
  void OnSeeCardsAsk(const BYTE* body, size_t length);       // 221050
  void OnSeeCardsAllow(const BYTE* body, size_t length);     // 221160
  void OnBankerAuction(const BYTE* body, size_t length);     // 221165
  void OnAuctionFinished(const BYTE* body, size_t length);   // 221168
  void OnThrowCards(const BYTE* body, size_t length);        // 221170
  void OnShowSeatCards(const BYTE* body, size_t length);     // 221175
  void OnShowHand(const BYTE* body, size_t length);          // 221200
  void OnPassCards(const BYTE* body, size_t length);         // 223100
  void OnAskExit(const BYTE* body, size_t length);           // 400006
  void OnAnswerExit(const BYTE* body, size_t length);        // 400007
  void OnJiaoPai(const BYTE* body, size_t length);           // 401000
  void OnShowCardsLL(const BYTE* body, size_t length);       // 401001
  void OnJiangLi(const BYTE* body, size_t length);           // 401002
  void OnDealOk();                                           // 401003
  // The start record that follows a random-table assignment: the score board's rows anew,
  // then as a round's start.
  void OnAssignedGameInfo(const BYTE* record, size_t length);

 protected:
  // Null where the frame has no such pane (or no frame exists).
  virtual GameNoticeTable* NoticeTable() = 0;
  virtual GameNoticeChat* NoticeChat() = 0;
  virtual GameNoticeScoreBoard* NoticeScoreBoard() = 0;
  virtual GameNoticePlayers* NoticePlayers() = 0;
  virtual GameNoticeApp& NoticeApp() = 0;

 private:
  // The table view, or null with a log line (every game code that names it needs it).
  GameNoticeTable* RequireTable(DWORD code);
  void ChatLine(const std::string& line);
  void ReloadScoreBoardPage();
  static void Drop(DWORD code, size_t length, const char* why);
  // A body used with a detail left out (why null: nothing left out).
  static void NoteLeftOut(DWORD code, const char* why);
};
