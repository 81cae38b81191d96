#include "standins/server/round_table.h"

#include "base/little_endian.h"
#include "rules/card_codes.h"
#include "rules/game_utils.h"
#include "rules/test_seams.h"

#include <algorithm>
#include <cstring>

namespace {
// Codes of the game's requests and notifications.
enum : DWORD {
  kReady = 201160,
  kGameStart = 211040,
  kGameResult = 211080,
  kSeatScores = 211090,
  kSeeCardsAsk = 221050,
  kSeeCardsAllow = 221052,
  kSeeCardsAllowed = 221160,
  kBankerAuction = 221165,
  kAuctionFinished = 221168,
  kThrowCards = 221080,
  kCardsThrown = 221170,
  kShowHand = 221200,
  kPassCards = 223000,
  kCardsPassed = 223100,
  kJiaoPai = 401000,
  kJiaoPaiLL = 401001,
  kDealOk = 401003,
  kCorrected = 221100,
};
constexpr DWORD kStatusShowLL = 0x4000;
constexpr int kHand = kRecordHandSlots;
constexpr int kBotUserBase = 90000;

std::vector<BYTE> Record(const void* record, size_t size) {
  const BYTE* p = static_cast<const BYTE*>(record);
  return std::vector<BYTE>(p, p + size);
}

void Put(std::vector<BYTE>& body, size_t offset, int value) {
  StoreLe32(body.data() + offset, static_cast<DWORD>(value));
}
int Get(const BYTE* body, size_t offset) { return static_cast<int>(LoadLe32(body + offset)); }

HandlerReply Reply(DWORD code, std::vector<BYTE> data = {}) { return HandlerReply{code, std::move(data)}; }

const char* TurnReason(int reply) {
  switch (reply) {
    case TURN_NOT_PLAYING: return "not-playing";
    case TURN_NOT_YOUR_TURN: return "not-your-turn";
    case TURN_BAD_CARDS: return "bad-cards";
    case TURN_NOT_HELD: return "not-held";
    case TURN_INVALID_PLAY: return "invalid-play";
    case TURN_MUST_LEAD: return "must-lead";
    case TURN_NOT_BIDDING: return "not-bidding";
    default: return "refused";
  }
}

// A play request from its body (104 bytes and 4 a card): false when the count and the length
// do not agree.
bool ReadPlayRequest(const BYTE* body, size_t length, bool withCards, PlayRequest& out) {
  const size_t head = withCards ? 104 : 96;
  if (length < head) return false;
  std::memset(&out, 0, sizeof out);
  std::memcpy(&out, body, std::min<size_t>(head, offsetof(PlayRequest, cards)));
  FillMinusOne(out.cards, kPlaySlots);
  if (!withCards) {
    out.count = 0;
    out.cardType = 0;
    out.chosenType = -1;
    return true;
  }
  if (out.count < 0 || out.count > kHand || length < head + 4 * static_cast<size_t>(out.count)) return false;
  for (int i = 0; i < out.count; ++i) out.cards[i] = Get(body, head + 4 * static_cast<size_t>(i));
  return true;
}
}  // namespace

CRoundTable::CRoundTable(int tableNo, const GameScenario& scenario, CServerOutbox& outbox)
    : m_tableNo(tableNo), m_scenario(scenario), m_outbox(outbox) {
  // The engine's seats hold stand-ins for whoever plays them: plays are checked by chair.
  for (int c = 0; c < 4; ++c) {
    m_sim.SeatPlayer(c, static_cast<DWORD>(kBotUserBase + c));
    m_seats[c].bot = scenario.bots[static_cast<size_t>(c)];
  }
  std::memset(&m_botRequest, 0, sizeof m_botRequest);
}

void CRoundTable::Log(const std::string& what) const {
  m_outbox.Log("game table=" + std::to_string(m_tableNo) + " " + what);
}

int CRoundTable::ChairOf(int clientId) const {
  for (int c = 0; c < 4; ++c)
    if (clientId != 0 && m_seats[c].clientId == clientId) return c;
  return -1;
}

