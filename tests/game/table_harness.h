// A table view in a window of its own, on a test application that holds what the game's
// application would (the connection, the table state, the settings, the skins), with the game's
// notifications routed to the view as the game's notification handler routes them. The
// stand-in server, when a test starts one, is the real peer: the view's requests go out over
// the wire and its notifications come back the same way.
#pragma once

// The connection first: it brings in the sockets before <windows.h>.
#include "game/win32/connection/connection.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/win32/app/game_app.h"
#include "game/win32/app/game_settings.h"
#include "game/win32/app/skin_manager.h"
#include "game/model/table_state.h"
#include "game/win32/table/table_view.h"
#include "tests/support/screen_capture.h"

// The view's sizes on a 1024 x 768 and an 800 x 600 screen (13/18 of the width, 20 px more
// on the small one; the height what the frame leaves).
struct TableSize {
  int width;
  int height;
  const char* name;
};
inline constexpr TableSize kTable1024{739, 660, "1024x768"};
inline constexpr TableSize kTable800{597, 490, "800x600"};

class CTableTestApp : public CGameApp, public CTableAppServices {
 public:
  CTableTestApp();
  ~CTableTestApp() override;

  CConnection connection;
  CTableState table;
  CGameSettingsStore settings;
  CSkinManager skins;
  CTableView* view = nullptr;
  std::vector<std::pair<int, int>> sounds;
  std::vector<std::string> chatLines;
  std::vector<std::string> ownReadies;  // the blocks the start button reported, as hex

  int IsClockRunning() override { return view ? static_cast<int>(view->GetClockTimerId()) : 0; }
  CGameSkinManager* GetSkinManager() override { return &skins; }
  CGameConnection* GetConnection() override { return &connection; }
  void* GetTableInfoBuffer() override { return &table.Info(); }
  int GetTableInfoBufferSize() override { return static_cast<int>(sizeof(TableInfo)); }
  void PlayGameSound(int id, int flags) override { sounds.emplace_back(id, flags); }

  CTableState& GetTableState() override { return table; }
  CGameSettingsStore& GetGameSettings() override { return settings; }
  void ShowOwnReady(const void* block, size_t length) override;

  int SoundCount(int id) const;

 protected:
  HWND GetChatPaneWindow() override;

 private:
  class CChatProbe;
  std::unique_ptr<CChatProbe> m_chat;
};

// The view's window on its own state, for assertions.
class CTableViewProbe {
 public:
  explicit CTableViewProbe(CTableView& view) : m_view(view) {}
  UINT_PTR CountdownTimer() const { return m_view.m_nCountdownTimer; }
  UINT_PTR MingPaiTimer() const { return m_view.m_nMingPaiTimer; }
  UINT_PTR PollTimer() const { return m_view.m_nPollTimer; }
  UINT_PTR BannerTimer() const { return m_view.m_nWaitBannerTimer; }
  int BannerFrame() const { return m_view.m_nWaitBannerFrame; }
  HWND ResultBox() const { return m_view.m_hResultBox; }
  void Tick(UINT id) { ::SendMessageA(m_view.m_hWnd, WM_TIMER, id, 0); }
  // The whole table drawn again into the view's back buffer, read back: what a paint shows,
  // without waiting for the screen.
  ScreenImage Pixels();

 private:
  CTableView& m_view;
};

// A main window with the table view filling it, the skins loaded, and the card pictures from
// the build's library in the hall's folder.
class CTableHarness {
 public:
  explicit CTableHarness(const TableSize& size, const char* skin = "skin1");
  ~CTableHarness();

  CTableTestApp app;
  CTableView& View() { return *app.view; }
  CTableViewProbe Probe() { return CTableViewProbe(*app.view); }
  HWND MainWindow() const { return m_frame.m_hWnd; }
  int CloseRequests() const { return m_frame.closeRequests; }

  // The hand-over and the hall's snapshot: the user at the chair, the others seated as the
  // server's bots (their user ids and names as the server gives them), a watcher when asked.
  void SetUser(int userId, int chair, int tableNo, bool watching, int roomOptions1 = 0, int roomOptions2 = 0);
  // Names of the seat records by chair in place of the bots' (set before SetUser).
  std::map<int, std::string> seatNames;
  // Connects to the server on the port and enters the game; the view gets WM_GAME_ENTERED.
  bool Connect(int port, std::string* error);

  // Runs the thread's messages; the connection's notifications go to the view as the game's
  // handler sends them.
  void Pump(DWORD milliseconds);
  bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
  // Every message waiting now.
  void PumpPending();
  // The notifications routed so far, by code.
  int NoticeCount(DWORD code) const;

  // Mouse messages at client coordinates of the view.
  void ClickView(int x, int y, bool right = false);
  // A click on a control of the view at its centre.
  void ClickControl(int id);
  bool IsShown(int id) const;
  bool IsEnabled(int id) const;
  // Where the own card of a slot lies: the middle of its lowest strip, which the next card does
  // not cover.
  CPoint OwnCardPoint(int slot);

  // The view's pixels, with a dialog (above) moved over its middle first.
  ScreenImage Screenshot(HWND above = nullptr);
  // Saves them as an artifact, the skin's name in the file name.
  void SaveScreenshot(const std::string& name, HWND above = nullptr);

 private:
  void Route(DWORD code, const BYTE* data, size_t length);

  // The main window: counts the closes asked of it instead of closing.
  class CFrame : public CWnd {
   public:
    int closeRequests = 0;

   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_CLOSE) {
        ++closeRequests;
        return 0;
      }
      return CWnd::WindowProc(message, wParam, lParam);
    }
  };
  CFrame m_frame;
  std::string m_hallIni;
  std::string m_gameIni;  // this process's own: tests run side by side
  std::vector<DWORD> m_notices;
  std::string m_skinName;
  HandOverValues m_values;
};
