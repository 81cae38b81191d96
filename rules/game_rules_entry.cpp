#include "rules/game_rules_entry.h"

#include "rules/table_sizes.h"

#include <algorithm>

namespace {

bool IsHighJoker(int code) { return code != kNoCard && NormalizeCard(code) == kHighJoker; }

}  // namespace

CardType GameRulesClassifyCards(const CCardRule& rule, int n, const int* cards, PlayRecord* /*out*/,
                                int /*reserved*/) {
  // The first n codes in 64 slots of -1, of which the first 41 are classified: the same as the
  // first min(n, 41) codes themselves. The type needs no card string.
  if (cards == nullptr) return kTypeInvalid;
  return rule.ClassifyPlay(std::min(std::clamp(n, 0, kClassifySlots), kHandSlots), cards, rule.CurrentTable(),
                           nullptr);
}

int GameRulesCannotBeatPlay(const CCardRule& rule, const int* hand, int n, const int* play) {
  const int playSlots = std::clamp(n, 0, kHandSlots);
  const int handCards = CountValid(hand, kHandSlots);
  const int playCards = CountValid(play, playSlots);
  // Only the slots that are classified can lead the play.
  const bool leadsWithHighJoker =
      (playSlots > 0 && IsHighJoker(play[0])) || (playSlots > 1 && IsHighJoker(play[1]));
  if (handCards <= 2 && handCards < playCards) return -1;
  if (handCards <= 2 && leadsWithHighJoker) return -2;
  if (leadsWithHighJoker && rule.ClassifyPlay(playSlots, play, rule.CurrentTable(), nullptr) == kTypeSameSuitTriple) {
    return -3;
  }
  return 0;
}