const CRoundTable::Watcher* CRoundTable::WatcherOf(int clientId) const {
  for (const Watcher& w : m_watchers)
    if (w.clientId == clientId) return &w;
  return nullptr;
}

bool CRoundTable::HasClient(int clientId) const { return ChairOf(clientId) >= 0 || WatcherOf(clientId); }

void CRoundTable::NotifyPlayers(DWORD code, const std::vector<BYTE>& data, int exceptClient) {
  for (const Seat& seat : m_seats)
    if (seat.clientId != 0 && seat.clientId != exceptClient) m_outbox.Notify(seat.clientId, code, data);
}

void CRoundTable::NotifyAll(DWORD code, const std::vector<BYTE>& data, int exceptClient) {
  NotifyPlayers(code, data, exceptClient);
  for (const Watcher& w : m_watchers)
    if (w.clientId != exceptClient) m_outbox.Notify(w.clientId, code, data);
}

void CRoundTable::PatchClocks(int& bidSeconds, int& turnSeconds, int& showSeconds) const {
  bidSeconds = m_scenario.bidSeconds;
  turnSeconds = m_scenario.turnSeconds;
  showSeconds = m_scenario.questionSeconds;
}

bool CRoundTable::SeatClient(int chair, int clientId, int userId) {
  if (chair < 0 || chair > 3 || clientId == 0) return false;
  Seat& seat = m_seats[chair];
  if (seat.clientId != 0 || seat.bot) return false;
  seat = Seat();
  seat.clientId = clientId;
  seat.userId = userId;
  Log("seat chair=" + std::to_string(chair) + " client=" + std::to_string(clientId));
  MaybeStart(Clock::now());
  return true;
}

bool CRoundTable::AddWatcher(int clientId, int userId, int chair) {
  if (chair < 0 || chair > 3 || clientId == 0 || HasClient(clientId)) return false;
  m_watchers.push_back({clientId, userId, chair, false});
  return true;
}

void CRoundTable::RemoveClient(int clientId) {
  std::erase_if(m_watchers, [&](const Watcher& w) { return w.clientId == clientId; });
  const int chair = ChairOf(clientId);
  if (chair < 0) return;
  Seat& seat = m_seats[chair];
  if (RoundRunning()) {
    // The round goes on: the server's bot takes the chair over until the round is settled.
    seat.clientId = 0;
    seat.bot = true;
    seat.dealt = true;
    Log("takeover chair=" + std::to_string(chair));
    const bool inTurn = m_phase == kQuestion ? m_sim.Rules().Banker() == chair : m_sim.Rules().GetActiveSeat() == chair;
    if ((m_phase == kDealing && AllDealt()) || (m_phase != kDealing && inTurn)) m_due = Clock::now();
  } else {
    seat = Seat();
    seat.bot = m_scenario.bots[static_cast<size_t>(chair)];
  }
}

TableInfo CRoundTable::TableRecordFor(int clientId) {
  TableInfo info;
  const Watcher* watcher = WatcherOf(clientId);
  const int chair = watcher ? watcher->chair : std::max(ChairOf(clientId), 0);
  m_sim.Rules().FillTableInfo(&info, sizeof info, chair, watcher != nullptr);
  PatchClocks(info.bidSeconds, info.turnSeconds, info.showSeconds);
  return info;
}

// ---- the round ----

void CRoundTable::MaybeStart(Clock::time_point now) {
  if (m_phase != kWaiting) return;
  for (const Seat& seat : m_seats) {
    if (!seat.bot && seat.clientId == 0) return;  // an empty chair
    // An auto-start room starts its first round without ready; the next ones follow the
    // clients' own ready after each result.
    if (!seat.bot && !seat.ready && !(m_scenario.autoStart && m_roundsPlayed == 0)) return;
  }
  StartRound(now);
}

