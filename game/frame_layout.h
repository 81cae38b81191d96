// The main frame's pane sizes for a screen: the table's width on the left, and the heights of
// the command buttons, the score board and the player list in the right-hand column (the chat
// takes the rest). Small screens (at most 600 pixels high) give the table 20 pixels more and
// the player list less.
#pragma once

struct FramePaneSizes {
  int tableWidth;
  int operateHeight;
  int scoreBoardHeight;
  int playerListHeight;
};

constexpr int kSmallScreenHeight = 600;

inline bool IsSmallScreenHeight(int screenHeight) { return screenHeight <= kSmallScreenHeight; }

inline FramePaneSizes FramePaneSizesFor(int screenWidth, int screenHeight) {
  const bool small = IsSmallScreenHeight(screenHeight);
  return {screenWidth * 13 / 18 + (small ? 20 : 0), 50, 140, small ? 120 : 200};
}
