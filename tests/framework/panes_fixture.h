// What the tests of the chat pane and the player list share: an application with a game
// connection of its own, the records of a table (two players and a watcher), a host window
// standing in for the main frame with both panes in it, and the stand-in server.
#pragma once

#include "framework/win32/connection/game_connection.h"  // first: Winsock before <windows.h>

#include "framework/win32/panes/game_chat_view.h"
#include "framework/win32/panes/game_player_view.h"
#include "tests/support/app_test_support.h"
#include "tests/support/net_receiver.h"
#include "tests/support/stand_in_server.h"

#include <memory>
#include <string>
#include <vector>

constexpr int kUserA = 101, kUserB = 102, kWatcherW = 205;
constexpr int kPaneRoom = 7, kPaneTable = 3;

class CPaneTestApp : public CTestApp {
 public:
  CGameConnection connection;
  CGameConnection* GetConnection() override { return &connection; }
};

// The panes as the game derives them, on the framework's templates.
class CTestChatView : public CGameChatView {
 public:
  CTestChatView() : CGameChatView(147) {}
};
class CTestPlayerView : public CGamePlayerView {
 public:
  CTestPlayerView() : CGamePlayerView(900) {}
  using CGamePlayerView::SetSeeCardsAllowed;
};

class CPanesFixture {
 public:
  // The table's records: A (the user, chair 0) and B seated, W watching chair 1.
  void StoreTable(int options1 = 0, const char* nameB = "李四", int ownUser = kUserA, int watching = 0);
  // The host and both panes (made with new: a view deletes itself with its window), made and
  // entered as the frame does.
  bool MakePanes(CGamePlayerView* players, CGameChatView* chat);
  void DestroyPanes();
  // The display's plain text.
  std::string ChatText();

  CHallFolder hall;
  CPaneTestApp app;
  CProbeWindow host;
  CGameChatView* chatPane = nullptr;
  CGamePlayerView* playerPane = nullptr;
};
