// A player of the game over the wire for the stand-in server's tests and benchmark: one
// non-blocking protocol connection (the portable core) with a simple bot behind it. It decodes
// every notification with the client's own decoders and builds every request with the client's
// own body builders, so a round that goes round between four of these and the server has gone
// through both ends of the game's protocol.
#pragma once

#include "base/system_settings.h"
#include "game/model/game_notices.h"
#include "game/model/game_requests.h"
#include "netlib/core/net_message.h"
#include "netlib/core/piece_assembly.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CBotClient {
 public:
  using Clock = std::chrono::steady_clock;
  struct Options {
    int userId = 0;
    int tableNo = 0;
    int chair = 0;
    bool watcher = false;
    int stallTurns = 0;         // the first turns of a round it lets its clock run out
    int coverAfterMs = 200;     // after the covered chair's clock ran out: the play on its behalf
    int turnSeconds = 30;       // the clock the server runs (the table record's +36)
    int rounds = 0;             // ready again after each result until this many (0: never)
    bool sendDealOk = true;
    bool askToSee = false;      // a watcher asks the watched player to see his cards
    bool manual = false;        // bids, but never plays, passes or answers a reply: a test does
  };

  CBotClient(const SystemSettings& settings, const Options& options);
  ~CBotClient();
  CBotClient(const CBotClient&) = delete;
  CBotClient& operator=(const CBotClient&) = delete;

  bool Connect(int port);
  void Close();
  int Fd() const { return m_fd; }
  bool Connected() const { return m_fd >= 0; }
  // Sends EnterGame for the own chair (or a watcher's place).
  void Enter();
  void SendReady();
  // Reads what arrived and answers it; false when the connection is gone.
  bool Pump();
  // Clock-driven actions: the play on behalf of the chair before us once its clock ran out.
  void Tick(Clock::time_point now);

  // What the bot saw.
  int results = 0;               // 211080
  int starts = 0;                // 211040
  int refusals = 0;              // replies other than 10 / 221100 to its own requests
  int badNotices = 0;            // bodies a decoder refused
  int corrections = 0;           // 221100 received
  int onBehalfSent = 0;
  int throwsSeen = 0, passesSeen = 0, seeCardsAsks = 0, shownHands = 0, exitAsks = 0;
  DWORD enterReply = 0;
  bool enteredWithTable = false;
  std::map<DWORD, int> noticeCounts;
  std::vector<DWORD> latencies;  // microseconds from a waiting request to its reply
  TableResult lastResult = {};
  std::string lastBadNotice;

  const Options& GetOptions() const { return m_options; }
  int CardsHeld() const { return static_cast<int>(m_hand.size()); }
  int Turn() const { return m_turn; }  // the chair in turn as the bot follows it, -1 none
  bool Bidding() const { return m_bidding; }
  // Sends a request as it is (a forged or out-of-turn one for a test); its request id.
  DWORD SendRaw(DWORD code, const std::vector<BYTE>& body, bool needReply);
  DWORD LastReplyCode(DWORD requestCode) const;
  RequestIdentity Identity() const;

 private:
  struct Pending {
    DWORD code;
    Clock::time_point sent;
    int resultsBefore;       // a refusal after the round ended is a late move, no disagreement
    std::vector<int> cards;  // a play's
  };
  void OnMessage(const PieceHeader& header, const NetMessage& message);
  void OnReply(const Pending& request, DWORD code, const BYTE* data, size_t length);
  void OnNotice(DWORD code, const BYTE* data, size_t length);
  void Bid();
  void Move();
  void Play(const std::vector<int>& cards, int type);
  void Pass();
  void TurnMovesTo(int chair, int leads);
  std::vector<int> ChooseCards(int& type) const;

  const SystemSettings& m_settings;
  Options m_options;
  int m_fd = -1;
  DWORD m_requestId = 0;
  DWORD m_sequence = 0;
  std::vector<BYTE> m_in;
  CRequestAssembly m_assembly;
  std::map<DWORD, Pending> m_pending;
  std::map<DWORD, DWORD> m_lastReplies;

  // The table as the bot follows it.
  std::vector<int> m_hand;
  std::vector<int> m_lastPlay;  // empty: a new trick
  int m_turn = -1;
  Clock::time_point m_turnSince{};
  bool m_covered = false;
  bool m_bidding = false;
  bool m_passed[4] = {};
  int m_highestBid = -1;
  int m_bids = 0, m_passes = 0;
  bool m_moveDue = false;
  int m_stalled = 0;  // turns let run out this round  // our turn: moved once the messages that came with it are read
  int m_banker = -1;
  int m_resends = 0;
  bool m_waiting = false;  // a play or pass of ours is out
  unsigned m_random;
};

// Runs the bots' connections until done() or the time is up; false on time-out.
bool RunBots(const std::vector<CBotClient*>& bots, const std::function<bool()>& done, int timeoutMs);
