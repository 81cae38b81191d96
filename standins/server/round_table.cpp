/*
 * Runs the rounds of one table through dealing, bidding, an optional question to the banker, play
 * and the result. Client requests come in through the On... handlers and the passing of time
 * through Tick. Both end in the same ApplyBid and ApplyTurn, which submit the move to the rules
 * engine and tell the table about it. m_phase decides which requests count, and m_due is the
 * single deadline at which Tick acts next. A step that waits for something timed must therefore
 * set m_phase first and then a new m_due, which StartClock does for bids, the question and turns.
 */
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
constexpr int kBotUserBase = 90000;

std::vector<BYTE> Record(const void* record, size_t size) {
  const BYTE* p = static_cast<const BYTE*>(record);
  return std::vector<BYTE>(p, p + size);
}

// There is no bounds check, so the caller must size the body to hold offset + 4 bytes. The value
// is stored little-endian, whatever the host's byte order.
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
  // The copy stops where the card array begins, even if the head is longer. The cards are read one
  // by one below, after the count has been checked.
  std::memcpy(&out, body, std::min<size_t>(head, offsetof(PlayRequest, cards)));
  FillMinusOne(out.cards, kPlaySlots);
  if (!withCards) {
    // A pass has no cards, so these fields are set here whatever the copied bytes held.
    out.count = 0;
    out.cardType = 0;
    out.chosenType = -1;
    return true;
  }
  // The negative count must be refused first, since the cast to size_t would turn it into a huge
  // number. Three cards need 104 + 12 = 116 bytes; a longer body is accepted and its tail ignored.
  if (out.count < 0 || out.count > kHandSlots || length < head + 4 * static_cast<size_t>(out.count)) return false;
  for (int i = 0; i < out.count; ++i) out.cards[i] = Get(body, head + 4 * static_cast<size_t>(i));
  return true;
}
}  // namespace

// Fills the free bot chairs when the table is set up. The generator for the bots' delays is seeded
// from the scenario and the table number, so seed 2 at table 3 gives 2 * 31 + 3 + 1 = 66 and the
// same sequence of delays on every run.
CRoundTable::CRoundTable(CServerTable& table, const GameScenario& scenario, CServerOutbox& outbox)
    : m_table(table),
      m_scenario(scenario),
      m_outbox(outbox),
      m_sim(table.Round()),
      m_thinking(scenario.seed * 31u + static_cast<unsigned>(table.TableNo()) + 1u) {
  for (int c = 0; c < kTableChairs; ++c) {
    if (!IsBotChair(c) || m_table.Seat(c)->info.userId != 0) continue;
    UserInfo bot{};
    // Ten ids are set aside for each table, so bots of different tables don't collide: table 3,
    // chair 2 gives 90000 + 30 + 2 = 90032.
    bot.userId = kBotUserBase + 10 * table.TableNo() + c;
    std::snprintf(bot.name, sizeof bot.name, "bot%d", c);
    // A bot sits with client id 0, which is why the notifications skip it and ChairOf never
    // matches it.
    m_table.SeatPlayer(0, bot, c);
  }
  std::memset(&m_botRequest, 0, sizeof m_botRequest);
}

void CRoundTable::Log(const std::string& what) const {
  m_outbox.Log("game table=" + std::to_string(m_table.TableNo()) + " " + what);
}

int CRoundTable::ClientAt(int chair) const { return m_table.Seat(chair)->clientId; }
int CRoundTable::UserAt(int chair) const { return m_table.Seat(chair)->info.userId; }

int CRoundTable::ChairOf(int clientId) const {
  // Bots and players who are away share client id 0, so an id of 0 must not match a chair.
  for (int c = 0; c < kTableChairs; ++c)
    if (clientId != 0 && ClientAt(c) == clientId) return c;
  return -1;
}

const CServerTable::Watcher* CRoundTable::WatcherOf(int clientId) const {
  for (const CServerTable::Watcher& w : m_table.Watchers())
    if (w.clientId == clientId && clientId != 0) return &w;
  return nullptr;
}

// An exceptClient of 0 leaves nobody out, because chairs without a client are skipped anyway.
// Callers pass 0 when the acting client must hear of the move too.
void CRoundTable::NotifyPlayers(DWORD code, const std::vector<BYTE>& data, int exceptClient) {
  for (int c = 0; c < kTableChairs; ++c)
    if (ClientAt(c) != 0 && ClientAt(c) != exceptClient) m_outbox.Notify(ClientAt(c), code, data);
}

