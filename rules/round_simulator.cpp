/*
 * Runs complete rounds of the card game on the rules engine, with moves coming from a caller or
 * from simple built-in bots. A round goes through StartRound, BeginBidding, SubmitBid until the
 * bidding closes, SubmitPlay or SubmitPass until the round is over, and then FinishRound; RunRound
 * performs that whole sequence with bots. The engine owns the real state, while this class keeps a
 * cached, sorted view of the hands that SubmitPlay must keep in step. The checks at the end
 * compare that cache, the card records and the scores with what the rules demand.
 */
#include "rules/round_simulator.h"

#include "rules/game_utils.h"
#include "rules/test_seams.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

void ClearRequest(PlayRequest& r, int chair) {
  std::memset(&r, 0, sizeof r);
  r.chair = chair;
  r.chosenType = -1;
  // Has to follow the memset: 0 is a valid card code, so zeroed slots would read as cards, whereas
  // -1 marks an empty slot.
  FillMinusOne(r.cards, kPlaySlots);
}

PlayRequest EmptyRequest(int chair) {
  PlayRequest r;
  ClearRequest(r, chair);
  return r;
}

// A refused turn carries no cards, and apart from the reply its fields keep their defaults.
TurnResult Refused(int reply) {
  TurnResult t;
  t.reply = reply;
  FillMinusOne(t.cards, kPlaySlots);
  return t;
}
}  // namespace

CRoundSimulator::CRoundSimulator(const TableEngineArgs& args) : m_rules(args) {}

BOOL CRoundSimulator::SeatPlayer(int chair, DWORD userId, int score, int deposit, DWORD flags) {
  auto user = std::make_unique<TableUser>();
  user->userId = userId;
  user->score = score;
  user->deposit = deposit;
  user->flags = flags;
  // Ownership moves to the engine here, so the user object must not be touched afterwards,
  // whatever the call returns.
  return m_rules.SeatPlayer(std::move(user), chair);
}

BOOL CRoundSimulator::AddWatcher(DWORD userId, int chair) {
  auto user = std::make_unique<TableUser>();
  user->userId = userId;
  return m_rules.AddLooker(std::move(user), chair);
}

// Returns 1 when the round started; another value is the engine's refusal, and the records and
// cached hands of the previous round then stay as they were. outSeat is written in both cases.
int CRoundSimulator::StartRound(int* outSeat) {
  int seat = -1;
  const int started = m_rules.StartGame(&seat, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, INT_MIN, INT_MAX, INT_MAX, INT_MAX);
  if (outSeat) *outSeat = seat;
  if (started != 1) return started;
  // Lets FinishRound settle again; without it the new round would count as already booked.
  m_settled = false;
  for (BotHand& hand : m_botHands) hand.valid = false;  // a new deal
  // Each chair gets the record as seen from its own seat; the watcher's record is made from chair
  // 0 with the watcher flag set. All are filled before CheckThrowHands runs.
  for (int c = 0; c < kTableChairs; ++c) m_rules.FillStartInfo(&m_startInfo[c], sizeof m_startInfo[c], c, FALSE);
  m_rules.FillStartInfo(&m_watcherStart, sizeof m_watcherStart, 0, TRUE);
  m_rules.CheckThrowHands();
  return 1;
}

void CRoundSimulator::BeginBidding() { m_rules.AddStatus(TS_BIDDING); }

int CRoundSimulator::SubmitBid(int chair, BOOL pass, int points) {
  // Bids are refused until BeginBidding has set the status, which is why it has to come between
  // StartRound and the first bid.
  if (!(m_rules.Status() & TS_BIDDING) || RoundOver()) return TURN_NOT_BIDDING;
  if (chair != m_rules.GetActiveSeat()) return TURN_NOT_YOUR_TURN;
  // Points matter only for a real bid, from 0 to 3. A pass with stray points is still accepted and
  // goes on as 0.
  if (!pass && (points < 0 || points > 3)) return TURN_INVALID_PLAY;
  BidRequest bid = {};
  bid.chair = chair;
  bid.pass = pass ? 1 : 0;
  bid.points = pass ? 0 : points;
  int done = 0;
  if (!m_rules.PlaceBid(bid, done)) return TURN_INVALID_PLAY;
  // PlaceBid reports through done that the bidding has closed; play then starts within the same
  // call, so the caller has no extra step to take.
  if (done) m_rules.StartPlay();
  return TURN_ACCEPTED;
}

