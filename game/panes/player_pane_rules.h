// The game's see-cards item of the player list's context menu, without a window: its text and
// whether it may be chosen.
#pragma once

#include <string>

struct SeeCardsItem {
  std::string text;
  bool enabled;
};

struct SeeCardsItemInput {
  bool rowIsWatcher;         // the selected user watches
  bool userWatching;         // the user himself watches
  int ownCards;              // cards of the user's own hand on the table
  bool watcherAllowed;       // the selected watcher may see the cards now
  std::string rowName;       // the row's first column
  int watchedChair;          // the chair the selected watcher watches
  int ownChair;
};

// "允许看牌" and greyed, except for a watcher while the user plays with cards in his hand: then
// "允许%s看牌" or "禁止%s看牌" with the row's name, enabled only when he watches the user's chair.
SeeCardsItem SeeCardsMenuItem(const SeeCardsItemInput& input);
