/*
 * Runs the table's view in a test process, with a frame window, a skin from the program's folder
 * and a connection to a server on 127.0.0.1. The constructor builds the windows, SetUser then
 * prepares the hand-over values and the room's snapshot, and Connect uses those values to enter
 * the game. After that PumpUntil drives everything: net messages posted to this thread go to
 * Route, which updates the table state and the view, and window messages are dispatched as usual.
 * Clicks are posted and pumped the same way. The hooks and ini files set up by the constructor are
 * process-wide and undone by the destructor, so two harnesses alive together would disturb each
 * other.
 */
#include "tests/game/table_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "framework/win32/test_seams.h"
#include "game/model/game_notices.h"
#include "game/win32/test_seams.h"
#include "netlib/core/net_message_blocks.h"
#include "resources/resource_ids.h"
#include "tests/support/body_bytes.h"
#include "tests/support/connection_environment.h"
#include "tests/support/hall_test_records.h"
#include "tests/support/message_pump.h"
#include "tests/support/test_paths.h"
#include "framework/win32/app/own_window_messages.h"

namespace {

constexpr int kBotUserBase = 90000;  // the server's bots: 90000 + 10 x table + chair, "bot<chair>"

// The variable exists so that the call runs during static initialisation, before the tests start.
// Google Test owns the environment and deletes it.
const auto* const kSockets = ::testing::AddGlobalTestEnvironment(new CConnectionEnvironment);

std::string ExeFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  // Keeps the trailing backslash, so callers append names directly. With no separator found, npos
  // + 1 wraps to 0 and the result is empty.
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

std::string Hex(const void* data, size_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  const BYTE* p = static_cast<const BYTE*>(data);
  for (size_t i = 0; i < length; ++i) {
    // High half first, so the byte 0x3A gives "3a"; BYTE is unsigned, which keeps both indexes
    // within 0 to 15.
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

}  // namespace

// ---- the application -----------------------------------------------------------------------------

class CTableTestApp::CChatProbe : public CWnd {
 public:
  // A message-only window: it is never shown but has a handle that chat lines can be sent to. The
  // vector is held by reference and must outlive the probe.
  explicit CChatProbe(std::vector<std::string>& lines) : m_lines(lines) {
    CreateEx(0, nullptr, "chat", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
  }
  ~CChatProbe() override { DestroyWindow(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CHAT_APPEND) {
      // wParam carries a pointer to the text, so the line is copied before the sender gets control
      // back.
      m_lines.emplace_back(reinterpret_cast<const char*>(wParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  std::vector<std::string>& m_lines;
};

namespace {

// The game's name gives the game's ini file, which holds the chosen skin: this process's own,
// since tests run side by side.
const char* TestGameName() {
  // Static, so the pointer handed to the base class stays valid until the process ends.
  static const std::string name = "trudtest" + std::to_string(::GetCurrentProcessId());
  return name.c_str();
}

}  // namespace

CTableTestApp::CTableTestApp() : CGameApp(TestGameName(), 21310, 3, 2) {
  // The same table state that Route changes when notices arrive.
  connection.SetTableState(&table);
  m_chat = std::make_unique<CChatProbe>(chatLines);
}

// Defined here because the unique_ptr needs the complete CChatProbe to delete it.
CTableTestApp::~CTableTestApp() = default;

HWND CTableTestApp::GetChatPaneWindow() { return m_chat->m_hWnd; }

// Keeps the block as hex for the tests, then shows the seat as ready. The chair is the four-byte
// integer at offset 12, hence the minimum of 16 bytes; a shorter block, or one that comes while
// there is no view, is only recorded.
void CTableTestApp::ShowOwnReady(const void* block, size_t length) {
  ownReadies.push_back(Hex(block, length));
  if (view && length >= 16) {
    int chair = 0;
    std::memcpy(&chair, static_cast<const BYTE*>(block) + 12, 4);
    view->OnGameEventSeatReady(chair);
  }
}

int CTableTestApp::SoundCount(int id) const {
  int n = 0;
  for (const auto& s : sounds) n += s.first == id ? 1 : 0;
  return n;
}

// ---- the window ------------------------------------------------------------------------------

namespace {

// These replace the table's pauses and message boxes, so a test neither waits nor hangs on a box
// that nobody closes.
void NoPause(DWORD) {}
int AnswerOk(HWND, const char*, const char*, UINT) { return IDOK; }

// The hall's shared ini pointing the hall's folder at the program's, where the build put the
// card-picture library.
std::string WriteHallIni() {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  // The process id keeps parallel test runs apart. GetTempPathA ends its path with a backslash;
  // the folder returned here has none, so the destructor adds one before the file name.
  const std::string folder = std::string(temp) + "table-hall-" + std::to_string(::GetCurrentProcessId());
  ::CreateDirectoryA(folder.c_str(), nullptr);
  ::WritePrivateProfileStringA("SYSTEM", "ExePath", (ExeFolder() + "hall.exe").c_str(), (folder + "\\fenq.ini").c_str());
  SetHallIniFolderForTesting(folder.c_str());
  return folder;
}

}  // namespace

CTableHarness::CTableHarness(const TableSize& size, const char* skin) : m_skinName(skin) {
  // The hooks and the hall's ini folder are in place before the view is created.
  SetTablePauseFunction(&NoPause);
  SetTableMessageBoxFunction(&AnswerOk);
  m_hallIni = WriteHallIni();
  const std::string exe = ExeFolder();
  // Copied, because the destructor deletes this file by name.
  m_gameIni = static_cast<const char*>(app.GetGameIniPath());
  app.skins.SetProgramPaths(exe.c_str(), m_gameIni.c_str());
  app.skins.SetSkin((exe + "skins\\" + skin + "\\skin.ini").c_str());
  app.skins.LoadSkin();

  m_frame.CreateEx(0, nullptr, "table", WS_POPUP | WS_VISIBLE, 0, 0, size.width, size.height, nullptr, nullptr);
  app.m_pMainWnd = &m_frame;
  app.view = new CTableView;  // deletes itself with its window
  // The form view takes one pixel more on every side: ask for two less.
  const CRect place(1, 1, size.width - 1, size.height - 1);
  // For a size of 739 x 660 this asks for 737 x 658 at (1, 1), and the extra pixel on every side
  // makes it the full size at (0, 0).
  app.view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, place, &m_frame, 0xE900);
  // MFC normally makes this call when a frame is opened through a document template. There is none
  // here, so it is made by hand, once the window exists.
  app.view->OnInitialUpdate();
  app.view->LoadSkinResources();
  PumpOnce();
}

CTableHarness::~CTableHarness() {
  // The order matters: the connection ends while the view still exists, then the frame takes the
  // view's window down with it. The view deletes itself, so its pointer is only cleared, and the
  // skin goes after the view that draws with it.
  app.connection.Disconnect();
  if (m_frame.m_hWnd) m_frame.DestroyWindow();
  app.view = nullptr;
  app.m_pMainWnd = nullptr;
  app.skins.UnloadSkin();
  ::DeleteFileA(m_gameIni.c_str());
  // Ends the redirection before the folder goes. The ini file is deleted first, since
  // RemoveDirectory fails on a folder that is not empty.
  SetHallIniFolderForTesting(nullptr);
  ::DeleteFileA((m_hallIni + "\\fenq.ini").c_str());
  ::RemoveDirectoryA(m_hallIni.c_str());
  // Taken out last, so closing the windows above cannot pause or open a real box.
  SetTablePauseFunction(nullptr);
  SetTableMessageBoxFunction(nullptr);
}

void CTableHarness::SetUser(int userId, int chair, int tableNo, bool watching, int roomOptions1, int roomOptions2) {
  HandOverValues& values = m_values;
  // Starts from fresh values, which also drops a port set earlier, so Connect has to come after
  // this.
  values = HandOverValues();
  values.roomId = 7;
  values.userId = userId;
  values.tableNo = tableNo;
  values.chair = chair;
  values.watcher = watching ? 1 : 0;
  std::strcpy(values.serverHost, "127.0.0.1");
  app.SetHandOver(values);
  std::vector<UserRecord> seated, watchers;
  for (int c = 0; c < kTableChairs; ++c) {
    // A player's own chair gets no bot. A watcher takes no seat, so all chairs are filled,
    // including the one watched.
    if (c == chair && !watching) continue;
    // Asks count first, because operator[] would add an empty name for a chair that has none.
    const std::string name = seatNames.count(c) ? seatNames[c] : "bot" + std::to_string(c);
    // Table 3, chair 2 gives the user id 90032.
    UserRecord bot = MakeUser(kBotUserBase + 10 * tableNo + c, c, 0, name.c_str());
    bot.tableNo = tableNo;
    seated.push_back(bot);
  }
  // The own record goes last into whichever list fits: among the watchers with the flag 1, or
  // among the seated with 0.
  UserRecord own = MakeUser(userId, chair, watching ? 1 : 0, "张三");
  own.tableNo = tableNo;
  (watching ? watchers : seated).push_back(own);
  SnapshotParts parts = MakeSnapshotParts(seated, watchers);
  parts.table.tableNo = tableNo;
  parts.room.options1 = roomOptions1;
  parts.room.options2 = roomOptions2;
  // The snapshot is handed over as bytes, so the application reads it in its wire form.
  const std::vector<BYTE> bytes = SnapshotBytes(parts);
  app.StoreRoomData(bytes.data(), static_cast<int>(bytes.size()));
}

bool CTableHarness::Connect(int port, std::string* error) {
  // Completes the values from SetUser with the port, which a test may learn only when its server
  // is running.
  m_values.serverPort = port;
  app.SetHandOver(m_values);
  app.connection.InitCodec();
  // Net messages are posted to this thread, where PumpUntil picks them up, so Connect and the
  // pumping must happen on the same thread.
  app.connection.SetNotifyThread(::GetCurrentThreadId());
  int kind = 0;
  if (!app.connection.Connect("", app.GetServerHost(), app.GetServerPort(), kind)) {
    // A failed connection gives the fixed word "connect", a refused entry the text from EnterGame.
    // The error pointer may be null.
    if (error) *error = "connect";
    return false;
  }
  CString text;
  if (!app.connection.EnterGame(text)) {
    if (error) *error = static_cast<const char*>(text);
    return false;
  }
  SendOwnMessage(app.view->m_hWnd, WM_GAME_ENTERED, 0, 0);
  return true;
}

// ---- the notifications ---------------------------------------------------------------------------

int CTableHarness::NoticeCount(DWORD code) const {
  // Counts arrivals, including notices that Route could not decode or does not handle.
  int n = 0;
  for (DWORD c : m_notices) n += c == code ? 1 : 0;
  return n;
}

// The game's codes as the game's notification handler passes them on.
void CTableHarness::Route(DWORD code, const BYTE* data, size_t length) {
  // Recorded before decoding. A notice that fails to decode changes nothing further, so a test can
  // see that it came even when the view did not react.
  m_notices.push_back(code);
  CTableView& view = *app.view;
  CTableState& state = app.table;
  CSeatPainter& painter = view.SeatPainter();
  CCardBoard& board = view.CardBoard();
  const char* why = nullptr;
  switch (code) {
    case NTF_Ready: {
      ReadyNotice n{};
      if (DecodeReady(data, length, n, &why)) view.OnGameEventSeatReady(n.chair);
      break;
    }
    case NTF_GameStart: {
      StartGameInfo start{};
      if (!DecodeGameStart(data, length, start, &why)) break;
      // The state takes the new game first, so the view's handler finds it in place.
      state.OnStartGameInfo(start);
      view.OnGameEventStart();
      break;
    }
    case NTF_GameResult: {
      auto result = std::make_unique<TableResult>();
      if (!DecodeGameResult(data, length, *result, &why)) break;
      view.OnGameEventOver(*result);
      state.SetPanelVisible(false);
      view.RepaintPanel();
      break;
    }
    case NTF_SeatScores: {
      SeatScoresNotice n{};
      if (DecodeSeatScores(data, length, n, &why)) view.OnGameEventSeatScores(n);
      break;
    }
    case NTF_BankerAuction: {
      BankerAuctionNotice n{};
      if (!DecodeBankerAuction(data, length, n, &why)) break;
      // Without a dialog the row is dropped.
      if (CBidDialog* dialog = view.CreateBidDialog()) dialog->AddBidRow({n.passWord, n.chair, n.pass, n.bidIndex});
      break;
    }
    case NTF_AuctionFinished: {
      AuctionFinishedNotice n{};
      if (!DecodeAuctionFinished(data, length, n, &why)) break;
      TableInfo& info = state.Info();
      // The banker also becomes the active seat. The state is filled in completely before the view
      // is told that the auction is over.
      info.banker = info.activeSeat = n.banker;
      state.SetAnnouncedBanker(n.banker);
      info.winningBid = n.winningBid;
      info.firstBottomCard = n.firstBottomCard;
      state.SetPanelVisible(true);
      view.OnGameEventAuctionFinished();
      view.KillStatusCountdown();
      break;
    }
    case NTF_ThrowCards: {
      ThrowCardsNotice n{};
      if (DecodeThrowCards(data, length, n, &why)) view.OnGameEventCardsThrown(n);
      break;
    }
    case NTF_ShowSeatCards: {
      ThrowCardsNotice n{};
      if (DecodeShowSeatCards(data, length, n, &why)) view.OnGameEventShowSeatCards(n);
      break;
    }
    case NTF_ShowHand: {
      ShowHandNotice n{};
      if (DecodeShowHand(data, length, n, &why)) view.OnGameEventShowHand(n.chair, n.count, n.cards);
      break;
    }
    case NTF_PassCards: {
      PassCardsNotice n{};
      if (DecodePassCards(data, length, n, &why)) view.OnGameEventPass(n);
      break;
    }
    case NTF_JiaoPai: {
      JiaoPaiNotice n{};
      if (!DecodeJiaoPai(data, length, n, &why)) break;
      state.SetStatus(n.status);
      view.SetWaitState(eTimerIdle);
      state.Info().activeSeat = n.chair;
      state.Info().trickPlays = 0;
      // The teams are kept twice, in the state and in the painter; both must be set before the
      // repaints.
      for (int c = 0; c < kTableChairs; ++c) state.Info().chairs[c].team = n.teams[c];
      painter.SetTeams(n.teams);
      view.RepaintPanel();
      view.RepaintPlates();
      // Someone watching does not hear this sound.
      if (!app.IsWatching()) app.PlayGameSound(2008, 5);
      view.KillStatusCountdown();
      view.StartStatusPoll(kStatusPollMillis);
      break;
    }
    case NTF_ShowCardsLL: {
      ShowCardsLLNotice n{};
      if (!DecodeShowCardsLL(data, length, n, &why)) break;
      state.SetStatus(n.status);
      view.SetWaitState(eTimerIdle);
      state.Info().activeSeat = n.chair;
      state.Info().trickPlays = 0;
      if (state.HasStatus(TS_WAITING_THROW)) {
        painter.EraseWaitPicture();
        app.PlayGameSound(2028, 4);
        app.PlayGameSound(2008, 5);
        // Replaces the waiting-throw status just tested. The check at the end of this case sees
        // the new one, stops just the poll timer and leaves the countdown started here alone.
        state.SetStatus(TS_WAITING_MINGPAI);
        painter.StartClock(board.ChairToSeat(n.chair), state.GetStatusSeconds(TS_WAITING_MINGPAI));
        painter.RepaintClock();
        view.StartMingPaiCountdown();
      } else if (state.HasStatus(TS_WAITING_SHOW_LL)) {
        // The own player stops waiting when the turn is theirs; for another chair the wait picture
        // appears.
        if (n.chair == app.GetChair()) painter.EraseWaitPicture(); else painter.ShowWaitPicture();
        app.PlayGameSound(2027, 5);
      }
      for (int c = 0; c < kTableChairs; ++c) state.Info().chairs[c].team = n.teams[c];
      painter.SetTeams(n.teams);
      int k = 0;
      bool hidden = false;
      for (int i = 0; i < kHandSlots; ++i) {
        // Counts the slots that hold something, face down or known; empty slots add nothing.
        k += n.cards[i] == kHiddenCard || IsDealCard(n.cards[i]) ? 1 : 0;
        hidden = hidden || n.cards[i] == kHiddenCard;
      }
      const int seat = board.ChairToSeat(n.chair);
      // Starts at the slot that centres the cards: with six slots empty they begin at slot 3, and
      // with seven empty also at 3, the odd one being left over at the end.
      board.PlaceShownCards((kHandSlots - k) / 2, seat, n.cards);
      // Sorting needs known values, so a hand with any hidden card keeps the order it was sent in.
      if (!hidden) board.SortShownRange(seat);
      board.RepaintSeat(seat);
      view.RepaintPanel();
      view.RepaintPlates();
      if (state.HasStatus(TS_WAITING_MINGPAI)) {
        ::KillTimer(view.m_hWnd, kStatusPollTimer);
      } else {
        view.KillStatusCountdown();
        view.StartStatusPoll(kStatusPollMillis);
      }
      break;
    }
    case NTF_DealOk:
      // This notice's data is not read; its arrival alone moves the table on to the lead.
      state.SetStatus(TS_TURN_LEAD);
      view.StartStatusPoll(kStatusPollSoonMillis);
      view.SetWaitState(eTimerIdle);
      break;
    default:
      break;  // the framework's codes: the seat records are the hall's in these tests
  }
}

void CTableHarness::Pump(DWORD milliseconds) {
  // The condition is never met, so messages are handled for the whole time.
  PumpUntil([] { return false; }, milliseconds);
}

// The condition is met at once, so this empties the queue, including messages posted while it is
// being emptied, and returns without waiting.
void CTableHarness::PumpPending() { PumpUntil([] { return true; }, 0); }

// Empties the queue before asking done, so pending messages are handled even with a timeout of 0.
// It returns false when the time runs out first.
bool CTableHarness::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A thread message has no window, so DispatchMessage would lose it along with its blocks.
      if (!msg.hwnd && msg.message == WM_NET_MESSAGE) {
        NetRouting* routing = nullptr;
        NetMessage* message = nullptr;
        if (TakeNetBlocks(msg.wParam, static_cast<std::uintptr_t>(msg.lParam), &routing, &message)) {
          // Messages left from an earlier connection are not routed, but their blocks are still
          // freed below.
          if (routing->connectionId == static_cast<DWORD>(app.connection.GetConnectionId()) && app.view)
            Route(message->header.code, message->data, static_cast<size_t>(message->dataLength));
          FreeNetBlocks(routing, message);
        }
        continue;
      }
      // MFC gets the message first, as in its own message loop; a nonzero result means it has been
      // dealt with.
      if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
    }
    if (done()) return true;
    const ULONGLONG now = ::GetTickCount64();
    // Checked before the subtraction below, which is unsigned and would wrap. The wait lasts at
    // most 5 ms, so done is asked again even when no message arrives; with 3 ms left it lasts 3.
    if (now >= deadline) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 5)),
                                QS_ALLINPUT);
  }
}