// Checks a play in full before changing anything: first range, turn and possession, then the play
// itself through ValidatePlay. Only then is it applied and the turn moved on. An empty play that
// answers another is a pass and skips the applying part.
TurnResult CRoundSimulator::SubmitPlay(const PlayRequest& request) {
  CGameRules& r = m_rules;
  if (RoundOver()) return Refused(TURN_NOT_PLAYING);
  const int chair = request.chair;
  const bool leading = r.IsLeading();
  // The request as it stands, or the play built for it.
  PlayRequest corrected;
  const PlayRequest* chosen = &request;
  int reply = TURN_ACCEPTED;
  // Only the active seat's empty lead is filled in. Anyone else's empty request goes on to the
  // checks below and gets its refusal there.
  if (request.count <= 0 && leading && r.IsPlaying() && chair == r.GetActiveSeat()) {
    corrected = request;
    r.BuildAutoPlay(&corrected);  // a lead without cards (a timed-out player): his first card
    chosen = &corrected;
    reply = TURN_CORRECTED;
  }
  const PlayRequest& play = *chosen;
  // Comes before the cards are read, so that a wild count can't send the later checks past the
  // slots of the request.
  if (play.count < 0 || play.count > kHandSlots) return Refused(TURN_BAD_CARDS);
  switch (r.CheckPlayRequest(chair, play.cards, play.count)) {
    case PLAY_REQUEST_OK: break;
    case PLAY_REQUEST_NOT_PLAYING: return Refused(TURN_NOT_PLAYING);
    case PLAY_REQUEST_NOT_YOUR_TURN: return Refused(TURN_NOT_YOUR_TURN);
    case PLAY_REQUEST_NOT_HELD: return Refused(TURN_NOT_HELD);
    default: return Refused(TURN_BAD_CARDS);
  }
  if (play.count == 0 && leading) return Refused(TURN_MUST_LEAD);
  // A pass has type 0 whatever cardType the request carries, and that 0 is what skips the block
  // that applies a play.
  const int type = play.count == 0 ? 0 : play.cardType;
  TurnResult result;
  if (!r.ValidatePlay(chair, play.cards, play.count, type, result.cards)) return Refused(TURN_INVALID_PLAY);
  result.reply = reply;
  if (type != 0) {
    // The engine and the bots' cache have to lose the same cards. result.cards, as written by
    // ValidatePlay, is used from here on instead of the request's own list.
    if (r.PlayCards(chair, result.cards)) DropFromBotHand(chair, result.cards, play.count);
    r.AddTablePoints(chair, result.cards, 0);
    r.RecordLastPlay(chair, result.cards, type);
    r.SetWaitingThrow();
    r.SetLastPlayChair(chair);
    // Only the lead may announce a type. The count of 1 is tested after RecordLastPlay, and both
    // -1 and 0 mean that nothing was chosen.
    if (play.chosenType != -1 && play.chosenType != 0 && r.TrickPlays() == 1) r.SetRequiredType(chair, play.chosenType);
    // When the round has been judged the turn stays put, and this method neither picks a next
    // chair nor collects the trick.
    if (r.CheckSeatFinished(chair) != 0) return result;  // the round is judged
  }
  int roundOver = 0;
  result.nextChair = r.NextPlayer(roundOver);
  if (roundOver) {
    // Points go to the trick's winner before the reset clears the trick; the required type is
    // lifted last, so the next leader is free to choose.
    r.CollectTablePoints();
    r.ResetTrick();
    r.ClearMustBeat();
    r.SetRequiredType(-1, -1);
  }
  result.leads = roundOver;
  return result;
}

TurnResult CRoundSimulator::SubmitPass(int chair) {
  // A pass is no answer to an empty table: the leader must play (an empty play request, the
  // timed-out case, is played for him instead).
  if (!RoundOver() && (m_rules.Status() & TS_WAITING_PLAY) && m_rules.IsLeading() &&
      chair == m_rules.GetActiveSeat()) {
    return Refused(TURN_MUST_LEAD);
  }
  // A pass out of turn or after the round's end gets here too and receives its refusal from
  // SubmitPlay.
  return SubmitPlay(EmptyRequest(chair));
}

