// The two questions the client asks a short-lived game-rules object: which type a selection of
// cards forms, and whether a hand certainly cannot beat the last play. CGameRules forwards its
// ClassifyCards and CannotBeatPlay to these with its own classifier.
#pragma once

#include "rules/card_rule.h"

inline constexpr int kClassifySlots = 64;

// Copies the first n codes (at most 64) into 64 slots filled with -1 and returns the type of the
// first interpretation of the first 41 slots, or 0 when they form no play. out and reserved are
// not used.
CardType GameRulesClassifyCards(const CCardRule& rule, int n, const int* cards, PlayRecord* out, int reserved);

// hand and play are 41-slot code arrays; n is the number of play slots to classify. Negative
// when the hand certainly cannot beat the play (the client then passes for the user):
// -1 the hand holds at most 2 cards and fewer than the play; -2 the hand holds at most 2 cards
// and the play leads with a higher joker; -3 the play is three higher jokers. Else 0.
int GameRulesCannotBeatPlay(const CCardRule& rule, const int* hand, int n, const int* play);
