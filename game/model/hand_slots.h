// The 41 card slots of a hand, a play and a thrown area, as the round records hold them: one
// name for the card board and the notification decoders, which the table view uses together.
#pragma once

#include "rules/round_records.h"

inline constexpr int kHandSlots = kRecordHandSlots;
// A shown hand's hidden slot: a card that the chair holds and did not show (drawn as a back).
inline constexpr int kHiddenCard = -2;