void CRoundTable::NotifyAll(DWORD code, const std::vector<BYTE>& data, int exceptClient) {
  NotifyPlayers(code, data, exceptClient);
  for (const CServerTable::Watcher& w : m_table.Watchers())
    if (w.clientId != 0 && w.clientId != exceptClient) m_outbox.Notify(w.clientId, code, data);
}

void CRoundTable::PatchClocks(int& bidSeconds, int& turnSeconds, int& showSeconds) const {
  bidSeconds = m_scenario.bidSeconds;
  turnSeconds = m_scenario.turnSeconds;
  showSeconds = m_scenario.questionSeconds;
}

void CRoundTable::PatchClocks(TableInfo& info) const { PatchClocks(info.bidSeconds, info.turnSeconds, info.showSeconds); }

void CRoundTable::OnSeatsChanged() {
  // A player who came back takes his chair over from the bot.
  for (int c = 0; c < kTableChairs; ++c)
    if (m_chairs[c].takenOver && ClientAt(c) != 0) m_chairs[c].takenOver = false;
  MaybeStart(Clock::now());
}

void CRoundTable::OnClientGone(int chair) {
  if (chair < 0 || chair > 3 || !RoundRunning() || IsBotChair(chair)) return;
  // The round goes on: the server's bot plays the chair until the round is settled.
  m_chairs[chair].takenOver = true;
  // The missing client can't report the end of its deal any more, and AllDealt would otherwise
  // hold the table until the deadline.
  m_chairs[chair].dealt = true;
  Log("takeover chair=" + std::to_string(chair));
  // During the question the banker is the one being waited for, not the engine's active seat.
  const bool inTurn = m_phase == kQuestion ? m_sim.Rules().Banker() == chair : m_sim.Rules().GetActiveSeat() == chair;
  // If the table was waiting for this chair, the next Tick acts at once instead of letting the
  // absent player's clock run out.
  if ((m_phase == kDealing && AllDealt()) || (m_phase != kDealing && inTurn)) m_due = Clock::now();
}

// ---- the round ----

void CRoundTable::ReleaseNextRound() {
  // Releases are counted, so one given before the table is ready for it isn't lost. Each held
  // round uses one up in StartRound.
  ++m_releasedRounds;
  MaybeStart(Clock::now());
}

void CRoundTable::MaybeStart(Clock::time_point now) {
  // May be called after any event that could complete the conditions, since it does nothing until
  // all of them hold. The pause is the only one that sets a deadline; the others wait for a
  // further call.
  if (m_phase != kWaiting) return;
  if (now < m_nextStartAt) {
    m_due = m_nextStartAt;
    return;
  }
  // The first round is never held. The flag keeps repeated calls from logging the same held round
  // again.
  if (m_scenario.holdRounds && m_roundsPlayed > 0 && m_releasedRounds == 0) {
    if (!m_holdLogged) Log("held round=" + std::to_string(m_roundsPlayed + 1));
    m_holdLogged = true;
    return;
  }
  for (int c = 0; c < kTableChairs; ++c) {
    if (IsBotChair(c)) continue;
    if (ClientAt(c) == 0) return;  // an empty chair, or a player who is away
    // An auto-start room starts its first round without ready; the next ones follow the
    // clients' own ready after each result.
    if (!m_table.Seat(c)->ready && !(m_scenario.autoStart && m_roundsPlayed == 0)) return;
  }
  StartRound(now);
}

