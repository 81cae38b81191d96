/*
 * Checks the client's table state without a window: how chairs turn into seats on the screen, how
 * the status bits combine, how records are taken in, and which pictures the score panel draws.
 * Seat and size questions are answered through a draw context that is shared by the whole process,
 * so a test that needs one installs it for its own scope and the next test starts without. Records
 * come in by two ways, a start record made by the rules engine and a raw table record as bytes,
 * and both end in the same TableInfo that the getters and the panel read.
 */
#include "game/model/table_state.h"
#include "rules/card_codes.h"
#include "rules/round_simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Stands in for the view with a fixed 800 x 500 client area. The size is given even when the view
// flag is off, so a test can tell whether the state asks for the flag first.
class FixedContext : public CDrawContext {
 public:
  explicit FixedContext(int own, bool view = true, bool small = false) : m_own(own), m_view(view), m_small(small) {}
  int OwnChair() const override { return m_own; }
  bool HasTableView() const override { return m_view; }
  int ClientWidth() const override { return 800; }
  int ClientHeight() const override { return 500; }
  bool IsSmallScreen() const override { return m_small; }

 private:
  int m_own;
  bool m_view, m_small;
};

// The destructor sets null and does not bring back an earlier context, so scopes can't be nested.
// Declare it after the context it points to: locals go in reverse order, and the pointer is
// cleared before the context dies.
struct ScopedContext {
  explicit ScopedContext(const CDrawContext* c) { CDrawObjectBase::SetContext(c); }
  ~ScopedContext() { CDrawObjectBase::SetContext(nullptr); }
};

// With a known own chair the rows follow seat = (chair - own + 3) mod 4, which puts the user at
// seat 3. For own chair 2, chair 3 gives 4 mod 4 = seat 0, and chair 0 gives seat 1.
TEST(GameSeatMapping, ChairsToSeatsAndBackForEveryOwnChair) {
  // seats[c + 1]: the seat of chairs -1..4; chairs[s]: the chair of seats 0..3.
  struct Case { int own; int seats[6]; int chairs[4]; };
  const Case cases[] = {
      {0, {-1, 3, 0, 1, 2, -1}, {1, 2, 3, 0}},
      {1, {-1, 2, 3, 0, 1, -1}, {2, 3, 0, 1}},
      {2, {-1, 1, 2, 3, 0, -1}, {3, 0, 1, 2}},
      {3, {-1, 0, 1, 2, 3, -1}, {0, 1, 2, 3}},
      // Not yet known: chairs 0-2 keep their number, chair 3 has no seat, -1 is the own chair.
      {-1, {3, 0, 1, 2, -1, -1}, {0, 1, 2, -1}},
  };
  for (const Case& c : cases) {
    FixedContext context(c.own);
    ScopedContext scoped(&context);
    CTableState state;
    // The loop runs one past each end, because -1 and 4 are not chairs and must give no seat once
    // the own chair is known.
    for (int chair = -1; chair <= 4; ++chair)
      EXPECT_EQ(state.ChairToSeat(chair), c.seats[chair + 1]) << "own " << c.own << " chair " << chair;
    for (int seat = 0; seat < kTableChairs; ++seat)
      EXPECT_EQ(state.SeatToChair(seat), c.chairs[seat]) << "own " << c.own << " seat " << seat;
  }
  EXPECT_EQ(CDrawObjectBase::NextChair(3), 0);
  EXPECT_EQ(CDrawObjectBase::PrevChair(0), 3);
}

TEST(GameSeatMapping, LayoutValuesFollowTheViewAndTheScreen) {
  CTableState state;
  EXPECT_EQ(state.GetClientWidth(), -1) << "no context, no view";
  EXPECT_EQ(state.ChairToSeat(0), 0) << "the own chair is -1 without a context";
  FixedContext small(0, true, true);
  {
    ScopedContext scoped(&small);
    EXPECT_EQ(state.GetClientWidth(), 800);
    EXPECT_EQ(state.GetClientHeight(), 500);
    EXPECT_EQ(state.GetSidePlateRise(), -10);
  }
  // Without a view the height is -1 although the context would answer 500, while the plate's rise
  // still follows the screen flag alone.
  FixedContext noView(0, false, false);
  ScopedContext scoped(&noView);
  EXPECT_EQ(state.GetClientHeight(), -1);
  EXPECT_EQ(state.GetSidePlateRise(), 20);
  // Zero is neither of the expected results, so an output left unwritten would fail.
  int before = 0, after = 0;
  CDrawObjectBase::GetNeighbourSeats(0, before, after);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 5);
  CDrawObjectBase::GetNeighbourSeats(2, before, after);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 3);
}