void CRoundTable::StartRound(Clock::time_point now) {
  const DWORD round = static_cast<DWORD>(m_roundsPlayed);
  // A seed makes table t's round r the same deal on every run (the engine's clock is fixed then).
  SetRulesSeedOffset(m_scenario.seeded ? m_scenario.seed * 7919u + static_cast<DWORD>(m_tableNo) * 1009u + round
                                       : static_cast<DWORD>(now.time_since_epoch().count()) ^ (round << 8));
  int outSeat = -1;
  const int started = m_sim.StartRound(&outSeat);
  if (started != 1) {
    Log("start-refused code=" + std::to_string(started));
    m_phase = kDone;
    return;
  }
  for (Seat& seat : m_seats) {
    seat.ready = false;
    seat.dealt = seat.clientId == 0;
    seat.correctionsLeft = m_scenario.correctLeads;
  }
  std::memset(&m_botRequest, 0, sizeof m_botRequest);
  m_phase = kDealing;
  Log("start round=" + std::to_string(m_roundsPlayed + 1));
  if (!m_scenario.dropStart) {
    for (int c = 0; c < 4; ++c) {
      if (m_seats[c].clientId == 0) continue;
      StartGameInfo start = m_sim.StartInfo(c);
      PatchClocks(start.bidSeconds, start.turnSeconds, start.showSeconds);
      m_outbox.Notify(m_seats[c].clientId, kGameStart, Record(&start, sizeof start));
    }
    for (const Watcher& w : m_watchers) {
      StartGameInfo start;
      m_sim.Rules().FillStartInfo(&start, sizeof start, w.chair, TRUE);
      PatchClocks(start.bidSeconds, start.turnSeconds, start.showSeconds);
      m_outbox.Notify(w.clientId, kGameStart, Record(&start, sizeof start));
    }
  }
  // The clients deal with their animation and tell when they are done; a client that never
  // tells holds the table up only for a turn's time.
  m_turnStarted = now;
  m_due = now + std::chrono::seconds(m_scenario.turnSeconds + m_scenario.graceSeconds);
  if (AllDealt()) m_due = now;
}

bool CRoundTable::AllDealt() const {
  for (const Seat& seat : m_seats)
    if (!seat.dealt) return false;
  return true;
}

void CRoundTable::OnDealOk(int clientId) {
  const int chair = ChairOf(clientId);
  if (chair < 0 || m_phase != kDealing) return;
  m_seats[chair].dealt = true;
  if (AllDealt()) m_due = Clock::now();
}

void CRoundTable::BeginBidding(Clock::time_point now) {
  if (m_sim.RoundOver()) {  // a thrown hand ends the round at once
    FinishRound(now);
    return;
  }
  m_sim.BeginBidding();
  m_phase = kBidding;
  std::vector<BYTE> body(193, 0);
  Put(body, 184, TS_PLAYING | TS_BIDDING);
  body[188] = static_cast<BYTE>(m_sim.Rules().GetActiveSeat());
  for (int c = 0; c < 4; ++c) body[189 + c] = m_sim.Rules().Chair(c).team;
  NotifyAll(kJiaoPai, body);
  StartClock(now, m_scenario.bidSeconds);
}

bool CRoundTable::ApplyBid(int chair, bool pass, int points, int exceptClient) {
  const CGameRules& rules = m_sim.Rules();
  // A bid must top the highest so far (the bid dialog asks the same), so the bidding ends.
  if (!pass) {
    for (int i = 0; i < rules.BidCount(); ++i)
      if (!rules.Bid(i).pass && rules.Bid(i).value >= points) return false;
  }
  const int verdict = m_sim.SubmitBid(chair, pass, points);
  if (verdict != TURN_ACCEPTED) {
    Log("bid-refused chair=" + std::to_string(chair) + " reason=" + TurnReason(verdict));
    return false;
  }
  std::vector<BYTE> row(16, 0);
  Put(row, 0, m_seats[chair].clientId ? m_seats[chair].userId : kBotUserBase + chair);
  Put(row, 4, chair);
  Put(row, 8, pass ? 1 : 0);
  Put(row, 12, pass ? 0 : points);
  NotifyAll(kBankerAuction, row, exceptClient);
  return true;
}