// Settles a finished round exactly once: it returns 0 while the round is running or when it was
// booked before. The caller's copy is taken before OnRoundEnd gets the record.
int CRoundSimulator::FinishRound(TableResult* out) {
  if (!RoundOver() || m_settled) return 0;
  std::memset(&m_result, 0, sizeof m_result);
  const int winner = m_rules.RoundWinner();
  m_rules.SettleRound(&m_result, winner, 0, FALSE, m_titles);
  if (out) *out = m_result;
  m_rules.OnRoundEnd(&m_result, winner);
  m_settled = true;
  return 1;
}

// ---- bots ----

int CRoundSimulator::BotBid(int chair) {
  (void)chair;
  int highest = -1;
  for (int i = 0; i < m_rules.BidCount(); ++i) {
    if (!m_rules.Bid(i).pass) highest = std::max(highest, m_rules.Bid(i).value);
  }
  // A bid of 3 can't be topped. Otherwise a bot passes one time in three or goes one higher: after
  // a 1 it bids 2, and with no bid yet the -1 turns into an opening 0.
  if (highest >= 3 || m_botRandom.Next() % 3 == 0) return -1;  // pass
  return highest + 1;
}

// Sorts a seat's cards into groups of equal rank, weakest group first, with an index from rank to
// group. It writes only to the given hand, so CheckInvariants can build a second view for
// comparison.
void CRoundSimulator::ReadBotHand(int chair, BotHand& hand) const {
  const CardTable& table = m_rules.CardRule().CurrentTable();
  int cards[kHandSlots];
  const int held = m_rules.GetSeatCards(chair, cards, kHandSlots);
  constexpr int kRanks = kBotRanks;
  BotGroup groups[kRanks];
  int groupOfRank[kRanks];
  std::fill(std::begin(groupOfRank), std::end(groupOfRank), -1);
  int groupCount = 0;
  for (int i = 0; i < held; ++i) {
    const CardEntry* e = LookupCardEntry(table, cards[i]);
    if (!e || e->rankValue < 0 || e->rankValue >= kRanks) continue;
    int& g = groupOfRank[e->rankValue];
    if (g < 0) {
      g = groupCount++;
      groups[g].rank = e->rankValue;
      groups[g].weight = e->weight;
      groups[g].count = 0;
    }
    if (groups[g].count < 12) groups[g].cards[groups[g].count++] = cards[i];
  }
  // Weakest first: every rank has a weight of its own.
  int order[kRanks];
  // Packs weight and group number into one int, so a plain sort orders by weight and the remainder
  // recovers the group. With 20 ranks, weight 5 and group 3 would give 103, and 103 % 20 is 3
  // again. This needs weights that aren't negative.
  for (int g = 0; g < groupCount; ++g) order[g] = groups[g].weight * kRanks + g;
  std::sort(order, order + groupCount);
  std::fill(std::begin(hand.groupOfRank), std::end(hand.groupOfRank), -1);
  for (int g = 0; g < groupCount; ++g) {
    hand.groups[g] = groups[order[g] % kRanks];
    hand.groupOfRank[hand.groups[g].rank] = g;
  }
  hand.groupCount = groupCount;
  hand.valid = true;
}

const CRoundSimulator::BotHand& CRoundSimulator::BotHandOf(int chair) {
  // The mask keeps the index within the four chairs. A hand is read from the engine only when it
  // is first needed after a deal or after a mismatch.
  BotHand& hand = m_botHands[chair & 3];
  if (!hand.valid) ReadBotHand(chair, hand);
  return hand;
}

