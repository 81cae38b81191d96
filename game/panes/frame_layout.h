// The main frame's pane sizes for a screen and the command pane's buttons: the table's width on the left, and the heights of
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

// Where button i (0-3) of the command pane goes in a pane cx x cy with buttons w x h: equal gaps
// at both ends and between them, vertically centred (a pane too narrow gives a negative gap:
// the buttons overlap from the left).
struct OperateButtonPlace {
  int x, y, width, height;
};
inline OperateButtonPlace OperateButtonPlaceOf(int i, int cx, int cy, int w, int h) {
  const int gap = (cx - 4 * w) / 5;
  const int top = (cy - h) / 2;
  return {gap + i * (w + gap), top, w, h};
}
