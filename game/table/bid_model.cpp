/*
 * Tracks the auction as rows of chair cells, a lowest allowed index and a passed flag for each
 * chair. Reset opens a bidding, CheckBid judges the user's choice without changing anything, and
 * AddBidRow enters a bid or pass, then looks for the next bidder and reports what changed.
 */
#include "game/table/bid_model.h"

#include <cstdio>

const char* const kBidMarkNext = "？";
const char* const kBidMarkPass = "-";
const char* const kJokerBidText = "有两张王必须叫3分以上";
const char* const kHigherBidText = "请选择更大分数";

CBidModel::CBidModel() {
  for (int i = 0; i < kBidIndexes; ++i) m_bidValues[i] = i + 1;
  // LastRow takes the back of m_rows, so there must be a row from the start.
  m_rows.emplace_back();
}

void CBidModel::SetBidValues(const int values[kBidIndexes]) {
  for (int i = 0; i < kBidIndexes; ++i) m_bidValues[i] = values[i];
}

int CBidModel::BidValue(int index) const { return index >= 0 && index < kBidIndexes ? m_bidValues[index] : 0; }

std::string CBidModel::BidText(int index) const {
  char text[32];
  std::snprintf(text, sizeof text, "%d分", BidValue(index));
  return text;
}

void CBidModel::Reset(int openingLowestBid, int bidChair) {
  m_lowestBid = openingLowestBid;
  m_passed.fill(false);
  m_rows.assign(1, Row());
  if (bidChair >= 0 && bidChair < kTableChairs) m_rows[0][static_cast<size_t>(bidChair)] = kBidMarkNext;
}

bool CBidModel::HasPassed(int chair) const {
  return chair >= 0 && chair < kTableChairs && m_passed[static_cast<size_t>(chair)];
}

int CBidModel::PassedCount() const {
  int n = 0;
  for (bool p : m_passed) n += p ? 1 : 0;
  return n;
}

CBidModel::Entered CBidModel::AddBidRow(const BidRow& row) {
  Entered out;
  const int c = row.chair;
  if (c < 0 || c >= kTableChairs) return out;
  if (!row.pass && (row.bidIndex < 0 || row.bidIndex >= kBidIndexes)) return out;
  out.taken = true;

  std::string text;
  if (row.pass) {
    text = kBidMarkPass;
    out.sound = kPassSoundInBid;
    m_passed[static_cast<size_t>(c)] = true;
  } else {
    // The next bid must be higher: index 1 raises the lowest to 2. Index 3 raises it to 4, which
    // leaves no radio to check and makes CheckBid refuse every index.
    m_lowestBid = row.bidIndex + 1;
    out.radioChanged = true;
    out.radio = m_lowestBid < kBidIndexes ? m_lowestBid : -1;
    text = BidText(row.bidIndex);
    out.sound = kBidSound;
  }
  LastRow()[static_cast<size_t>(c)] = text;
  if (PassedCount() == kTableChairs) return out;

  // The next chair that has not passed; a pass on the way is marked in the row being filled,
  // and every time the search comes round to chair 0 a new row begins.
  out.searched = true;
  int chair = c;
  // The fourth step comes back to the bidder himself, who is next again when the others have
  // passed. If chair 3 bids and chair 0 has passed, a new row begins with a pass under 0 and the
  // question mark under 1.
  for (int step = 0; step < kTableChairs; ++step) {
    chair = (chair + 1) % kTableChairs;
    if (chair == 0) m_rows.emplace_back();
    if (m_passed[static_cast<size_t>(chair)]) {
      LastRow()[static_cast<size_t>(chair)] = kBidMarkPass;
      continue;
    }
    LastRow()[static_cast<size_t>(chair)] = kBidMarkNext;
    out.nextBidder = chair;
    break;
  }
  return out;
}

BidCheck CBidModel::CheckBid(int n, int jokers) const {
  if (jokers >= kJokersForHighBid && n < kJokerLowestBid) return BidCheck::kJokersNeedHighBid;
  if (n < m_lowestBid) return BidCheck::kTooLow;
  return BidCheck::kOk;
}