void CRoundTable::StartRound(Clock::time_point now) {
  // The round number counts from 0 here, so the first round at table 2 with seed 1 gets 7919 +
  // 2018 + 0 = 9937. The offset must be set before the engine deals.
  const DWORD round = static_cast<DWORD>(m_roundsPlayed);
  // A seed makes table t's round r the same deal on every run (the engine's clock is fixed then).
  SetRulesSeedOffset(m_scenario.seeded ? m_scenario.seed * 7919u + static_cast<DWORD>(m_table.TableNo()) * 1009u + round
                                       : static_cast<DWORD>(now.time_since_epoch().count()) ^ (round << 8));
  int outSeat = -1;
  const int started = m_sim.StartRound(&outSeat);
  if (started != 1) {
    Log("start-refused code=" + std::to_string(started));
    // In kDone neither MaybeStart nor Tick does anything further, so a refused start isn't tried
    // over and over.
    m_phase = kDone;
    return;
  }
  for (int c = 0; c < kTableChairs; ++c) {
    m_table.Seat(c)->ready = false;
    m_chairs[c] = ChairState();
    // Nobody will report the end of the deal for a chair without a client, so it counts as dealt
    // from the start. The reset in the line before must come first, as it clears this mark.
    m_chairs[c].dealt = ClientAt(c) == 0;
    m_chairs[c].correctionsLeft = m_scenario.correctLeads;
  }
  m_seeingWatchers.clear();
  std::memset(&m_botRequest, 0, sizeof m_botRequest);
  m_holdsLeft = m_scenario.holdNextBot;
  // The release is used up only here, after the engine has started, so a refused start doesn't
  // cost one.
  if (m_scenario.holdRounds && m_roundsPlayed > 0) --m_releasedRounds;
  m_holdLogged = false;
  m_phase = kDealing;
  Log("start round=" + std::to_string(m_roundsPlayed + 1));
  // With dropStart the round runs as usual on the server, but no client is told that it started.
  if (!m_scenario.dropStart) {
    for (int c = 0; c < kTableChairs; ++c) {
      if (ClientAt(c) == 0) continue;
      StartGameInfo start = m_sim.StartInfo(c);
      PatchClocks(start.bidSeconds, start.turnSeconds, start.showSeconds);
      m_outbox.Notify(ClientAt(c), kGameStart, Record(&start, sizeof start));
    }
    for (const CServerTable::Watcher& w : m_table.Watchers()) {
      if (w.clientId == 0) continue;
      StartGameInfo start;
      // A watcher gets the start record of the chair he watches, filled with the engine's watcher
      // flag set. The clocks are then replaced by the scenario's, as they are for players.
      m_sim.Rules().FillStartInfo(&start, sizeof start, w.chair, TRUE);
      PatchClocks(start.bidSeconds, start.turnSeconds, start.showSeconds);
      m_outbox.Notify(w.clientId, kGameStart, Record(&start, sizeof start));
    }
  }
  // The clients deal with their animation and tell when they are done; a client that never
  // tells holds the table up only for a turn's time.
  m_turnStarted = now;
  m_due = now + std::chrono::seconds(m_scenario.turnSeconds + m_scenario.graceSeconds);
  // With no client seated, every chair is already marked, and the bidding can start on the next
  // Tick.
  if (AllDealt()) m_due = now;
}

bool CRoundTable::AllDealt() const {
  for (const ChairState& chair : m_chairs)
    if (!chair.dealt) return false;
  return true;
}

void CRoundTable::OnDealOk(int clientId) {
  const int chair = ChairOf(clientId);
  if (chair < 0 || m_phase != kDealing) return;
  m_chairs[chair].dealt = true;
  // The bidding isn't started from here. The deadline is brought forward and Tick moves the table
  // on, so there is one way out of the dealing phase.
  if (AllDealt()) m_due = Clock::now();
}

void CRoundTable::BeginBidding(Clock::time_point now) {
  if (m_sim.RoundOver()) {  // a thrown hand ends the round at once
    FinishRound(now);
    return;
  }
  m_sim.BeginBidding();
  m_phase = kBidding;
  // The status is at 184, the chair in turn is the byte at 188, and the four teams are the bytes
  // 189 to 192, which makes 193 bytes.
  std::vector<BYTE> body(193, 0);
  Put(body, 184, TS_PLAYING | TS_BIDDING);
  body[188] = static_cast<BYTE>(m_sim.Rules().GetActiveSeat());
  for (int c = 0; c < kTableChairs; ++c) body[189 + c] = m_sim.Rules().Chair(c).team;
  NotifyAll(kJiaoPai, body);
  StartClock(now, m_scenario.bidSeconds);
}

