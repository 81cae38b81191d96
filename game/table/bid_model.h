// The banker bid as the bid dialog shows it, apart from the window: one column per chair, one
// row per round of bids, the lowest bid index the user may send, the chairs that passed, and
// the search for the next bidder after each bid or pass. The dialog (bid_dialog.h) mirrors the
// rows into its list and runs the countdown when the next bidder is the user.
#pragma once

#include "platform/compat/wintypes.h"
#include "rules/table_sizes.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// One bid or pass as the auction notification carries it (its first 16 bytes), and as the
// dialog enters the user's own accepted bid.
struct BidRow {
  int userId;
  int chair;
  int pass;      // non-zero: the chair did not bid
  int bidIndex;  // 0-3 when bidding
};
static_assert(sizeof(BidRow) == 16);

constexpr int kBidIndexes = 4;  // bid indexes 0-3
// The joker rule: a hand with this many jokers must bid at least kJokerLowestBid.
constexpr int kJokersForHighBid = 2;
constexpr int kJokerLowestBid = 2;
constexpr UINT kBidSound = 2029;
constexpr UINT kPassSoundInBid = 2030;

// What a bid the user chose runs into before it may be sent.
enum class BidCheck {
  kOk,
  kJokersNeedHighBid,  // "有两张王必须叫3分以上"
  kTooLow,             // "请选择更大分数"
};

class CBidModel {
 public:
  using Row = std::array<std::string, kTableChairs>;

  // What entering a bid or pass changed.
  struct Entered {
    bool taken = false;        // false: the row named no chair 0-3 or no bid index 0-3, dropped
    UINT sound = 0;            // 2030 for a pass, 2029 for a bid
    bool radioChanged = false; // a bid: every radio unchecked, then radio (none when -1) checked
    int radio = -1;
    bool searched = false;     // false when every chair has passed: nothing more changes
    int nextBidder = -1;       // the chair flagged "？"
  };

  CBidModel();

  // The bid value of each index, as the radios and the rows show them ("%d分").
  void SetBidValues(const int values[kBidIndexes]);
  int BidValue(int index) const;
  std::string BidText(int index) const;

  // A new bidding: the lowest allowed index, no chair passed, one row with "？" under bidChair
  // (none when it is no chair). The first radio is checked.
  void Reset(int openingLowestBid, int bidChair);
  Entered AddBidRow(const BidRow& row);
  // n: the checked radio's index, -1 for none; jokers: the jokers in the user's hand. The joker
  // rule comes before the lowest bid.
  BidCheck CheckBid(int n, int jokers) const;

  const std::vector<Row>& Rows() const { return m_rows; }
  int LowestBid() const { return m_lowestBid; }
  bool HasPassed(int chair) const;
  int PassedCount() const;

 private:
  Row& LastRow() { return m_rows.back(); }

  int m_bidValues[kBidIndexes];
  int m_lowestBid = 0;
  std::array<bool, kTableChairs> m_passed{};
  std::vector<Row> m_rows;
};

extern const char* const kBidMarkNext;   // "？"
extern const char* const kBidMarkPass;   // "-"
extern const char* const kJokerBidText;  // "有两张王必须叫3分以上"
extern const char* const kHigherBidText; // "请选择更大分数"
