// The two sizes every layer of the client shares: the chairs round a table (counted 0-3 by the
// server, the rules engine and the table state) and the card slots of a hand, a play and a
// thrown area (card codes, -1 after the last card).
#pragma once

inline constexpr int kTableChairs = 4;
inline constexpr int kHandSlots = 41;