// Returns false both for a bid that is too low and for one the engine refuses, and nobody at the
// table is notified then. The caller chooses what follows: OnBid refuses the request, ActForChair
// passes instead.
bool CRoundTable::ApplyBid(int chair, bool pass, int points, int exceptClient) {
  const CGameRules& rules = m_sim.Rules();
  if (pass && m_scenario.clientBanker && !BotPlays(chair)) {
    // The fault switch: the client's first pass becomes the lowest open bid, and the client
    // hears of its own bid too.
    bool bidBefore = false;
    // Starting at -1 makes the forced bid 0 when nobody has bid yet. After bids of 0 and 2 it is
    // 3.
    int highest = -1;
    for (int i = 0; i < rules.BidCount(); ++i) {
      if (rules.Bid(i).pass) continue;
      highest = std::max(highest, rules.Bid(i).value);
      bidBefore = bidBefore || rules.Bid(i).seat == chair;
    }
    if (!bidBefore) {
      pass = false;
      points = highest + 1;
      // The client asked to pass and would otherwise not learn that a bid was entered for it.
      exceptClient = 0;
      Log("forced-bid chair=" + std::to_string(chair) + " points=" + std::to_string(points));
    }
  }
  // A bid must top the highest so far (the bid dialog asks the same), so the bidding ends.
  if (!pass) {
    for (int i = 0; i < rules.BidCount(); ++i)
      if (!rules.Bid(i).pass && rules.Bid(i).value >= points) return false;
  }
  // The engine checks the bid as well, and only an accepted one is announced.
  const int verdict = m_sim.SubmitBid(chair, pass, points);
  if (verdict != TURN_ACCEPTED) {
    Log("bid-refused chair=" + std::to_string(chair) + " reason=" + TurnReason(verdict));
    return false;
  }
  std::vector<BYTE> row(16, 0);
  Put(row, 0, UserAt(chair));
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
  // Without the question, play begins straight after the auction notice.
  if (!m_scenario.showQuestion) {
    BeginPlay(now);
    return;
  }
  m_phase = kQuestion;
  std::vector<BYTE> ask(193, 0);
  // The same code and layout as the notice that opens the bidding. The status tells the clients
  // that this is the question, and byte 188 names the banker who has to answer.
  Put(ask, 184, kStatusShowLL);
  ask[188] = static_cast<BYTE>(m_sim.Rules().Banker());
  for (int c = 0; c < kTableChairs; ++c) ask[189 + c] = m_sim.Rules().Chair(c).team;
  NotifyAll(kJiaoPai, ask);
  StartClock(now, m_scenario.questionSeconds);
}

void CRoundTable::AnswerQuestion(bool show, Clock::time_point now) {
  // Both the banker's answer and the timeout in Tick lead here. The test makes sure that only the
  // first of them starts the play.
  if (m_phase != kQuestion) return;
  const int banker = m_sim.Rules().Banker();
  Log("question chair=" + std::to_string(banker) + " show=" + std::to_string(show ? 1 : 0));
  if (show) {
    std::vector<BYTE> body(197, 0);
    int cards[kHandSlots];
    // Filling with -1 first leaves the unused places marked as empty when the hand is shorter than
    // the array. All of the slots are sent.
    FillMinusOne(cards, kHandSlots);
    m_sim.Rules().GetSeatCards(banker, cards, kHandSlots);
    for (int i = 0; i < kHandSlots; ++i) Put(body, 16 + 4 * static_cast<size_t>(i), cards[i]);
    body[184] = static_cast<BYTE>(banker);
    Put(body, 188, TS_WAITING_PLAY);
    for (int c = 0; c < kTableChairs; ++c) body[193 + c] = m_sim.Rules().Chair(c).team;
    NotifyAll(kJiaoPaiLL, body);
  }
  BeginPlay(now);
}

void CRoundTable::BeginPlay(Clock::time_point now) {
  m_phase = kPlaying;
  NotifyAll(kDealOk, {});  // the clients' status becomes 0x101: the banker's clock starts
  StartClock(now, m_scenario.turnSeconds);
}

// The phase must be set before this call, because it decides whose clock is started: the banker's
// in the question, the active seat's otherwise.
void CRoundTable::StartClock(Clock::time_point now, int seconds) {
  m_turnStarted = now;
  m_turnSeconds = seconds;
  const int active = m_sim.Rules().GetActiveSeat();
  const int chair = m_phase == kQuestion ? m_sim.Rules().Banker() : active;
  // Play runs towards lower chair numbers, so this is the chair that moves after the current one:
  // 1 for chair 2, and 3 for chair 0. Its client is the one OnTurn allows to act on behalf of a
  // chair whose clock ran out.
  const int before = (chair + 3) % kTableChairs;
  const bool held = m_phase == kPlaying && chair >= 0 && chair < kTableChairs && BotPlays(chair) && m_holdsLeft > 0 &&
                    ClientAt(before) != 0 && !BotPlays(before);
  // A held bot stays silent for the whole turn, which gives that client its chance. If the client
  // does nothing, the bot moves once the grace time is over as well.
  if (held) {
    --m_holdsLeft;
    Log("held chair=" + std::to_string(chair));
    m_due = now + std::chrono::seconds(seconds + m_scenario.graceSeconds);
  } else if (chair >= 0 && chair < kTableChairs && BotPlays(chair)) {
    m_due = now + BotThinking();
  } else {
    m_due = now + std::chrono::seconds(seconds + m_scenario.graceSeconds);
  }
}