void CRoundSimulator::DropFromBotHand(int chair, const int* cards, int count) {
  BotHand& hand = m_botHands[chair & 3];
  // A hand not read yet needs no update, as BotHandOf will fetch it from the engine after the
  // play.
  if (!hand.valid) return;
  const CardTable& table = m_rules.CardRule().CurrentTable();
  int left = count;  // the play was checked to hold that many: stop at the last
  ForEachFilledSlot(cards, kPlaySlots, [&](int, int code) {
    const CardEntry* e = LookupCardEntry(table, code);
    const int g = e && e->rankValue >= 0 && e->rankValue < kBotRanks ? hand.groupOfRank[e->rankValue] : -1;
    BotGroup* group = g >= 0 ? &hand.groups[g] : nullptr;
    int* end = group ? group->cards + group->count : nullptr;
    int* found = group ? std::find(group->cards, end, code) : nullptr;
    // Without a group both pointers are null and so equal, which lets one test cover an unknown
    // rank as well as a missing card.
    if (found == end) {
      hand.valid = false;  // not as the bots saw it: read the hand again
      return false;
    }
    // Closes the gap without changing the order of the other cards, because CheckInvariants
    // compares them slot by slot with a fresh reading.
    std::copy(found + 1, end, found);
    if (--group->count == 0) {
      // Must happen before the copy below overwrites this group. If group 2 of 0 to 4 runs empty,
      // groups 3 and 4 become 2 and 3, and their index entries are rewritten to match.
      hand.groupOfRank[group->rank] = -1;
      std::copy(hand.groups + g + 1, hand.groups + hand.groupCount, hand.groups + g);
      --hand.groupCount;
      for (int k = g; k < hand.groupCount; ++k) hand.groupOfRank[hand.groups[k].rank] = k;
    }
    return --left > 0;
  });
}

// Leaves the request with count 0 for a pass. Otherwise it holds cards of a single rank: some or
// all of one group when leading, or the weakest answer found that beats the last play.
void CRoundSimulator::BotMove(int chair, PlayRequest& request) {
  const CCardRule& rule = m_rules.CardRule();
  const CardTable& table = rule.CurrentTable();
  const BotHand& hand = BotHandOf(chair);
  const BotGroup* groups = hand.groups;
  const int groupCount = hand.groupCount;
  auto take = [&](const BotGroup& g, int k, CardType type) {
    std::copy(g.cards, g.cards + k, request.cards);
    request.count = k;
    request.cardType = type;
  };
  // The request was cleared when the round began; the bots write only these fields.
  request.chair = chair;
  request.chosenType = -1;
  request.cardType = 0;
  request.count = 0;
  FillMinusOne(request.cards, kPlaySlots);
  if (groupCount == 0) return;
  if (m_rules.IsLeading()) {
    // Lead the weakest group, now and then only one card of it.
    const BotGroup& g = groups[m_botRandom.Next() % std::min(groupCount, 3)];
    // One lead in four is a single card, the others a whole group. The group comes from the three
    // weakest, or fewer when the hand has fewer.
    const int k = m_botRandom.Next() % 4 == 0 ? 1 : g.count;
    take(g, k, rule.ClassifyPlay(k, g.cards, table, nullptr));
    return;
  }
  if (m_botRandom.Next() % 8 == 0) return;  // hold back now and then
  // The size of the last play, and its weight when it is of one rank: an answer of that size
  // must at least outweigh it.
  int lastCount = 0, sameRank = 0;
  const CardEntry* lastEntry = nullptr;
  bool first = true;
  ForEachFilledSlot(m_rules.LastPlayCards(), kHandSlots, [&](int, int code) {
    lastCount += code >= 0;
    const CardEntry* e = LookupCardEntry(table, code);
    if (first) lastEntry = e, first = false;
    sameRank += e && lastEntry && e->rankValue == lastEntry->rankValue;
    return true;
  });
  // With 7 7 7 all three cards match the first, so its weight is kept. With 7 7 8 only two of
  // three do, and -1 switches the weight filter off.
  const int lastWeight = lastEntry && sameRank == lastCount ? lastEntry->weight : -1;
  // The engine keeps the play on the table classified.
  const PlayRecord* lastPlay = nullptr;
  bool lastClassified = false;
  for (int pass = 0; pass < 2; ++pass) {
    for (int g = 0; g < groupCount; ++g) {
      const BotGroup& group = groups[g];
      // First answers of the same size, then bombs (a whole group of four or more).
      const int k = pass == 0 ? lastCount : group.count;
      if (group.count < k || (pass == 1 && k < 4)) continue;
      // Cheap rejection before the costly classification. From four cards on the weight alone
      // isn't trusted, and ComparePlayRecords decides.
      if (pass == 0 && lastWeight >= 0 && group.weight <= lastWeight && k < 4) continue;
      if (pass == 1 && k < lastCount) continue;
      if (!lastClassified) {
        lastClassified = true;
        // Fetched once, and only when a candidate has survived the filters, so hopeless hands skip
        // that work.
        lastPlay = m_rules.ClassifiedLastPlay();
        if (!lastPlay) return;  // nothing beats no play
      }
      PlayRecord answer;  // type and card string written when it is a play
      const CardType type = rule.ClassifyPlay(k, group.cards, table, &answer);
      if (type != kTypeInvalid && CCardRule::ComparePlayRecords(lastPlay, &answer) == 1) {
        take(group, k, type);
        return;
      }
    }
  }
}

