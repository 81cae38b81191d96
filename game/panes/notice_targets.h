// What the game's notification handler asks of the table view, the panes and the application.
// The handler decodes and checks every body first; these calls get the decoded records. The
// frame's real panes implement them (main_frame's adapters); tests give fakes.
#pragma once

#include "framework/records/user_records.h"
#include "game/model/game_notices.h"
#include "game/panes/game_settings_block.h"
#include "rules/round_records.h"
#include "rules/table_sizes.h"

#include <string>

class CTableState;

// The table view, the frame's left pane.
class GameNoticeTable {
 public:
  virtual void OnSeatReady(int chair) = 0;                       // 201160
  virtual void OnRoundStart() = 0;                               // 211040, the state has the record
  virtual void OnRoundOver(const TableResult& result) = 0;       // 211080
  virtual void OnSeatScores(const SeatScoresNotice& scores) = 0; // 211090
  virtual void ShowWaitBanner() = 0;                             // 211300: banner on, ready marks off, repainted
  virtual void OnSeeCardsWithdrawn() = 0;                        // 221160 refusing the user, a watcher
  virtual void RecordBid(const BankerAuctionNotice& bid) = 0;    // 221165: the bid dialog opened when needed
  virtual void OnAuctionFinished() = 0;                          // 221168, the state has the banker
  virtual void OnCardsThrown(const ThrowCardsNotice& play) = 0;  // 221170
  virtual void OnShowSeatCards(const ThrowCardsNotice& shown) = 0;  // 221175
  virtual void OnShowHand(const ShowHandNotice& hand) = 0;       // 221200
  virtual void OnPass(const PassCardsNotice& pass) = 0;          // 223100

  // The show questions and the end of the deal act on the view's parts directly.
  virtual void ResetStatusPhase() = 0;        // the status clock's phase := 0
  virtual void StartStatusPoll(UINT milliseconds) = 0;  // kStatusPollTimer
  virtual void StopStatusPoll() = 0;
  virtual void KillStatusCountdown() = 0;     // kStatusCountdownTimer
  virtual void StartMingPaiCountdown() = 0;   // kMingPaiCountdownTimer, every second
  virtual void SetTeams(const BYTE teams[kTableChairs]) = 0;
  virtual void SetWaitPicture(bool shown) = 0;
  // The seat painter's clock at the chair's seat with these seconds, painted.
  virtual void StartStatusClock(int chair, int seconds) = 0;
  // The chair's shown cards (41 slots, -1 empty, -2 hidden) into its hand from firstSlot, sorted
  // when asked, and the hand repainted.
  virtual void PlaceShownCards(int chair, const int cards[kHandSlots], int firstSlot, bool sort) = 0;
  virtual void RepaintPanel() = 0;
  virtual void RepaintPlates() = 0;
  virtual void PaintPlatesNow() = 0;  // straight onto the window, as the rewards arrive

 protected:
  ~GameNoticeTable() = default;
};

// The game's chat pane; absent when the frame had to show the empty pane instead.
class GameNoticeChat {
 public:
  virtual void AppendLine(const std::string& line) = 0;

 protected:
  ~GameNoticeChat() = default;
};

class GameNoticeScoreBoard {
 public:
  virtual void AddRoundScore(const TableResult& result) = 0;
  virtual void ReloadPage() = 0;                       // the web page reloaded completely
  virtual void PostAdvertUrl(const char* address) = 0; // the page's new address
  virtual void AddPlayer(const UserRecord& record) = 0;
  virtual void RemovePlayer(const UserRecord& record) = 0;
  virtual void ResetPlayers() = 0;                     // rows of the eight seat records

 protected:
  ~GameNoticeScoreBoard() = default;
};

class GameNoticePlayers {
 public:
  virtual void ApplyGameResult(const TableResult& result) = 0;
  virtual void ShowSeeCardsRequest(int watcherId) = 0;
  // reason: the field's text, up to its 64 bytes, NUL-terminated.
  virtual void ShowExitRequest(int requesterId, const char reason[kExitReasonBytes]) = 0;

 protected:
  ~GameNoticePlayers() = default;
};

class GameNoticeApp {
 public:
  virtual CTableState& TableState() = 0;
  virtual const GameSettings& Settings() const = 0;
  virtual bool UserWatches() const = 0;
  virtual int OwnUserId() const = 0;
  virtual int OwnChair() const = 0;  // for a watcher the chair watched
  virtual std::string UserName(int userId) const = 0;
  virtual std::string UserDisplayName(int userId) const = 0;
  virtual bool IsUnwelcomeUser(int userId) const = 0;
  // A line to whatever chat view the frame has.
  virtual void AppendChat(const std::string& line) = 0;
  // The application's 256-byte advert address.
  virtual void SetAdvertUrl(const char* address) = 0;
  virtual bool HasAdvertUrl() const = 0;
  virtual void PlayTableSound(UINT id, UINT flags) = 0;
  virtual void Pause(DWORD milliseconds) = 0;

 protected:
  ~GameNoticeApp() = default;
};