// ---- input ---------------------------------------------------------------------------------------

void CTableHarness::ClickView(int x, int y, bool right) {
  // Client coordinates of the view. The move comes first, as with a real mouse, and pumping at the
  // end means the click has been handled on return.
  const LPARAM at = MAKELPARAM(x, y);
  HWND view = app.view->m_hWnd;
  ::PostMessageA(view, WM_MOUSEMOVE, 0, at);
  ::PostMessageA(view, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, at);
  ::PostMessageA(view, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
  PumpPending();
}

void CTableHarness::ClickControl(int id) {
  HWND control = ::GetDlgItem(app.view->m_hWnd, id);
  CRect r;
  ::GetClientRect(control, &r);
  // The middle of the control in its own coordinates. The messages go straight to its window
  // without a hit test, so whether a user could reach it is a question for IsShown and IsEnabled.
  const LPARAM at = MAKELPARAM(r.Width() / 2, r.Height() / 2);
  ::PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(control, WM_LBUTTONUP, 0, at);
  PumpPending();
}

// True only when the parent windows are visible too.
bool CTableHarness::IsShown(int id) const { return ::IsWindowVisible(::GetDlgItem(app.view->m_hWnd, id)) != FALSE; }
bool CTableHarness::IsEnabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(app.view->m_hWnd, id)) != FALSE; }