std::chrono::milliseconds CRoundTable::BotThinking() {
  // A delay of 500 ms with a spread of 700 gives -200 to 1200, and the negative part becomes 0.
  const int spread = m_scenario.botDelaySpreadMs;
  int ms = m_scenario.botDelayMs;
  if (spread > 0) ms += std::uniform_int_distribution<int>(-spread, spread)(m_thinking);
  return std::chrono::milliseconds(std::max(0, ms));
}

void CRoundTable::FinishRound(Clock::time_point now) {
  CGameRules& rules = m_sim.Rules();
  // Read before m_sim.FinishRound, so that the score check below doesn't depend on what settling
  // does to the engine. The invariants are checked before it for the same reason.
  const int bidMultiplier = rules.GetBidMultiplier(), singleMultiplier = rules.SingleMultiplier();
  std::string failure;
  const bool conserved = m_sim.CheckInvariants(failure);
  TableResult result;
  CPlayerStandings* standings = m_table.Standings();
  // The engine must have the titles before it works out the result.
  if (standings) m_sim.SetTitles(standings->Titles());
  m_sim.FinishRound(&result);
  // The standings are settled and the seats updated before the clients receive the result.
  if (standings) SettleStandings(*standings, result);
  if (conserved && !ScoresAsTheRulesGive(result, bidMultiplier, singleMultiplier))
    failure = "scores are not the figures of the result kind";
  // Counted before the logs and the limit below, so the first finished round is logged as 1.
  ++m_roundsPlayed;
  if (!failure.empty()) {
    ++m_failedChecks;
    Log("check-failed round=" + std::to_string(m_roundsPlayed) + " " + failure);
  }
  const auto four = [](const int* v) {
    return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," + std::to_string(v[3]);
  };
  Log("result round=" + std::to_string(m_roundsPlayed) + " kind=" + std::to_string(result.kind) +
      " scores=" + four(result.scoreChange) + " banker=" + std::to_string(result.banker) +
      " points=" + four(result.pointsWon));
  if (m_scenario.autoStart) result.flags = 1;  // the clients start the next round by themselves
  // Sent while every chair still has its user. The chairs of players who left are freed only
  // afterwards.
  NotifyAll(kGameResult, Record(&result, sizeof result));
  // The chairs of players who went and did not come back are free again.
  for (int c = 0; c < kTableChairs; ++c) {
    if (m_chairs[c].takenOver && ClientAt(c) == 0) {
      Log("gone chair=" + std::to_string(c));
      m_table.Remove(UserAt(c));
    }
    m_chairs[c].takenOver = false;
    m_table.Seat(c)->ready = false;
  }
  // No deadline is left over from the play. If the table goes on, MaybeStart sets m_due to the end
  // of the pause, so m_nextStartAt and m_phase must both be set before it is called.
  m_due = Clock::time_point::max();
  m_nextStartAt = now + std::chrono::milliseconds(m_scenario.roundPauseMs);
  // A round limit of 0 means no limit.
  m_phase = m_scenario.rounds > 0 && m_roundsPlayed >= m_scenario.rounds ? kDone : kWaiting;
  if (m_phase == kWaiting) MaybeStart(now);
}

void CRoundTable::SettleStandings(CPlayerStandings& standings, const TableResult& result) {
  for (int c = 0; c < kTableChairs; ++c) {
    CServerTable::Member* seat = m_table.Seat(c);
    if (!seat || seat->info.userId == 0) continue;
    // The new totals are the figures before the round plus the change, so 1000 with a change of
    // -40 is stored as 960. Bots are settled like players, since they have user ids.
    standings.Settle(seat->info.userId, result.scoreBefore[c] + result.scoreChange[c],
                     result.depositBefore[c] + result.depositChange[c], result.levelAfter[c], result.scoreChange[c]);
    // The seat keeps its own copy of the user's record, which has to be refreshed or it would
    // still show the figures from before the round.
    if (const std::optional<UserStanding> now = standings.Of(seat->info.userId)) ApplyStanding(*now, seat->info);
  }
  // Written once, after all the chairs are settled. A failure is logged and the game goes on.
  if (!standings.Write()) Log("standings-unwritten");
}