TEST(GameTableState, StartsEmptyWithNoAnnouncedBanker) {
  CTableState state;
  EXPECT_TRUE(state.IsStatusIdle());
  EXPECT_EQ(state.GetAnnouncedBanker(), -1);
  EXPECT_EQ(state.TimeoutCount(), 0);
  EXPECT_FALSE(state.IsPanelVisible());
}

TEST(GameTableState, StatusOperations) {
  CTableState state;
  // 0x301 is 0x101 plus the must-beat bit 0x200. HasStatus asks whether the given bits are all
  // set, IsStatus whether the status equals the value, so 0x101 passes the first and fails the
  // second. Taking 0x200 away turns following into leading.
  state.SetStatus(0x301);
  EXPECT_TRUE(state.HasStatus(0x101)) << "every given bit is set";
  EXPECT_FALSE(state.IsStatus(0x101));
  EXPECT_TRUE(state.IsStatus(TS_TURN_FOLLOW));
  EXPECT_TRUE(state.IsBeatRequired());
  state.RemoveStatus(TS_MUST_BEAT);
  EXPECT_TRUE(state.IsStatus(TS_TURN_LEAD));
  EXPECT_FALSE(state.IsBeatRequired());
  state.AddStatus(TS_WAITING_MINGPAI_HAND);
  EXPECT_EQ(state.GetStatus(), 0x20101u);
  EXPECT_FALSE(state.HasStatus(TS_WAITING_SHOW | TS_WAITING_THROW));
  state.SetStatus(0);
  EXPECT_TRUE(state.IsStatusIdle());
}