CPoint CTableHarness::OwnCardPoint(int slot) {
  CCardBoard& board = app.view->CardBoard();
  const CRect area = board.GetHandArea(kOwnSeat);
  const CardSlot& card = board.HandSlot(kOwnSeat, slot);
  // The strip of this card left of the next one, near the bottom where no raised card lies.
  return CPoint(area.left + card.x + 5, area.top + card.y + 90);
}

// ---- pictures ------------------------------------------------------------------------------------

ScreenImage CTableViewProbe::Pixels() {
  // Redraws the whole client area, so the picture shows the current state and not an earlier
  // partial paint.
  m_view.RedrawRegion(CRect(0, 0, m_view.GetClientWidth(), m_view.GetClientHeight()), -1);
  HDC dc = m_view.m_backDC.GetSafeHdc();
  HBITMAP buffer = static_cast<HBITMAP>(m_view.m_backBitmap.GetSafeHandle());
  if (!dc || !buffer) return ScreenImage();
  // A bitmap is read while no context holds it.
  HBITMAP stand = ::CreateCompatibleBitmap(dc, 1, 1);
  HGDIOBJ held = ::SelectObject(dc, stand);
  ScreenImage image = ReadPixels(buffer);
  ::SelectObject(dc, held);
  ::DeleteObject(stand);
  return image;
}

// Reads the screen, not the back buffer, so child controls and a dialog are in the picture;
// anything else covering the view would be too.
ScreenImage CTableHarness::Screenshot(HWND above) {
  ::RedrawWindow(app.view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  CRect window;
  ::GetWindowRect(app.view->m_hWnd, &window);
  // A dialog 339 wide over a view 739 wide is placed 200 pixels in from the left. The picture
  // covers the view's rectangle, so parts of a larger dialog are cut off.
  if (above && ::IsWindow(above)) {
    // The dialog over the middle of the table, where a user sees it.
    CRect dialog;
    ::GetWindowRect(above, &dialog);
    ::SetWindowPos(above, HWND_TOP, window.left + (window.Width() - dialog.Width()) / 2,
                   window.top + (window.Height() - dialog.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ::RedrawWindow(above, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  }
  // Lets pending paints and timers run before the screen is read.
  Pump(50);
  return CaptureScreen(window);
}

void CTableHarness::SaveScreenshot(const std::string& name, HWND above) {
  // The skin's name is part of the file name, so pictures of the same scene in different skins do
  // not overwrite each other.
  SavePng(Screenshot(above), ArtifactPath("table_" + name + "_" + m_skinName + ".png"));
}