// ---- requests ----

void CRoundTable::OnReady(int clientId) {
  // The table has marked the chair ready; the others see it.
  const int chair = ChairOf(clientId);
  // A ready mark during a round isn't passed on.
  if (chair < 0 || RoundRunning()) return;
  std::vector<BYTE> block(32, 0);
  Put(block, 0, UserAt(chair));
  Put(block, 4, m_table.RoomId());
  Put(block, 8, m_table.TableNo());
  Put(block, 12, chair);
  NotifyAll(kReady, block, clientId);
  MaybeStart(Clock::now());
}

std::optional<HandlerReply> CRoundTable::OnBid(int clientId, const BYTE* body, size_t length) {
  const int chair = ChairOf(clientId);
  // The length is tested before any field is read. The chair and user id in the body must be those
  // the server has for this connection, so a client can bid only for itself.
  if (chair < 0 || length < 24 || Get(body, 12) != chair || Get(body, 0) != UserAt(chair)) {
    Log("forged code=221070 client=" + std::to_string(clientId));
    return Reply(kReplyRefused);
  }
  // The sender is left out of the notice because the reply tells it that the bid was taken.
  if (m_phase != kBidding || !ApplyBid(chair, Get(body, 16) != 0, Get(body, 20), clientId)) return Reply(kReplyRefused);
  const auto now = Clock::now();
  // The engine drops the bidding status when the auction is over. Until then, the next bidder's
  // clock starts.
  if (m_sim.Rules().Status() & TS_BIDDING) StartClock(now, m_scenario.bidSeconds);
  else AfterAuction(now);
  return Reply(kReplyAccepted);
}

// Handles both a play and a pass, told apart by the code. A request made on another chair's behalf
// gets no reply, whether it is accepted or refused, and one for the sender's own chair gets one.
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
    if (request.chair != chair || static_cast<int>(request.userId) != UserAt(chair)) return refuse("forged");
  } else {
    // For the chair before the sender's own in the order of play, once that chair's clock ran
    // out, and without cards.
    const int actedFor = request.chair;
    // The sender may act only for the chair just before it in turn: chair 2 for chair 3, and chair
    // 3 for chair 0.
    if (request.ownChair != chair || static_cast<int>(request.ownUserId) != UserAt(chair) ||
        actedFor != (chair + 1) % kTableChairs || request.count != 0)
      return refuse("forged");
    if (m_phase != kPlaying || m_sim.Rules().GetActiveSeat() != actedFor) return refuse("not-your-turn");
    // Half a second is allowed for the client's clock running ahead, so with a 20 second turn the
    // request is taken from 19.5 seconds on.
    if (now < m_turnStarted + std::chrono::seconds(m_turnSeconds) - std::chrono::milliseconds(500))
      return refuse("clock-running");
    Log("on-behalf code=" + std::to_string(code) + " chair=" + std::to_string(actedFor));
  }
  if (m_phase != kPlaying) return refuse("not-playing");
  CGameRules& rules = m_sim.Rules();
  // No turn is submitted in this branch. The client is told which cards count instead, while the
  // turn stays with its chair and the clock runs on.
  if (play && !onBehalf && rules.IsLeading() && rules.GetActiveSeat() == chair &&
      (request.count == 0 || m_chairs[chair].correctionsLeft > 0)) {
    // A lead without cards, or (a fault switch) any lead: the play the server takes instead.
    PlayRequest corrected = request;
    if (request.count == 0) {
      rules.BuildAutoPlay(&corrected);
    } else {
      // Counting down lets a lead through once the scenario's corrections for the round are used
      // up. Only the first card of the lead is kept.
      --m_chairs[chair].correctionsLeft;
      FillMinusOne(corrected.cards + 1, kPlaySlots - 1);
      corrected.count = 1;
    }
    // The count is at 16 and the cards follow from 20, so three cards make 32 bytes.
    std::vector<BYTE> data(20 + 4 * static_cast<size_t>(corrected.count), 0);
    Put(data, 16, corrected.count);
    for (int i = 0; i < corrected.count; ++i) Put(data, 20 + 4 * static_cast<size_t>(i), corrected.cards[i]);
    Log("corrected chair=" + std::to_string(chair));
    return Reply(kCorrected, std::move(data));
  }
  // A client that acted on behalf of another chair gets no reply, so 0 is passed and it hears of
  // the move through the notice like everyone else.
  const TurnResult t = ApplyTurn(request, !play, onBehalf ? 0 : clientId, now);
  if (t.reply != TURN_ACCEPTED && t.reply != TURN_CORRECTED) return refuse(TurnReason(t.reply));
  if (onBehalf) return std::nullopt;
  std::vector<BYTE> data(8, 0);
  Put(data, 0, t.nextChair);
  Put(data, 4, t.leads);
  return Reply(kReplyAccepted, std::move(data));
}