void CRoundTable::AfterAuction(Clock::time_point now) {
  std::vector<BYTE> body(12, 0);
  Put(body, 0, m_sim.Rules().Banker());
  Put(body, 4, m_sim.Rules().WinningBid());
  Put(body, 8, 0);  // no bottom cards in this game
  NotifyAll(kAuctionFinished, body);
  if (!m_scenario.showQuestion) {
    BeginPlay(now);
    return;
  }
  m_phase = kQuestion;
  std::vector<BYTE> ask(193, 0);
  Put(ask, 184, kStatusShowLL);
  ask[188] = static_cast<BYTE>(m_sim.Rules().Banker());
  for (int c = 0; c < 4; ++c) ask[189 + c] = m_sim.Rules().Chair(c).team;
  NotifyAll(kJiaoPai, ask);
  StartClock(now, m_scenario.questionSeconds);
}

void CRoundTable::AnswerQuestion(bool show, Clock::time_point now) {
  if (m_phase != kQuestion) return;
  const int banker = m_sim.Rules().Banker();
  Log("question chair=" + std::to_string(banker) + " show=" + std::to_string(show ? 1 : 0));
  if (show) {
    std::vector<BYTE> body(197, 0);
    int cards[kHand];
    FillMinusOne(cards, kHand);
    m_sim.Rules().GetSeatCards(banker, cards, kHand);
    for (int i = 0; i < kHand; ++i) Put(body, 16 + 4 * static_cast<size_t>(i), cards[i]);
    body[184] = static_cast<BYTE>(banker);
    Put(body, 188, TS_WAITING_PLAY);
    for (int c = 0; c < 4; ++c) body[193 + c] = m_sim.Rules().Chair(c).team;
    NotifyAll(kJiaoPaiLL, body);
  }
  BeginPlay(now);
}

void CRoundTable::BeginPlay(Clock::time_point now) {
  m_phase = kPlaying;
  NotifyAll(kDealOk, {});  // the clients' status becomes 0x101: the banker's clock starts
  StartClock(now, m_scenario.turnSeconds);
}

void CRoundTable::StartClock(Clock::time_point now, int seconds) {
  m_turnStarted = now;
  m_turnSeconds = seconds;
  const int active = m_sim.Rules().GetActiveSeat();
  const int chair = m_phase == kQuestion ? m_sim.Rules().Banker() : active;
  if (chair >= 0 && chair < 4 && m_seats[chair].bot) {
    m_due = now + std::chrono::milliseconds(m_scenario.botDelayMs);
  } else {
    m_due = now + std::chrono::seconds(seconds + m_scenario.graceSeconds);
  }
}

void CRoundTable::FinishRound(Clock::time_point now) {
  CGameRules& rules = m_sim.Rules();
  const int bidMultiplier = rules.GetBidMultiplier(), singleMultiplier = rules.SingleMultiplier();
  std::string failure;
  const bool conserved = m_sim.CheckInvariants(failure);
  TableResult result;
  m_sim.FinishRound(&result);
  if (conserved && !ScoresAsTheRulesGive(result, bidMultiplier, singleMultiplier))
    failure = "scores are not the figures of the result kind";
  ++m_roundsPlayed;
  if (!failure.empty()) {
    ++m_failedChecks;
    Log("check-failed round=" + std::to_string(m_roundsPlayed) + " " + failure);
  }
  Log("result round=" + std::to_string(m_roundsPlayed) + " kind=" + std::to_string(result.kind) +
      " scores=" + std::to_string(result.scoreChange[0]) + "," + std::to_string(result.scoreChange[1]) + "," +
      std::to_string(result.scoreChange[2]) + "," + std::to_string(result.scoreChange[3]));
  if (m_scenario.autoStart) result.flags = 1;  // the clients start the next round by themselves
  NotifyAll(kGameResult, Record(&result, sizeof result));
  // Chairs that their bot played for a player who left are free again.
  for (int c = 0; c < 4; ++c) {
    if (m_seats[c].clientId == 0 && m_seats[c].bot && !m_scenario.bots[static_cast<size_t>(c)]) m_seats[c] = Seat();
    m_seats[c].ready = false;
  }
  m_due = Clock::time_point::max();
  m_phase = m_scenario.rounds > 0 && m_roundsPlayed >= m_scenario.rounds ? kDone : kWaiting;
  if (m_phase == kWaiting) MaybeStart(now);
}

