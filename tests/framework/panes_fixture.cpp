/*
 * Builds the table that the pane tests work on, opens the two panes in a host window and takes
 * them down again. The records go through the same snapshot bytes that the application reads, not
 * straight into its tables. Tests store the table first and make the panes after it, so the
 * records are there when the panes open.
 */
#include "tests/framework/panes_fixture.h"

#include "tests/support/hall_test_records.h"
#include "framework/win32/app/own_window_messages.h"

#include <gtest/gtest.h>

void CPanesFixture::StoreTable(int options1, const char* nameB, int ownUser, int watching) {
  HandOverValues values;
  values.userId = ownUser;
  values.roomId = kPaneRoom;
  values.tableNo = kPaneTable;
  // The watcher is given chair 1, as in his own record below; any other own user gets chair 0,
  // which is A's.
  values.chair = ownUser == kWatcherW ? 1 : 0;
  values.watcher = watching;
  values.gameId = 63;
  std::strcpy(values.serverHost, "127.0.0.1");
  app.SetHandOver(values);
  UserRecord a = MakeUser(kUserA, 0, 0, "张三");
  a.score = 120;
  a.silver = 3000;
  std::strcpy(a.levelTitle, "新手");
  UserRecord b = MakeUser(kUserB, 1, 0, nameB);
  b.score = -20;
  b.silver = 500;
  std::strcpy(b.levelTitle, "高手");
  UserRecord w = MakeUser(kWatcherW, 1, 1, "王五");
  SnapshotParts parts = MakeSnapshotParts({a, b}, {w});
  parts.room.options1 = options1;
  const std::vector<BYTE> bytes = SnapshotBytes(parts);
  ASSERT_TRUE(app.StoreRoomData(bytes.data(), static_cast<int>(bytes.size())));
  app.ReloadSeatFaces();
}

bool CPanesFixture::MakePanes(CGamePlayerView* players, CGameChatView* chat) {
  if (!host.CreateEx(0, nullptr, "游戏", WS_POPUP | WS_VISIBLE, 0, 0, 420, 460, nullptr, nullptr)) return false;
  app.m_pMainWnd = &host;
  playerPane = players;
  chatPane = chat;
  if (players) {
    if (!players->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 420, 160), &host, 0xE900)) return false;
    players->OnInitialUpdate();
    // Sent once the window exists and its initial update is done, so the pane can work with its
    // controls.
    SendOwnMessage(players->m_hWnd, WM_GAME_ENTERED);
  }
  if (chat) {
    if (!chat->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 160, 420, 460), &host, 0xE901)) return false;
    chat->OnInitialUpdate();
    SendOwnMessage(chat->m_hWnd, WM_GAME_ENTERED);
  }
  return true;
}

void CPanesFixture::DestroyPanes() {
  // The views are gone after this, so neither pointer may be used again; a pane that was never
  // made is null and skipped.
  if (chatPane) chatPane->DestroyWindow();
  if (playerPane) playerPane->DestroyWindow();
  host.DestroyWindow();
  app.m_pMainWnd = nullptr;
}

std::string CPanesFixture::ChatText() {
  // What the display shows once the queue has drained: the lines of a batch included.
  chatPane->GetDisplay().FlushPendingTexts();
  // The length the control gives counts characters, not bytes: a buffer that is large enough.
  std::string text(65536, '\0');
  chatPane->GetDisplay().SendMessage(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}