// The common way for moves of clients, bots and stalled chairs. A refused move returns before
// anything is sent or any clock is changed, so the caller can try another one.
TurnResult CRoundTable::ApplyTurn(const PlayRequest& request, bool pass, int exceptClient, Clock::time_point now) {
  CGameRules& rules = m_sim.Rules();
  const int chair = request.chair;
  // Read before the move is submitted, since the move itself changes who leads.
  const bool led = rules.IsLeading();
  // A play without cards that leads is played as the chair's first card (a stalled chair).
  TurnResult t = pass ? m_sim.SubmitPass(chair) : m_sim.SubmitPlay(request);
  if (t.reply != TURN_ACCEPTED && t.reply != TURN_CORRECTED) return t;
  int count = 0;
  // The cards the engine reports are counted, not those requested, because the engine may have put
  // a card in place of an empty lead.
  for (int c : t.cards) count += c >= 0 && count < kHandSlots;
  if (t.nextChair < 0) {  // the play ended the round: nobody's turn, the next in order shown
    t.nextChair = rules.SeatBefore(chair);
    t.leads = 1;
  }
  // The engine's cards decide which notice goes out: an empty lead that was corrected is announced
  // as a play.
  if (count > 0) {
    std::vector<BYTE> body(84 + 4 * static_cast<size_t>(count), 0);
    Put(body, 4, chair);
    Put(body, 8, t.nextChair);
    Put(body, 12, t.leads);
    // Taken after the move, so this is the number of cards the chair still holds.
    Put(body, 20, rules.CountSeatCards(chair));
    Put(body, 56, request.count > 0 ? request.cardType : 1);
    Put(body, 60, led ? 1 : 0);
    Put(body, 64, request.chosenType > 0 ? request.chosenType : -1);
    Put(body, 80, count);
    // Empty slots are skipped and the cards are packed together: 5, -1, 9 is sent as 5 at offset
    // 84 and 9 at 88.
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
    for (int c = 0; c < kTableChairs; ++c) Put(points, 4 + 4 * static_cast<size_t>(c), rules.PointsWon(c));
    NotifyAll(kSeatScores, points);
  }
  // The move and the points have gone out by now, so the clients see the last cards before the
  // result.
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
  // Other answers are only logged. Just the banker's answer to the open question moves the table
  // on.
  if (code == kJiaoPaiLL && m_phase == kQuestion && chair == m_sim.Rules().Banker()) AnswerQuestion(show, Clock::now());
}

void CRoundTable::OnSeeCardsAsk(int clientId) {
  const CServerTable::Watcher* w = WatcherOf(clientId);
  // The request goes to the client in the watched chair, so with a bot or an absent player there
  // it is dropped.
  if (!w || ClientAt(w->chair) == 0) return;
  std::vector<BYTE> body(32, 0);
  Put(body, 0, w->info.userId);
  m_outbox.Notify(ClientAt(w->chair), kSeeCardsAsk, body);
}

