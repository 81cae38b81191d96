/*
 * Builds the item from plain values; the neutral greyed text stands until each condition on row,
 * user and hand is met.
 */
#include "game/panes/player_pane_rules.h"

#include <cstdio>

SeeCardsItem SeeCardsMenuItem(const SeeCardsItemInput& in) {
  SeeCardsItem item{"允许看牌", false};
  if (!in.rowIsWatcher || in.userWatching || in.ownCards < 1) return item;
  char text[128];
  std::snprintf(text, sizeof text, in.watcherAllowed ? "禁止%s看牌" : "允许%s看牌", in.rowName.c_str());
  item.text = text;
  item.enabled = in.watchedChair == in.ownChair;
  return item;
}
