// What the frame's tests share: an application with a connection, the framework's notification
// handler and a skin manager; a frame whose panes are stubs that note what they are asked; a
// probe window standing in for the hall; and the helpers that post notifications to the frame
// and find the boxes it opens.
#pragma once

#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>

#include "framework/win32/app/game_app.h"
#include "framework/win32/connection/game_connection.h"
#include "framework/win32/frame/game_frame_wnd.h"
#include "framework/win32/frame/game_notify_handler.h"
#include "framework/win32/skin/game_skin_manager.h"
#include "framework/win32/views/game_table_view.h"
#include "tests/support/app_test_support.h"
#include "tests/support/open_boxes.h"

#include <stdexcept>
#include <string>
#include <vector>

// Notes every call as a line: "<what> <user id or text>".
class CStubChatPane : public CWnd, public GameChatPane {
 public:
  std::vector<std::string> calls;
  BOOL CreateMessageOnly() { return CreateEx(0, nullptr, "chat", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr); }
  // The chat lines that reach the pane's window (WM_CHAT_APPEND).
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CHAT_APPEND) {
      calls.push_back("append " + std::string(reinterpret_cast<const char*>(wParam)));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

  void ShowNotice(const char* text) override { calls.push_back("notice " + std::string(text)); }
  void ShowWatcherEnter(UserRecord* r) override { Note("watcher-enter", r); }
  void ShowWatcherLeave(UserRecord* r) override { Note("watcher-leave", r); }
  void ShowUserSeated(UserRecord* r) override { Note("seated", r); }
  void ShowUserLeft(UserRecord* r) override { Note("left", r); }
  void ShowTableAssigned() override { calls.push_back("assigned"); }
  void ShowPlayerChat(const ChatNotice& chat) override {
    calls.push_back("chat " + std::to_string(chat.speakerId) + " " + chat.text);
  }
  void ShowChatRecord(const ServerMessageNotice& m) override {
    calls.push_back("record " + std::to_string(m.userId) + " " + std::to_string(m.kind) + " " + m.text);
  }
  void ShowPlayerCall(const CallPlayerNotice& call) override {
    calls.push_back("call " + std::to_string(call.callerId) + " " + std::to_string(call.calleeId));
  }

 private:
  void Note(const char* what, UserRecord* r) { calls.push_back(std::string(what) + " " + std::to_string(r->userId)); }
};

// As the player list does, RemoveUser clears the record.
class CStubPlayerPane : public GamePlayerPane {
 public:
  std::vector<std::string> calls;
  void AddUser(UserRecord* r) override { Note("add", r); }
  void RemoveUser(UserRecord* r) override;
  void UpdateUser(UserRecord* r) override { Note("update", r); }
  void DeleteUserRow(UserRecord* r) override { Note("delete-row", r); }
  void RefreshScores(const std::vector<ScoreRow>& rows) override;
  void ReloadSeats() override { calls.push_back("reload"); }

 private:
  void Note(const char* what, UserRecord* r) { calls.push_back(std::string(what) + " " + std::to_string(r->userId)); }
};

class CStubTableView : public CGameTableView {
  DECLARE_DYNCREATE(CStubTableView)

 public:
  CStubTableView();
  std::vector<std::string> calls;
  void ResetTable() override { calls.push_back("reset"); }
  void OnUserSeated(UserRecord* r) override { calls.push_back("seated " + std::to_string(r->userId)); }
  void OnUserLeft(UserRecord* r) override { calls.push_back("left " + std::to_string(r->userId)); }
  void OnTableAssigned() override { calls.push_back("assigned"); }
};

class CTestFrame : public CGameFrameWnd {
  DECLARE_DYNCREATE(CTestFrame)

 public:
  CStubChatPane chat;
  CStubPlayerPane players;
  CStubTableView* table = nullptr;  // the frame's first pane, made with it unless it is bare
  bool bare = false;
  bool withChat = true;
  int statsSeconds = 60;
  int gameEntered = 0;
  int skinReloads = 0;
  std::vector<UserRecord> details;  // WM_SHOW_USER_INFO
  std::vector<std::string> frameData;
  // With blockEnterGame, WM_ENTER_GAME is only noted (no request), with whether the notice
  // timer ran then.
  bool blockEnterGame = false;
  int enterRequests = 0;
  bool noticeTimerAtEnter = false;
  // The keys to press in the next popup menu of the frame (the skin menu; none: it is closed
  // unchosen), and the ids the last one showed.
  void PressInNextMenu(std::vector<WPARAM> keys) {
    m_menuKeys = std::move(keys);
    m_menuNoted = false;
  }
  std::vector<UINT> menuIds;

  CGameTableView* GetTableView() override { return table; }
  GameChatPane* GetChatView() override { return withChat ? &chat : nullptr; }
  GamePlayerPane* GetPlayerView() override { return &players; }
  void StartStatsTimer() override { SetStatsTimer(statsSeconds); }
  // With throwOnSkinReload the next reload of the skin's pictures throws, as a bad picture may.
  bool throwOnSkinReload = false;
  void LoadSkinResources() override {
    ++skinReloads;
    if (throwOnSkinReload) {
      throwOnSkinReload = false;
      throw std::runtime_error("a skin picture that cannot be read");
    }
  }
  void OnHallFrameData(const BYTE* data, int length) override {
    frameData.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  }

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  LRESULT OnGameEntered(WPARAM, LPARAM);
  LRESULT OnShowUserInfo(WPARAM record, LPARAM);
  LRESULT OnEnterIdle(WPARAM reason, LPARAM window);
  LRESULT OnTestEnterGame(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<WPARAM> m_menuKeys;
  bool m_menuNoted = false;
};

// The application's connection, counting its closes and noting its leave reports; with a
// journal, both go into it as "201120 user chair" and "close".
class CCountingConnection : public CGameConnection {
 public:
  BOOL Disconnect() override {
    ++disconnects;
    if (journal) journal->push_back("close");
    return CGameConnection::Disconnect();
  }
  BOOL ReportLeave(int userId, int chair) override {
    if (journal) journal->push_back("201120 " + std::to_string(userId) + " " + std::to_string(chair));
    return CGameConnection::ReportLeave(userId, chair);
  }
  int disconnects = 0;
  std::vector<std::string>* journal = nullptr;
};

class CFrameTestApp : public CTestApp {
 public:
  CCountingConnection connection;
  CGameNotifyHandler handler;
  CGameSkinManager skins;
  std::vector<int> sounds;

  CGameConnection* GetConnection() override { return &connection; }
  CGameNotifyHandler* GetNotifyHandler() override { return &handler; }
  CGameSkinManager* GetSkinManager() override { return &skins; }
  void PlayGameSound(int id, int) override { sounds.push_back(id); }
  // The skin manager's choice once it has one (the wait dialog reads it), else the program's.
  CString GetSkinPath() const override { return skins.HasSkin() ? skins.GetSkinIniPath() : CGameApp::GetSkinPath(); }

 protected:
  // The frame's chat pane, as the framework finds it.
  HWND GetChatPaneWindow() override { return CGameApp::GetChatPaneWindow(); }
};

// A notification of the server as the comm thread hands it to the frame.
void PostNotification(HWND frame, DWORD connectionId, DWORD code, const std::vector<BYTE>& body);

// The seat and watcher records as bytes, to see that a notification changed none of them.
std::vector<BYTE> SeatAndWatcherBytes(CGameApp& app);