// ---- requests ----

std::optional<HandlerReply> CRoundTable::OnReady(int clientId, const BYTE* body, size_t length) {
  const int chair = ChairOf(clientId);
  if (chair < 0 || length < 16 || RoundRunning()) return std::nullopt;
  m_seats[chair].ready = true;
  std::vector<BYTE> block(body, body + std::min<size_t>(length, 32));
  block.resize(32, 0);
  Put(block, 0, m_seats[chair].userId);
  Put(block, 12, chair);
  NotifyAll(kReady, block, clientId);
  MaybeStart(Clock::now());
  return std::nullopt;
}

std::optional<HandlerReply> CRoundTable::OnBid(int clientId, const BYTE* body, size_t length) {
  const int chair = ChairOf(clientId);
  if (chair < 0 || length < 24 || Get(body, 12) != chair || Get(body, 0) != m_seats[chair].userId) {
    Log("forged code=221070 client=" + std::to_string(clientId));
    return Reply(kReplyRefused);
  }
  if (m_phase != kBidding || !ApplyBid(chair, Get(body, 16) != 0, Get(body, 20), clientId)) return Reply(kReplyRefused);
  const auto now = Clock::now();
  if (m_sim.Rules().Status() & TS_BIDDING) StartClock(now, m_scenario.bidSeconds);
  else AfterAuction(now);
  return Reply(kReplyAccepted);
}

std::optional<HandlerReply> CRoundTable::OnTurn(int clientId, DWORD code, const BYTE* body, size_t length) {
  const bool play = code == kThrowCards;
  const int chair = ChairOf(clientId);
  PlayRequest request;
  const bool parsed = ReadPlayRequest(body, length, play, request);
  const bool onBehalf = parsed && request.onBehalf == 1;
  const auto refuse = [&](const char* why) -> std::optional<HandlerReply> {
    Log("refused code=" + std::to_string(code) + " client=" + std::to_string(clientId) + " reason=" + why);
    if (onBehalf) return std::nullopt;  // sent without waiting
    return Reply(kReplyRefused);
  };
  if (chair < 0 || !parsed) return refuse("forged");
  const auto now = Clock::now();
  if (!onBehalf) {
    if (request.chair != chair || static_cast<int>(request.userId) != m_seats[chair].userId) return refuse("forged");
  } else {
    // For the chair before the sender's own in the order of play, once that chair's clock ran
    // out, and without cards.
    const int actedFor = request.chair;
    if (request.ownChair != chair || static_cast<int>(request.ownUserId) != m_seats[chair].userId ||
        actedFor != (chair + 1) % 4 || request.count != 0)
      return refuse("forged");
    if (m_phase != kPlaying || m_sim.Rules().GetActiveSeat() != actedFor) return refuse("not-your-turn");
    if (now < m_turnStarted + std::chrono::seconds(m_turnSeconds) - std::chrono::milliseconds(500))
      return refuse("clock-running");
    Log("on-behalf code=" + std::to_string(code) + " chair=" + std::to_string(actedFor));
  }
  if (m_phase != kPlaying) return refuse("not-playing");
  CGameRules& rules = m_sim.Rules();
  if (play && !onBehalf && rules.IsLeading() && rules.GetActiveSeat() == chair &&
      (request.count == 0 || m_seats[chair].correctionsLeft > 0)) {
    // A lead without cards, or (a fault switch) any lead: the play the server takes instead.
    PlayRequest corrected = request;
    if (request.count == 0) {
      rules.BuildAutoPlay(&corrected);
    } else {
      --m_seats[chair].correctionsLeft;
      FillMinusOne(corrected.cards + 1, kPlaySlots - 1);
      corrected.count = 1;
    }
    std::vector<BYTE> data(20 + 4 * static_cast<size_t>(corrected.count), 0);
    Put(data, 16, corrected.count);
    for (int i = 0; i < corrected.count; ++i) Put(data, 20 + 4 * static_cast<size_t>(i), corrected.cards[i]);
    Log("corrected chair=" + std::to_string(chair));
    return Reply(kCorrected, std::move(data));
  }
  const TurnResult t = ApplyTurn(request, !play, onBehalf ? 0 : clientId, now);
  if (t.reply != TURN_ACCEPTED && t.reply != TURN_CORRECTED) return refuse(TurnReason(t.reply));
  if (onBehalf) return std::nullopt;
  std::vector<BYTE> data(8, 0);
  Put(data, 0, t.nextChair);
  Put(data, 4, t.leads);
  return Reply(kReplyAccepted, std::move(data));
}