void CRoundTable::OnSeeCardsAllow(int clientId, const BYTE* body, size_t length) {
  const int chair = ChairOf(clientId);
  if (chair < 0 || length < 24) return;
  const int watcherId = Get(body, 16);
  const bool allow = Get(body, 20) != 0;
  std::vector<BYTE> block(40, 0);
  std::copy(body, body + 24, block.begin());
  // The copied block has the sender's own claims in it. The user id and the flag are written over
  // with the server's values before it is passed on.
  Put(block, 0, UserAt(chair));
  Put(block, 20, allow ? 1 : 0);
  NotifyAll(kSeeCardsAllowed, block, clientId);
  // Erasing first keeps a watcher in the list at most once, however often he is allowed, and also
  // withdraws an earlier permission.
  std::erase(m_seeingWatchers, watcherId);
  if (allow) m_seeingWatchers.push_back(watcherId);
  for (const CServerTable::Watcher& w : m_table.Watchers()) {
    // The hand goes only to the named watcher, and only if he watches this very chair. A player
    // can't show his cards to someone watching another one.
    if (w.info.userId != watcherId || w.chair != chair || w.clientId == 0) continue;
    if (!allow || !RoundRunning()) continue;
    int cards[kHandSlots];
    FillMinusOne(cards, kHandSlots);
    const int n = m_sim.Rules().GetSeatCards(chair, cards, kHandSlots);
    // The header takes 12 bytes with the chair at 4 and the count at 8, so a hand of 10 cards
    // makes 52 bytes.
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
  std::vector<BYTE> block(size, 0);
  // A shorter message is padded with zeros and a longer one is cut to the size of its kind, 80 or
  // 24 bytes.
  std::copy(body, body + std::min(length, size), block.begin());
  Put(block, 0, UserAt(chair));  // the sender is who the server knows him as
  if (code == 400006) block[size - 1] = 0;  // the reason ends inside its 64 bytes
  NotifyPlayers(static_cast<DWORD>(code), block, clientId);
}

// ---- clocks ----

void CRoundTable::Tick(Clock::time_point now) {
  // A few steps at once: a table of bots would otherwise take one turn of the loop a move.
  for (int steps = 0; steps < 64 && m_due <= now; ++steps) {
    // The deadline is cleared before the step runs, so a step that sets no new one isn't repeated.
    // The table then sleeps until a request or a change of seats wakes it.
    m_due = Clock::time_point::max();
    switch (m_phase) {
      case kDealing: BeginBidding(now); break;
      // A banker who doesn't answer in time is taken not to show his hand.
      case kQuestion: AnswerQuestion(false, now); break;
      case kBidding:
      case kPlaying: ActForChair(now); break;
      case kWaiting: MaybeStart(now); break;
      default: break;
    }
  }
}

// Moves for the active chair when its deadline has passed: a bot because it has finished thinking,
// a client because it has stalled.
void CRoundTable::ActForChair(Clock::time_point now) {
  CGameRules& rules = m_sim.Rules();
  const int chair = rules.GetActiveSeat();
  if (chair < 0 || chair > 3) return;
  const bool bot = BotPlays(chair);
  if (!bot) Log("timeout chair=" + std::to_string(chair));
  if (m_phase == kBidding) {
    // A negative bid stands for a pass. That is what a stalled client gets, and also every bot
    // when the scenario wants the client to become banker.
    const int bid = bot && !m_scenario.clientBanker ? m_sim.BotBid(chair) : -1;
    // If the bid is refused, a pass is entered so that the auction doesn't stop at this chair.
    if (!ApplyBid(chair, bid < 0, bid < 0 ? 0 : bid, 0)) ApplyBid(chair, true, 0, 0);
    if (rules.Status() & TS_BIDDING) StartClock(now, m_scenario.bidSeconds);
    else AfterAuction(now);
    return;
  }
  // The request is a member and keeps its contents from one bot move to the next. StartRound
  // clears it for a new round.
  PlayRequest& request = m_botRequest;
  if (bot) {
    m_sim.BotMove(chair, request);
  } else {  // the server plays for a stalled client as its clock would: a lead of one card, else a pass
    std::memset(&request, 0, sizeof request);
    request.chair = chair;
    request.chosenType = -1;
    FillMinusOne(request.cards, kPlaySlots);
  }
  request.userId = static_cast<DWORD>(UserAt(chair));
  // Kept for the second attempt below as well. A refused move doesn't reach the next turn, so the
  // value still holds there.
  const bool lead = rules.IsLeading();
  // Having no cards means a pass, except on a lead, where the empty request is submitted as a play
  // and the engine picks the card.
  TurnResult t = ApplyTurn(request, request.count == 0 && !lead, 0, now);
  if (t.reply != TURN_ACCEPTED && t.reply != TURN_CORRECTED) {
    // The engine disagreed with the bot: a pass, or the first card for a lead.
    request.count = 0;
    FillMinusOne(request.cards, kPlaySlots);
    ApplyTurn(request, !lead, 0, now);
  }
}
