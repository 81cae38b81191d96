// List helpers of the play comparison that need no classifier object.
#pragma once

#include <span>

#include "rules/card_types.h"

// The highest strength among the records; -1 for an empty list.
int TopStrength(std::span<const PlayRecord> list);
// Copies into out the record of that type with the smallest card string (a zero record when the
// list holds none) and returns out.
PlayRecord* LowestRecordOfType(PlayRecord* out, CardType type, std::span<const PlayRecord> list);