TurnResult CRoundTable::ApplyTurn(const PlayRequest& request, bool pass, int exceptClient, Clock::time_point now) {
  CGameRules& rules = m_sim.Rules();
  const int chair = request.chair;
  const bool led = rules.IsLeading();
  // A play without cards that leads is played as the chair's first card (a stalled chair).
  TurnResult t = pass ? m_sim.SubmitPass(chair) : m_sim.SubmitPlay(request);
  if (t.reply != TURN_ACCEPTED && t.reply != TURN_CORRECTED) return t;
  int count = 0;
  for (int c : t.cards) count += c >= 0 && count < kHand;
  if (t.nextChair < 0) {  // the play ended the round: nobody's turn, the next in order shown
    t.nextChair = rules.SeatBefore(chair);
    t.leads = 1;
  }
  if (count > 0) {
    std::vector<BYTE> body(84 + 4 * static_cast<size_t>(count), 0);
    Put(body, 4, chair);
    Put(body, 8, t.nextChair);
    Put(body, 12, t.leads);
    Put(body, 20, rules.CountSeatCards(chair));
    Put(body, 56, request.count > 0 ? request.cardType : 1);
    Put(body, 60, led ? 1 : 0);
    Put(body, 64, request.chosenType > 0 ? request.chosenType : -1);
    Put(body, 80, count);
    for (int i = 0, k = 0; i < kPlaySlots && k < count; ++i)
      if (t.cards[i] >= 0) Put(body, 84 + 4 * static_cast<size_t>(k++), t.cards[i]);
    NotifyAll(kCardsThrown, body, exceptClient);
  } else {
    std::vector<BYTE> body(16, 0);
    Put(body, 4, chair);
    Put(body, 8, t.nextChair);
    Put(body, 12, t.leads);
    NotifyAll(kCardsPassed, body, exceptClient);
  }
  if (t.leads) {  // a trick is over: the points each chair has captured
    std::vector<BYTE> points(20, 0);
    for (int c = 0; c < 4; ++c) Put(points, 4 + 4 * static_cast<size_t>(c), rules.PointsWon(c));
    NotifyAll(kSeatScores, points);
  }
  if (m_sim.RoundOver()) FinishRound(now);
  else StartClock(now, m_scenario.turnSeconds);
  return t;
}

void CRoundTable::OnShowAnswer(int clientId, DWORD code, const BYTE* body, size_t length) {
  const int chair = ChairOf(clientId);
  if (chair < 0 || length < 184) return;
  const bool show = Get(body, 180) != 0;
  Log("show-answer code=" + std::to_string(code) + " chair=" + std::to_string(chair) + " show=" +
      std::to_string(show ? 1 : 0));
  if (code == kJiaoPaiLL && m_phase == kQuestion && chair == m_sim.Rules().Banker()) AnswerQuestion(show, Clock::now());
}

void CRoundTable::OnSeeCardsAsk(int clientId) {
  const Watcher* w = WatcherOf(clientId);
  if (!w || m_seats[w->chair].clientId == 0) return;
  std::vector<BYTE> body(32, 0);
  Put(body, 0, w->userId);
  m_outbox.Notify(m_seats[w->chair].clientId, kSeeCardsAsk, body);
}

