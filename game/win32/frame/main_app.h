// CMainApp: this game's application, the one global application object of the client. It owns
// the game's long-lived objects (skin manager, settings, connection, notification handler,
// table state), reads the settings before the framework starts, builds the single-document main
// window once the framework has connected, and writes the settings back at the end.
#pragma once

// The connection first: it brings in the sockets before <windows.h>.
#include "game/win32/connection/connection.h"

#include "framework/win32/app/game_app.h"
#include "game/win32/dialogs/exit_request_dlg.h"
#include "game/win32/app/game_settings.h"
#include "game/panes/notice_targets.h"
#include "game/win32/frame/notify_handler.h"
#include "game/panes/pane_services.h"
#include "game/win32/app/skin_manager.h"
#include "game/model/table_state.h"
#include "game/win32/table/table_view.h"

class CMainApp : public CGameApp,
                 public CTableAppServices,
                 public CGamePaneServices,
                 public GameNoticeApp,
                 public CExitRequestHost {
  DECLARE_DYNAMIC(CMainApp)

 public:
  CMainApp();
  ~CMainApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // The single-document template 128 with the main frame; FALSE when it can't be made.
  virtual BOOL CreateMainWindow();

  CGameNotifyHandler* GetNotifyHandler() override { return &m_notifyHandler; }
  CGameSkinManager* GetSkinManager() override { return &m_skinManager; }
  CGameConnection* GetConnection() override { return &m_connection; }
  int GetEnterGameValue() override { return 0; }
  void* GetTableInfoBuffer() override { return &m_tableState.Info(); }
  int GetTableInfoBufferSize() override { return static_cast<int>(sizeof(TableInfo)); }
  void OnTableInfoStored() override;
  // The sound gate of the table's sounds.
  void PlayGameSound(int id, int flags) override;

  CSkinManager& SkinManager() { return m_skinManager; }
  CConnection& Connection() { return m_connection; }
  CNotifyHandler& NotifyHandler() { return m_notifyHandler; }
  GameSettings& Settings() { return m_settings.Settings(); }
  CGameSettingsStore& SettingsStore() { return m_settings; }
  // The timed question box (OK and Cancel) of the table state and the notification handler.
  int ShowTimedBox(const char* text, int seconds, int style);
  // The table view's playing controls: a watcher never sees them.
  void ShowPlayerControl(CWnd* control, BOOL show);

  // ---- CTableAppServices ----
  CTableState& GetTableState() override { return m_tableState; }
  CGameSettingsStore& GetGameSettings() override { return m_settings; }
  void ShowOwnReady(const void* readyBlock, size_t length) override;

  // ---- CGamePaneServices ----
  CTableState& PaneTableState() override { return m_tableState; }
  int OwnHandCount() override;

  // ---- GameNoticeApp ----
  CTableState& TableState() override { return m_tableState; }
  const GameSettings& Settings() const override { return m_settings.Settings(); }
  bool UserWatches() const override { return IsWatching() != FALSE; }
  int OwnUserId() const override { return GetUserId(); }
  int OwnChair() const override { return GetChair(); }
  std::string UserName(int userId) const override { return static_cast<const char*>(GetUserName(userId)); }
  std::string UserDisplayName(int userId) const override {
    return static_cast<const char*>(GetUserDisplayName(userId));
  }
  bool IsUnwelcomeUser(int userId) const override { return IsUnwelcome(userId) != FALSE; }
  void AppendChat(const std::string& line) override { AppendChatLine(line.c_str()); }
  void SetAdvertUrl(const char* address) override { SetLastAdvertUrl(address); }
  bool HasAdvertUrl() const override { return GetLastAdvertUrl()[0] != '\0'; }
  void PlayTableSound(UINT id, UINT flags) override { m_settings.PlayGameSound(id, flags); }
  void Pause(DWORD milliseconds) override { ::Sleep(milliseconds); }

  // ---- CExitRequestHost ----
  int ExitRequestsMade() override;
  void NoteExitRequestSent() override;
  BOOL SendExitRequest(const CString& reason) override { return m_connection.REQ_AskExit(reason); }
  CString OwnUserName() override { return GetUserName(GetUserId()); }
  void AppendRequestLine(const char* line) override { AppendChatLine(line); }

 protected:
  HWND GetChatPaneWindow() override;

  // In the order of the application's members.
  CSkinManager m_skinManager;
  CGameSettingsStore m_settings;
  CConnection m_connection;
  CNotifyHandler m_notifyHandler;
  CTableState m_tableState;
};

// The running application as this game's class; null while the application is another (the
// tests of the table and the panes run on applications of their own).
CMainApp* MainApp();