// Stops at the first broken rule and names it in failure, which stays untouched when all hold. It
// can run between any two turns, since none of the rules depends on whose turn it is.
bool CRoundSimulator::CheckInvariants(std::string& failure) const {
  const CGameRules& r = m_rules;
  int held = 0, played = 0, handPoints = 0, won = 0;
  std::vector<char> seen(300, 0);
  for (const CardRecord& c : r.CardRecords()) {
    if (c.code < 0 || c.code >= 300 || seen[c.code]) {
      failure = "deck holds a bad or repeated code";
      return false;
    }
    seen[c.code] = 1;
    held += c.state == CARD_HELD;
    played += c.state == CARD_PLAYED;
  }
  int counted = 0;
  for (int s = 0; s < kTableChairs; ++s) {
    counted += r.CountSeatCards(s);
    handPoints += r.GetHandPoints(s);
    won += r.PointsWon(s);
  }
  // Cards in any third state would make the sum fall short of the deck, and the second test
  // catches per-seat counts that disagree with the records.
  if (held + played != kDeckSize || counted != held) {
    failure = "cards held + played != 162";
    return false;
  }
  // The bots' view of the hands against the engine's.
  for (int c = 0; c < kTableChairs; ++c) {
    const BotHand& kept = m_botHands[c];
    if (!kept.valid) continue;
    BotHand fresh;
    ReadBotHand(c, fresh);
    bool same = kept.groupCount == fresh.groupCount &&
                std::equal(std::begin(kept.groupOfRank), std::end(kept.groupOfRank), std::begin(fresh.groupOfRank));
    for (int g = 0; same && g < fresh.groupCount; ++g) {
      const BotGroup& a = kept.groups[g];
      const BotGroup& b = fresh.groups[g];
      same = a.rank == b.rank && a.weight == b.weight && a.count == b.count &&
             std::equal(a.cards, a.cards + a.count, b.cards);
    }
    if (!same) {
      failure = "the bots' view of a hand differs from the engine's";
      return false;
    }
  }
  // The engine's per-seat index of the hands against the records themselves.
  for (int s = 0; s < kTableChairs; ++s) {
    int hand[kDeckSize];
    const int n = r.GetSeatCards(s, hand, kDeckSize);
    int k = 0;
    for (const CardRecord& c : r.CardRecords()) {
      if (c.state != CARD_HELD || c.owner != s) continue;
      // The order counts as well: a seat's list must follow the order of the card records. The
      // bound is tested first so that hand[k] isn't read beyond n.
      if (k >= n || hand[k] != c.code) {
        failure = "a seat's cards differ from the card records";
        return false;
      }
      ++k;
    }
    if (k != n) {
      failure = "a seat's cards differ from the card records";
      return false;
    }
  }
  // Judging may settle the first unfinished chair: its hand then counts in the points won.
  int settledHand = 0;
  for (int s = 0; s < kTableChairs && RoundOver(); ++s) {
    if (!r.Chair(s).finished) {
      settledHand = r.GetHandPoints(s);
      break;
    }
  }
  const int total = won + r.TablePoints + handPoints;
  // For example 180 won, 20 on the table and 100 in hands make 300. If judging has already
  // credited an unfinished hand of 30, that hand is counted twice, the total is 330, and taking 30
  // off restores 300.
  if (total != 300 && !(RoundOver() && total - settledHand == 300)) {
    failure = "points won + table + hands != 300";
    return false;
  }
  return true;
}

