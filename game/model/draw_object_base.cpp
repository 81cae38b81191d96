/*
 * A single file-wide context pointer answers what the objects ask about the own chair and the
 * view, and the chair and seat mapping is plain arithmetic modulo the four chairs.
 */
#include "game/model/draw_object_base.h"

namespace {
const CDrawContext* g_context = nullptr;
}  // namespace

int ChairToSeatOf(int ownChair, int chair) {
  if (chair == ownChair) return kOwnSeat;
  if (chair == (ownChair + 1) % kTableChairs) return 0;
  if (chair == (ownChair + 2) % kTableChairs) return 1;
  if (chair == (ownChair + 3) % kTableChairs) return 2;
  return kNoSeat;
}

// Inverse of ChairToSeatOf for own chairs 0-3: with own chair 2, seat 1 gives (2 + 1 + 1) % 4 =
// chair 0, and chair 0 maps back to seat 1.
int SeatToChairOf(int ownChair, int seat) {
  if (seat == kOwnSeat) return ownChair;
  return (ownChair + seat + 1) % kTableChairs;
}

// Only the pointer is kept, so the context must outlive its use or be replaced with null first.
void CDrawObjectBase::SetContext(const CDrawContext* context) { g_context = context; }
const CDrawContext* CDrawObjectBase::Context() { return g_context; }

int CDrawObjectBase::OwnChair() { return g_context ? g_context->OwnChair() : -1; }

int CDrawObjectBase::GetClientWidth() const {
  return g_context && g_context->HasTableView() ? g_context->ClientWidth() : -1;
}

int CDrawObjectBase::GetClientHeight() const {
  return g_context && g_context->HasTableView() ? g_context->ClientHeight() : -1;
}

int CDrawObjectBase::GetSidePlateRise() const { return g_context && g_context->IsSmallScreen() ? -10 : 20; }

void CDrawObjectBase::GetNeighbourSeats(int seat, int& before, int& after) {
  if (seat == 0) {
    before = 1;
    after = 5;
    return;
  }
  before = seat - 1;
  after = seat + 1;
}