TEST(GameTableState, SecondsOfSingleStatusBitsOnly) {
  // The status itself stays idle here: the seconds depend on the bit passed in. Two come from the
  // record, the 5 is fixed, and a value of several bits such as TS_TURN_LEAD (0x101) gives 0.
  CTableState state;
  state.Info().turnSeconds = 30;
  state.Info().showSeconds = 10;
  const struct { DWORD bit; int seconds; } cases[] = {
      {TS_WAITING_THROW, 30}, {TS_WAITING_SHOW, 10}, {TS_WAITING_MINGPAI, 5},
      {TS_TURN_LEAD, 0}, {TS_WAITING_SHOW_LL, 0}, {TS_BIDDING, 0}, {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(state.GetStatusSeconds(c.bit), c.seconds) << std::hex << c.bit;
}

TEST(GameTableState, StartRecordOfTheRulesEngineFillsTheTableRecord) {
  CRoundSimulator sim;
  // All four chairs are filled before the round is started.
  for (int c = 0; c < kTableChairs; ++c) ASSERT_TRUE(sim.SeatPlayer(c, 500 + c));
  ASSERT_EQ(sim.StartRound(), 1);
  const StartGameInfo& start = sim.StartInfo(1);
  CTableState state;
  state.Info().cardsHeld[2] = 77;  // not part of the start record: left alone
  // A watcher's time-out is refused and not counted, the user's own brings the count to 1. Without
  // that the check for 0 at the end would prove nothing.
  ASSERT_FALSE(state.OnPlayTimeout(true));
  ASSERT_TRUE(state.OnPlayTimeout(false));
  state.OnStartGameInfo(start);
  const TableInfo& t = state.Info();
  EXPECT_EQ(t.round, start.round);
  EXPECT_EQ(t.baseScore, start.baseScore);
  EXPECT_EQ(state.GetCurrentChair(), start.activeSeat);
  EXPECT_EQ(t.dealStartSeat, start.dealStartSeat);
  EXPECT_EQ(t.banker, start.banker);
  EXPECT_EQ(t.bidSeconds, 15);
  EXPECT_EQ(state.GetTurnSeconds(), 30);
  EXPECT_EQ(t.showSeconds, 10);
  EXPECT_EQ(t.five, 5);
  EXPECT_EQ(t.arg17, 4);
  EXPECT_EQ(t.arg18, 2);
  EXPECT_EQ(state.GetStatus(), static_cast<DWORD>(start.status));
  EXPECT_TRUE(state.HasStatus(TS_GAME_STARTED | TS_PLAYING));
  EXPECT_EQ(std::vector<int>(t.bidValues, t.bidValues + 4), (std::vector<int>{1, 2, 3, 4}));
  // The hands and chairs are compared as raw bytes, so these members need the same layout in both
  // records.
  EXPECT_EQ(0, std::memcmp(t.ownHand, start.ownHand, sizeof t.ownHand));
  EXPECT_EQ(0, std::memcmp(t.partnerHand, start.partnerHand, sizeof t.partnerHand));
  EXPECT_EQ(0, std::memcmp(t.chairs, start.chairs, sizeof t.chairs));
  EXPECT_EQ(t.cardsHeld[2], 77);
  EXPECT_EQ(state.TimeoutCount(), 0) << "a new round counts time-outs afresh";
}

TEST(GameTableState, TableRecordRepliesAndTheEndOfRoundCleanUp) {
  CTableState state;
  // Eight bytes more than the record, to try the longer reply. The round lies at offset 0 and the
  // status at offset 20, as the checks below read them back.
  std::vector<BYTE> record(sizeof(TableInfo) + 8, 0);
  PutRecordInt(record.data(), 0, 6);
  PutRecordInt(record.data(), 20, 0x101);
  EXPECT_FALSE(state.StoreTableInfo(record.data(), sizeof(TableInfo) - 1)) << "short: refused";
  EXPECT_TRUE(state.IsStatusIdle());
  EXPECT_TRUE(state.StoreTableInfo(record.data(), record.size())) << "longer: cut at the record";
  EXPECT_EQ(state.Info().round, 6);
  EXPECT_TRUE(state.IsStatus(TS_TURN_LEAD));
  state.ClearKeepingRound();
  EXPECT_EQ(state.Info().round, 6);
  EXPECT_TRUE(state.IsStatusIdle());
}

// A record's fields that are shown or used come out in their ranges; a sound record is kept as it is.
TEST(GameTableState, StoredRecordIsCheckedFieldByField) {
  const int card = CardCode(5), other = CardCode(60);
  // Zeroing first gives the bytes not set below a known value, as the whole record is compared
  // with memcmp. The card slots then get their empty mark, so that the check finds nothing to
  // correct.
  TableInfo sound{};
  std::fill(std::begin(sound.ownHand), std::end(sound.ownHand), kNoCard);
  std::fill(std::begin(sound.lastPlayCards), std::end(sound.lastPlayCards), kNoCard);
  std::fill(std::begin(sound.partnerHand), std::end(sound.partnerHand), kNoCard);
  for (auto& hand : sound.shownHands) std::fill(std::begin(hand), std::end(hand), kNoCard);
  sound.activeSeat = 2;
  sound.banker = -1;
  sound.baseScore = -5;  // a negative base score draws the label only: kept
  sound.turnSeconds = 15;
  sound.ownHand[0] = card;
  sound.cardsHeld[1] = kHandSlots;
  CTableState state;
  ASSERT_TRUE(state.StoreTableInfo(reinterpret_cast<const BYTE*>(&sound), sizeof sound));
  EXPECT_EQ(state.TakeRecordNotes(), "");
  EXPECT_EQ(std::memcmp(&state.Info(), &sound, sizeof sound), 0);

  // Starts from the sound record, so that each correction below comes from a field changed here.
  // Chairs out of range become -1, counts and seconds are held to their limits (500 cards to
  // kHandSlots, 1 << 30 seconds to 3600), and negative seconds or points become 0.
  TableInfo bad = sound;
  bad.activeSeat = 7;
  bad.lastPlayChair = -2;
  bad.baseScore = 1898073632;
  bad.turnSeconds = -1;
  bad.bidSeconds = 1 << 30;
  bad.ownHand[0] = 0x7fff;  // no card: left out, the card behind it moves up
  bad.ownHand[1] = other;
  bad.cardsHeld[2] = 500;
  bad.chairs[3].cardsLeft = 200;
  bad.pointsWon[0] = -40;
  ASSERT_TRUE(state.StoreTableInfo(reinterpret_cast<const BYTE*>(&bad), sizeof bad));
  const TableInfo& got = state.Info();
  EXPECT_EQ(got.activeSeat, -1);
  EXPECT_EQ(got.lastPlayChair, -1);
  EXPECT_EQ(got.baseScore, 0) << "no panel rather than a figure the panel can't hold";
  EXPECT_EQ(got.turnSeconds, 0);
  EXPECT_EQ(got.bidSeconds, 3600);
  EXPECT_EQ(got.ownHand[0], other);
  EXPECT_EQ(got.ownHand[1], kNoCard);
  EXPECT_EQ(got.cardsHeld[2], kHandSlots);
  EXPECT_EQ(got.chairs[3].cardsLeft, kHandSlots);
  EXPECT_EQ(got.pointsWon[0], 0);
  EXPECT_EQ(got.cardsHeld[1], kHandSlots) << "sound fields untouched";
  const std::string notes = state.TakeRecordNotes();
  // One phrase for each kind of correction. The notes were empty after the sound record, so these
  // belong to the bad one.
  for (const char* part : {"chair", "no card", "card count", "seconds", "base score", "negative points"})
    EXPECT_NE(notes.find(part), std::string::npos) << part << " in: " << notes;
  EXPECT_EQ(state.TakeRecordNotes(), "") << "taken once";
}

TEST(GameTableState, PanelPicturesByBaseScoreAndScreen) {
  CTableState state;
  state.Info().baseScore = 123;
  EXPECT_TRUE(state.PanelBlits(768).empty()) << "panel off";
  state.SetStatus(TS_PLAYING);
  // The panel comes on through the status, so TS_PLAYING has to be set before this call.
  state.ShowPanelIfActive();
  ASSERT_TRUE(state.IsPanelVisible());
  std::vector<PanelBlit> blits = state.PanelBlits(768);
  // A label, three digits and a suffix. Digits are 13 px wide, in the source picture as on the
  // screen: 2 is cut at 2 * 13 = 26, and the suffix follows the last digit at 99 + 13 = 112.
  ASSERT_EQ(blits.size(), 5u);
  EXPECT_EQ(blits[0].picture, PanelBlit::kLabel);
  EXPECT_EQ(blits[0].x, 3);
  EXPECT_EQ(blits[1].sourceX, 13);
  EXPECT_EQ(blits[1].x, 73);
  EXPECT_EQ(blits[2].sourceX, 26);
  EXPECT_EQ(blits[3].sourceX, 39);
  EXPECT_EQ(blits[3].x, 99);
  EXPECT_EQ(blits[4].picture, PanelBlit::kSuffix);
  EXPECT_EQ(blits[4].x, 112);
  EXPECT_EQ(state.PanelBlits(600)[0].x, 29) << "a screen of exactly 600 moves it right";
  EXPECT_EQ(state.PanelBlits(599)[0].x, 3);
  state.Info().baseScore = -4;
  ASSERT_EQ(state.PanelBlits(768).size(), 1u) << "a negative score: the label only";
  state.Info().baseScore = 0;
  EXPECT_TRUE(state.PanelBlits(768).empty());
  // Centred across but not down: left is 400 - 30 = 370 with both halves cut, while the top edge
  // lies on the middle line, 601 / 2 = 300.
  const PanelRect r = CTableState::GetAutoPlayPictureRect(801, 601, 61, 40);
  EXPECT_EQ(r.left, 400 - 30);
  EXPECT_EQ(r.top, 300);
  EXPECT_EQ(r.right, 370 + 61);
  EXPECT_EQ(r.bottom, 340);
}

TEST(GameTableState, EveryOwnTimeoutSwitchesOnAutomaticPlayAWatchersNone) {
  CTableState state;
  // The argument tells a watcher, for whom nothing is counted. For the user the first time-out is
  // already enough, and the count goes on rising until it is reset.
  EXPECT_FALSE(state.OnPlayTimeout(true));
  EXPECT_EQ(state.TimeoutCount(), 0);
  EXPECT_TRUE(state.OnPlayTimeout(false));
  EXPECT_TRUE(state.OnPlayTimeout(false));
  EXPECT_EQ(state.TimeoutCount(), 2);
  state.ResetTimeoutCount();
  EXPECT_EQ(state.TimeoutCount(), 0);
}
}  // namespace
