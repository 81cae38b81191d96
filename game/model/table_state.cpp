/*
 * Holds the client's table record and works out from it what the clock and the base-score panel
 * show. A whole record enters through StoreTableInfo, which copies and then checks it;
 * OnStartGameInfo overwrites just the fields that a round's start record carries. Notes from the
 * checks gather until TakeRecordNotes collects them.
 */
#include "game/model/table_state.h"

#include "game/model/table_record_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kMingPaiSeconds = 5;
constexpr int kLabelWidth = 70, kDigitWidth = 13, kSuffixWidth = 26, kPictureHeight = 29;

// Trace texts go to a sink that discards them.
void Trace(const char*, int) {}
}  // namespace

CTableState::CTableState() {
  std::memset(&m_TableInfo, 0, sizeof m_TableInfo);
  // Must follow the fill, because the 0 it leaves would name chair 0 as the announced banker.
  m_TableInfo.zero1280 = kNoAnnouncedBanker;
}

int CTableState::GetStatusSeconds(DWORD bit) const {
  switch (bit) {
    case TS_WAITING_THROW: return m_TableInfo.turnSeconds;
    case TS_WAITING_SHOW:
      Trace("GetStatusSeconds %d\r\n", m_TableInfo.showSeconds);
      return m_TableInfo.showSeconds;
    case TS_WAITING_MINGPAI: return kMingPaiSeconds;
    // The waits 0x4000 and 0x20000 have no seconds of their own and end here too.
    default: return 0;
  }
}

// Fields not named here, such as the trick's plays and the shown hands, keep their earlier values.
// The status word is replaced whole, so bits set before the start are lost.
void CTableState::OnStartGameInfo(const StartGameInfo& start) {
  TableInfo& t = m_TableInfo;
  t.round = start.round;
  t.secondMultiplier = start.secondMultiplier;
  t.baseScore = start.baseScore;
  t.activeSeat = start.activeSeat;
  t.dealStartSeat = start.dealStartSeat;
  t.banker = start.banker;
  t.bidSeconds = start.bidSeconds;
  t.turnSeconds = start.turnSeconds;
  t.arg17 = start.arg17;
  t.arg18 = start.arg18;
  t.showSeconds = start.showSeconds;
  t.five = start.five;
  t.anyFlag4000 = start.anyFlag4000;
  t.status = start.status;
  std::copy(std::begin(start.bidValues), std::end(start.bidValues), t.bidValues);
  std::copy(std::begin(start.pointsWon), std::end(start.pointsWon), t.pointsWon);
  std::copy(std::begin(start.ownHand), std::end(start.ownHand), t.ownHand);
  std::copy(std::begin(start.partnerHand), std::end(start.partnerHand), t.partnerHand);
  std::copy(std::begin(start.chairs), std::end(start.chairs), t.chairs);
  m_nTimeoutCount = 0;
  Trace("OnStartGameInfo chair %d \r\n", t.activeSeat);
}

bool CTableState::StoreTableInfo(const BYTE* data, size_t length) {
  if (!data || length < sizeof m_TableInfo) return false;
  // The bytes are copied as they come, so the layout of TableInfo has to match the reply's; moving
  // a member would misread every reply. The check mends the copy and so has to come after it.
  std::memcpy(&m_TableInfo, data, sizeof m_TableInfo);
  CheckRecord();
  return true;
}

void CTableState::CheckRecord() {
  const std::string notes = CheckTableRecord(m_TableInfo);
  if (notes.empty()) return;
  // Notes of several records join up here if nobody has taken the earlier ones.
  if (!m_recordNotes.empty()) m_recordNotes += "; ";
  m_recordNotes += notes;
}

std::string CTableState::TakeRecordNotes() {
  std::string notes;
  notes.swap(m_recordNotes);
  return notes;
}

void CTableState::ClearKeepingRound() {
  // Saved first, since the fill wipes it with the rest.
  const int round = m_TableInfo.round;
  std::memset(&m_TableInfo, 0, sizeof m_TableInfo);
  m_TableInfo.round = round;
}

// Gives true for every time-out of the user, not just the first; the count grows until a new round
// or ResetTimeoutCount.
bool CTableState::OnPlayTimeout(bool watching) {
  if (watching) return false;
  // One time-out is the limit, and automatic play the measure: no warning, never removed.
  ++m_nTimeoutCount;
  return true;
}

std::vector<PanelBlit> CTableState::PanelBlits(int screenHeight) const {
  std::vector<PanelBlit> blits;
  const int base = GetBaseScore();
  if (!m_bPanelVisible || base == 0) return blits;
  const int x0 = screenHeight == 600 ? 29 : 3;
  blits.push_back({PanelBlit::kLabel, 0, x0, 2, kLabelWidth, kPictureHeight});
  if (base < 0) return blits;
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", base);
  // Score 120 at a height of 768: label at 3, digits at 73, 86 and 99 from source cells 13, 26 and
  // 0, suffix at 112.
  int x = x0 + kLabelWidth;
  for (int i = 0; i < n; ++i, x += kDigitWidth)
    blits.push_back({PanelBlit::kDigits, kDigitWidth * (digits[i] - '0'), x, 2, kDigitWidth, kPictureHeight});
  blits.push_back({PanelBlit::kSuffix, 0, x, 2, kSuffixWidth, kPictureHeight});
  return blits;
}

// Centred across, but with its top edge at half height: 100 x 40 in 800 x 600 gives left 350, top
// 300, right 450, bottom 340.
PanelRect CTableState::GetAutoPlayPictureRect(int clientWidth, int clientHeight, int w, int h) {
  const int left = clientWidth / 2 - w / 2, top = clientHeight / 2;
  return {left, top, left + w, top + h};
}
