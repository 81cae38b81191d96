// Window messages between the frame and its panes.
#pragma once

#include <windows.h>

// To the frame, which passes it to its bar and panes: the game was entered.
constexpr UINT WM_GAME_ENTERED = 0x85B1;
// To the chat pane, from the player list: wParam the text for the input, lParam 0.
constexpr UINT WM_CHAT_SETINPUT = 0x85B6;
// The chat pane to itself: wParam the link's text, lParam its first character's position.
constexpr UINT WM_CHAT_LINK = 0x85B8;