bool ScoresAsTheRulesGive(const TableResult& result, int bidMultiplier, int singleMultiplier) {
  int flagged = 0, rewards = 0;
  for (const ChairState& chair : result.chairStates) {
    flagged += chair.winFlag != 0;
    rewards += chair.rewards;
  }
  for (int c = 0; c < kTableChairs; ++c) {
    const ChairState& chair = result.chairStates[c];
    // A reward brings its chair 3 points and costs each of the three others 1, so rewards cancel
    // out over the table. A chair with 2 of 3 rewards gets 6 - 1 = 5 on top of the score for the
    // result kind.
    const int raw = ResultKindScore(result.kind, bidMultiplier, singleMultiplier, flagged, chair.winFlag != 0) +
                    3 * chair.rewards - (rewards - chair.rewards);
    if (result.scoreChange[c] != raw * result.baseScore) return false;
  }
  return true;
}

void CRoundSimulator::Fail(SimRoundStats& stats, const std::string& what) const {
  // Keeps the first failure only, since later ones are often just its consequences.
  if (stats.ok) stats.failure = what;
  stats.ok = false;
}

// Plays one round with bots in every chair. A failure is noted in the returned stats rather than
// thrown, and with checks on the invariants are tested after the deal and after each turn.
SimRoundStats CRoundSimulator::RunRound(DWORD seed, bool checks) {
  SimRoundStats stats;
  SetRulesSeedOffset(seed);
  m_botRandom.Seed(seed ^ 0x5bd1e995u);
  for (int c = 0; c < kTableChairs; ++c) {
    // Only empty chairs are filled, so players seated earlier stay for the next round.
    if (!m_rules.SeatedPlayer(c)) SeatPlayer(c, 1000 + c);
  }
  int seat = -1;
  const int started = StartRound(&seat);
  if (started != 1) {
    Fail(stats, "start refused " + std::to_string(started));
    return stats;
  }
  std::string failure;
  if (checks && !CheckInvariants(failure)) Fail(stats, "after deal: " + failure);
  if (!RoundOver()) {
    BeginBidding();
    // The guard ends a bidding that never closes, and the status test behind the loop then reports
    // it.
    for (int guard = 0; (m_rules.Status() & TS_BIDDING) && guard < 2 * kMaxBids; ++guard) {
      const int chair = m_rules.GetActiveSeat();
      const int bid = BotBid(chair);
      if (SubmitBid(chair, bid < 0, bid < 0 ? 0 : bid) != TURN_ACCEPTED) {
        Fail(stats, "bid refused");
        break;
      }
      ++stats.bids;
    }
    if (m_rules.Status() & TS_BIDDING) Fail(stats, "bidding did not end");
  }
  stats.banker = m_rules.Banker();
  stats.winningBid = m_rules.WinningBid();
  PlayRequest request;
  ClearRequest(request, -1);
  for (int step = 0; !RoundOver() && stats.ok; ++step) {
    // Allows about four turns per card of the deck; a round still running after that is reported
    // instead of looping forever.
    if (step > 4 * kDeckSize) {
      Fail(stats, "round did not end");
      break;
    }
    const int chair = m_rules.GetActiveSeat();
    BotMove(chair, request);
    TurnResult t = SubmitPlay(request);
    // Taken before the fallback below replaces t, so that a refused play followed by a pass is
    // counted as a pass.
    bool played = request.count > 0 && t.reply == TURN_ACCEPTED;
    if (t.reply != TURN_ACCEPTED) {
      ++stats.refusals;
      // A play the engine refuses becomes a pass. A leader can't pass, so a refused lead ends the
      // round as a failure.
      t = SubmitPass(chair);
      if (t.reply != TURN_ACCEPTED) {
        Fail(stats, "a pass was refused");
        break;
      }
    }
    if (played) {
      ++stats.plays;
    } else {
      ++stats.passes;
    }
    if (checks && !CheckInvariants(failure)) Fail(stats, "step " + std::to_string(step) + ": " + failure);
  }
  stats.kind = m_rules.ResultKind();
  if (stats.ok) {
    // Read before FinishRound, because that runs OnRoundEnd and the check needs the multipliers
    // the round was played with.
    const int bidMultiplier = m_rules.GetBidMultiplier(), singleMultiplier = m_rules.SingleMultiplier();
    FinishRound(nullptr);
    for (int c = 0; c < kTableChairs; ++c) stats.scores[c] = m_result.scoreChange[c];
    if (checks && !ScoresAsTheRulesGive(m_result, bidMultiplier, singleMultiplier))
      Fail(stats, "scores are not the figures of the result kind");
  }
  return stats;
}