void CRoundTable::OnSeeCardsAllow(int clientId, const BYTE* body, size_t length) {
  const int chair = ChairOf(clientId);
  if (chair < 0 || length < 24) return;
  const int watcherId = Get(body, 16);
  const bool allow = Get(body, 20) != 0;
  std::vector<BYTE> block(body, body + 24);
  block.resize(40, 0);
  Put(block, 0, m_seats[chair].userId);
  Put(block, 20, allow ? 1 : 0);
  NotifyAll(kSeeCardsAllowed, block, clientId);
  for (Watcher& w : m_watchers) {
    if (w.userId != watcherId || w.chair != chair) continue;
    w.seesCards = allow;
    if (!allow || !RoundRunning()) continue;
    int cards[kHand];
    FillMinusOne(cards, kHand);
    const int n = m_sim.Rules().GetSeatCards(chair, cards, kHand);
    std::vector<BYTE> hand(12 + 4 * static_cast<size_t>(n), 0);
    Put(hand, 4, chair);
    Put(hand, 8, n);
    for (int i = 0; i < n; ++i) Put(hand, 12 + 4 * static_cast<size_t>(i), cards[i]);
    m_outbox.Notify(w.clientId, kShowHand, hand);
  }
}

void CRoundTable::OnExitMessage(int clientId, DWORD code, const BYTE* body, size_t length) {
  const int chair = ChairOf(clientId);
  const size_t size = code == 400006 ? 80 : 24;
  if (chair < 0 || length < (code == 400006 ? 16u : 21u)) return;
  std::vector<BYTE> block(body, body + std::min(length, size));
  block.resize(size, 0);
  Put(block, 0, m_seats[chair].userId);  // the sender is who the server knows him as
  if (code == 400006) block[size - 1] = 0;  // the reason ends inside its 64 bytes
  NotifyPlayers(static_cast<DWORD>(code), block, clientId);
}

// ---- clocks ----

void CRoundTable::Tick(Clock::time_point now) {
  // A few steps at once: a table of bots would otherwise take one turn of the loop a move.
  for (int steps = 0; steps < 64 && m_due <= now; ++steps) {
    m_due = Clock::time_point::max();
    switch (m_phase) {
      case kDealing: BeginBidding(now); break;
      case kQuestion: AnswerQuestion(false, now); break;
      case kBidding:
      case kPlaying: ActForChair(now); break;
      default: break;
    }
  }
}

void CRoundTable::ActForChair(Clock::time_point now) {
  CGameRules& rules = m_sim.Rules();
  const int chair = rules.GetActiveSeat();
  if (chair < 0 || chair > 3) return;
  const bool bot = m_seats[chair].bot;
  if (!bot) Log("timeout chair=" + std::to_string(chair));
  if (m_phase == kBidding) {
    const int bid = bot ? m_sim.BotBid(chair) : -1;
    if (!ApplyBid(chair, bid < 0, bid < 0 ? 0 : bid, 0)) ApplyBid(chair, true, 0, 0);
    if (rules.Status() & TS_BIDDING) StartClock(now, m_scenario.bidSeconds);
    else AfterAuction(now);
    return;
  }
  PlayRequest& request = m_botRequest;
  if (bot) {
    m_sim.BotMove(chair, request);
  } else {  // the server plays for a stalled client as its clock would: a lead of one card, else a pass
    std::memset(&request, 0, sizeof request);
    request.chair = chair;
    request.chosenType = -1;
    FillMinusOne(request.cards, kPlaySlots);
  }
  request.userId = static_cast<DWORD>(m_seats[chair].userId);
  const bool lead = rules.IsLeading();
  TurnResult t = ApplyTurn(request, request.count == 0 && !lead, 0, now);
  if (t.reply != TURN_ACCEPTED && t.reply != TURN_CORRECTED) {
    // The engine disagreed with the bot: a pass, or the first card for a lead.
    request.count = 0;
    FillMinusOne(request.cards, kPlaySlots);
    ApplyTurn(request, !lead, 0, now);
  }
}
