// CGameApp: the framework's application class, from which every game of the platform derives its
// own. It keeps who the user is (the hall's hand-over), the room and table the hall describes,
// the seat and watcher records, the portraits and level titles, the client's paths and web
// addresses, and offers the message boxes, the chat line, opening web pages and asking the hall.
// Start-up, the comm thread and shutdown are built on top of what is here.
#pragma once

#include "platform/classlib/classlib.h"
#include "framework/win32/comm/app_messages.h"
#include "framework/win32/comm/comm_thread.h"
#include "framework/win32/app/hall_query_registry.h"
#include "framework/app/hand_over.h"
#include "framework/notices/notification_bodies.h"
#include "framework/records/gbk_text.h"
#include "framework/records/room_store.h"
#include "base/system_settings.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class CGameConnection;
class CGameNotifyHandler;
class CGameSkinManager;
class CGameTableView;

// Window messages of the application.
constexpr UINT WM_CHAT_APPEND = 0x85B5;           // to the chat pane: the chat tag text
constexpr UINT WM_OPEN_URL_DONE = 0x8618;         // to the main window: the open-address block

// The program's default face: its icon resource.
constexpr UINT kDefaultFaceIconId = 151;
// Portraits are drawn with this colour transparent.
constexpr COLORREF kPortraitMaskColour = 0x808000;

class CGameApp : public CWinApp, public CCommThreadHost {
  DECLARE_DYNAMIC(CGameApp)

 public:
  // gameName: the game's short name (ini file, rules and skins pages); the default server port
  // and the client's own version.
  CGameApp(const char* gameName, int defaultPort, int versionMajor, int versionMinor);
  ~CGameApp() override;

  // ---- start-up and shutdown ----
  // Log, skin, hand-over, sockets, rich edit, comm thread, connection and version check, in
  // that order; FALSE ends the program (ExitInstance still runs).
  BOOL InitInstance() override;
  // Releases what start-up set up; the connection goes first, so that no thread of it writes to
  // the log after the log has ended.
  int ExitInstance() override;
  // Connects with the wait dialog up and checks the versions; on failure the dialog shows the
  // reason for 3 s and the hall gets the status report.
  virtual BOOL ConnectToServer();
  // Tells the comm thread and the hall the main window, once the game's frame exists.
  void AnnounceMainWindow(HWND mainWindow);
  // The status report to the hall (skipped when the client is to restart itself).
  void ReportStatus(HWND mainWindow);
  BOOL StartCommThread();
  // Ends the comm thread: 1 s for it to end, then it is terminated; its object is deleted once.
  void StopCommThread();
  void CloseConnection();
  BOOL IsRelaunchOnExit() const { return m_relaunchOnExit; }

  // ---- what the game provides (the framework's defaults) ----
  // Non-zero while the table's turn clock runs: the clock timer id of the main frame's table
  // pane. 0 while there is no table pane.
  virtual int IsClockRunning();
  virtual CGameNotifyHandler* GetNotifyHandler() { return nullptr; }
  virtual CGameSkinManager* GetSkinManager() { return nullptr; }
  virtual CGameConnection* GetConnection() { return nullptr; }
  // An int of the game's that the EnterGame body carries.
  virtual int GetEnterGameValue() { return 0; }
  // Where the table record of EnterGame's and the table request's replies goes, and its size.
  virtual void* GetTableInfoBuffer() { return nullptr; }
  virtual int GetTableInfoBufferSize() { return 0; }
  // A record was copied into the buffer: the game checks it before it is used.
  virtual void OnTableInfoStored() {}
  virtual void PlayGameSound(int /*id*/, int /*flags*/) {}
  virtual void* GetReserved() { return nullptr; }
  // Takes over a random table assignment (211028): the own chair is the own user's position
  // among its users (else it stays), the own table and the table block's are its table, its
  // count is the seated count, and the seat records are its users' infos (the others cleared).
  virtual void ApplyTableAssignment(const TableAssignmentNotice& assignment);
  // The address with "uid=%d&sign=%s" of the own user id and the hall's signature when withSign
  // is set and the address is on one of the platform's hosts (GetSigningHosts); any other
  // address unchanged.
  virtual CString BuildSignedUrl(const CString& address, BOOL withSign);
  // The platform's hosts: PlatformHosts of trudsys.ini and the hosts of the room's web base and
  // notice server, as the hall gave them (HallAddressHost).
  std::vector<std::string> GetSigningHosts();
  // Starts the client again with the hand-over (watcher flag 0, relaunched flag 1).
  virtual BOOL RelaunchWithHandOver();
  // Starts the hall program of the hall's shared ini, without a command line.
  virtual BOOL LaunchHall();
  // Leaves the table (leave report 201120), clears the table pane and closes the connection.
  virtual BOOL ReportLeave();
  // Starts the client again with the program's path and args as its command line.
  virtual BOOL RelaunchWithArgs(const char* args);
  // The sub-folders of "Sound\" in the program's folder whose names begin with 0 (first) or 1.
  virtual void ScanSoundPacks(CStringList& first, CStringList& second);

  // ---- the shared settings (greeting and keys) ----
  // Reads trudsys.ini beside the program, once (the comm thread reads the hall key too); FALSE
  // (with a log line the first time) when it is missing or bad.
  BOOL LoadSharedSettings();
  // Read on first use; empty values when the file could not be read.
  const SystemSettings& GetSharedSettings();
  // Why they could not be read (the file and its path, or the value at fault); empty when they were.
  const std::string& GetSharedSettingsError() {
    LoadSharedSettings();
    return m_settingsError;
  }

  // ---- the hand-over ----
  void SetHandOver(const HandOverValues& values) { m_handOver = values; }
  // Parses the hand-over string of the command line into the hand-over values and the room
  // block's option words; with fewer than 9 fields it offers to start the hall and fails.
  BOOL ParseHandOverLine(const char* commandLine);
  HandOverValues& HandOver() { return m_handOver; }
  const HandOverValues& HandOver() const { return m_handOver; }
  int GetGameId() const { return m_handOver.gameId; }
  CString GetServerHost() const { return m_handOver.serverHost; }
  int GetRoomId() const { return m_handOver.roomId; }
  HWND GetHallWnd() const;  // the hall's main window (field 4)
  int GetUserId() const { return m_handOver.userId; }
  int GetTableNo() const { return m_handOver.tableNo; }
  int GetChair() const { return m_handOver.chair; }
  BOOL IsWatching() const { return m_handOver.watcher; }
  BOOL IsRelaunched() const { return m_handOver.relaunched; }
  // The hand-over's port, or the default port when it gave none.
  int GetServerPort() const { return m_handOver.serverPort ? m_handOver.serverPort : m_defaultPort; }
  CString GetWindowTitle() const { return m_handOver.windowTitle; }
  CString GetGameName() const { return m_gameName; }
  int GetVersionMajor() const { return m_versionMajor; }
  int GetVersionMinor() const { return m_versionMinor; }
  BOOL IsSmallScreen() const { return m_smallScreen; }
  void SetRelaunchOnExit(BOOL relaunch) { m_relaunchOnExit = relaunch; }
  void SetRejoinedPlayer(BOOL rejoined) { m_rejoinedPlayer = rejoined; }
  BOOL IsRejoinedPlayer() const { return m_rejoinedPlayer; }

  // ---- users ----
  void UserInfoToRecord(UserRecord* record, const UserInfo* info);
  static void UserRecordToInfo(UserInfo* info, const UserRecord* record);
  UserRecord* FindUser(int userId) { return m_room.Users().FindUser(userId); }
  BOOL IsFriend(int userId) const { return m_room.Users().IsFriend(userId); }
  BOOL IsUnwelcome(int userId) const { return m_room.Users().IsUnwelcome(userId); }
  BOOL IsKnown(int userId) const { return m_room.Users().IsKnown(userId); }
  BOOL IsWatcher(int userId) const { return m_room.Users().IsWatcher(userId); }
  int GetUserFaceId(int userId) const { return m_room.Users().GetUserFaceId(userId); }
  int GetUserChair(int userId) const { return m_room.Users().GetUserChair(userId); }
  CString GetUserName(int userId) const { return m_room.Users().GetUserName(userId); }
  CString GetUserDisplayName(int userId) const { return m_room.Users().GetUserDisplayName(userId); }
  int GetSeatUserId(int chair) const { return m_room.Users().GetSeatUserId(chair); }
  CString GetSeatUserName(int chair) const { return m_room.Users().GetSeatUserName(chair); }
  CString GetSeatDisplayName(int chair) const { return m_room.Users().GetSeatDisplayName(chair); }
  // The seat record of a chair (0-7) and the watcher records (0-63); null outside.
  UserRecord* GetSeatRecord(int chair) { return m_room.Users().Seat(chair); }
  UserRecord* GetWatcherRecord(int index) { return m_room.Users().Watcher(index); }

  // ---- the room block and the table block ----
  RoomInfo& GetRoomInfo() { return m_room.Room(); }
  TableBlock& GetTableBlock() { return m_room.Table(); }
  // The room's texts, each within its 64 bytes (a text may fill them without a NUL).
  CString GetRoomName() const { return RoomText(m_room.Room().roomName); }
  CString GetNoticeServer() const { return RoomText(m_room.Room().noticeServer); }
  CString GetWebBase() const { return RoomText(m_room.Room().webBase); }
  CString GetLocationText() const { return RoomText(m_room.Room().location); }
  int GetRoomKey() const { return m_room.Room().roomKey; }
  int GetRoomOptions() const { return m_room.Room().options1; }
  int GetRoomOptions2() const { return m_room.Room().options2; }
  void SetRoomOptions(int options) { m_room.Room().options1 = options; }
  int GetRoomEnterValue() const { return m_room.Room().enterValue; }
  BOOL IsLeaveForbidden() const { return (GetRoomOptions() & ROOM1_LEAVE_FORBIDDEN) != 0; }
  BOOL IsSilverRoom() const { return (GetRoomOptions() & ROOM1_SILVER) != 0; }
  BOOL IsRandomTableRoom() const { return (GetRoomOptions2() & ROOM2_RANDOM_TABLE) != 0; }
  BOOL IsAutoStartRoom() const { return (GetRoomOptions2() & ROOM2_AUTO_START) != 0; }

  // ---- paths and web addresses ----
  CString GetExeDir() const;
  // "temp\" of the program's folder, made when missing.
  CString GetTempDir() const;
  CString GetGameIniPath() const;
  // The chosen skin.ini: the skin manager's current skin (empty without one); without a manager,
  // [SKIN] Path of the game's ini file.
  CString GetSkinPath() const override;
  // The hall's "ZazuVude.ini" (its proxy settings).
  CString GetHallIniPath() const;
  CString GetPortraitDir() const;
  CString GetMoreSkinsUrl();
  CString GetAdvertUrl() const;
  void SetLastAdvertUrl(const char* address);
  const char* GetLastAdvertUrl() const { return m_lastAdvertUrl; }

  // ---- portraits and level titles ----
  // Adds the face's portrait (or the default face) to both lists, once per face id.
  void LoadFace(int faceId);
  int GetFaceIndex(int faceId) const;  // -1 when not loaded
  void ReloadSeatFaces();
  CImageList& GetLargeFaceList() { return m_largeFaces; }
  CImageList& GetSmallFaceList() { return m_smallFaces; }
  CString GetLevelTitle(int level) const { return m_room.LevelTitle(level); }

  // ---- the hall ----
  // The payload of a WM_COPYDATA from the hall, deciphered; FALSE (with a log line) once the
  // hall window is gone, or when the payload is empty, too long or not whole cipher blocks. The
  // sender that its wParam names is not asked: the hall may send with 0 or from any window of
  // its own, and the word proves nothing of who sent it.
  BOOL DecipherHallMessage(const COPYDATASTRUCT* data, std::vector<BYTE>& out);
  // Stores a deciphered room snapshot (a malformed one is refused whole, with a log line). TRUE
  // when the own record is in it with the hand-over's chair and watcher flag.
  BOOL StoreRoomData(const BYTE* snapshot, int length);
  // Asks the hall for the signature of signed links and waits for the answer (empty when the
  // hall is not there or did not answer in time).
  CString QueryHall();
  // The hall's answer to a query (WM_COPYDATA id 14), on the thread of the reply window.
  BOOL OnHallQueryReply(const COPYDATASTRUCT* data) override;
  void FreeHallQueries() { m_hallQueries.FreeAll(); }
  // The messages to the hall window; each goes out only while the hall window is a window, and a
  // hall that doesn't answer holds the client at most 5 s.
  // 0x9105: the main window and the table number (sent).
  BOOL TellHallGameWindow(HWND mainWindow);
  // 0x9107: an event of the server's for the hall (posted).
  BOOL PostHallServerEvent(HWND mainWindow, int event);
  // 0x9108: show a user's details (posted; the hall answers with CDS_USER_DETAILS).
  BOOL PostHallShowUser(HWND mainWindow, int userId);
  // The 188-byte status report as the application's values are now (window: the main window,
  // or null before the frame exists).
  HallStatusReport MakeStatusReport(HWND window) const;
  // The report as WM_COPYDATA id 2, or 5 when the connection dropped while the turn clock ran.
  BOOL SendStatusReport(HWND window);
  // What the report carries: the version the server requires, and the clock's timer id when
  // the connection dropped during a turn.
  void SetRequiredVersion(int major, int minor) {
    m_requiredMajor = major;
    m_requiredMinor = minor;
  }
  void SetDroppedWhileClock(int clockId) { m_droppedWhileClock = clockId; }
  size_t GetPendingHallQueryCount() const { return m_hallQueries.Count(); }

  // ---- boxes, chat and web pages ----
  // A modal timed box; the seconds that were left come back through *seconds.
  int ShowMessageModal(const char* text, const char* okCaption, const char* cancelCaption, int* seconds, int style,
                       int extraHeight, int extraWidth, BOOL hideCancel, BOOL focusOk);
  // A modeless timed box that ends the client when it closes.
  void ShowMessage(const char* text, const char* okCaption, const char* cancelCaption, int seconds, int style,
                   int extraHeight, int extraWidth, BOOL hideCancel, BOOL focusOk);
  // The same, whose OK button opens the address (signed with withSign).
  void ShowMessageWithLink(const char* text, const char* okCaption, const char* cancelCaption, const char* address,
                           BOOL withSign, int seconds, int style, int extraHeight, int extraWidth, BOOL hideCancel,
                           BOOL focusOk);
  void AppendChatLine(const char* text);
  // Opens the address (signed with withSign) in the system's browser on a thread of its own; an
  // address that is not an absolute web address is not opened (a log line says so).
  void OpenUrl(const char* address, BOOL withSign);
  // The main window's handler of WM_OPEN_URL_DONE: frees the block when this process issued it
  // and it is still out; FALSE for anything else.
  static BOOL FreeOpenUrlBlock(WPARAM block);

  // ---- the wait dialog ----
  // Shows the text without time-out (show 1) or hides the dialog (show 0); nothing while no
  // comm thread runs.
  void ShowWait(const char* text, BOOL show);
  void ShowWaitFor(const char* text, int seconds);

  // The comm thread while one runs (its start and stop set it; tests may put another thread
  // there to receive the wait texts).
  static CWinThread* s_pCommThread;

 protected:
  // The window of the main frame's chat pane, null while there is none.
  virtual HWND GetChatPaneWindow();
  // The main frame's table pane, null while there is none.
  CGameTableView* GetTablePane();
  // The window to which the hall answers queries (the comm thread's wait dialog), null while
  // there is none.
  virtual HWND GetHallReplyWindow() { return GetCommDialogWindow(); }

  BOOL m_smallScreen = FALSE;
  BOOL m_relaunchOnExit = FALSE;
  int m_requiredMajor = 0;
  int m_requiredMinor = 0;
  int m_versionMajor;
  int m_versionMinor;
  int m_defaultPort;
  CString m_gameName;
  int m_droppedWhileClock = 0;
  BOOL m_rejoinedPlayer = FALSE;
  HandOverValues m_handOver;
  CRoomStore m_room;  // room block, table block, seat and watcher records, level titles
  CImageList m_largeFaces;
  CImageList m_smallFaces;
  std::map<int, int> m_faceIndex;  // face id -> image index in both lists
  CHallQueryRegistry m_hallQueries;
  char m_lastAdvertUrl[256] = {};

 private:
  template <size_t N>
  static CString RoomText(const char (&field)[N]) { return FieldText(field, N); }

  std::once_flag m_settingsRead;
  bool m_settingsGood = false;
  std::string m_settingsError;
  SystemSettings m_settings;
};

// The running application as the framework's class, the one way the framework and the game reach
// it; null while the application is none (the tests of a part that run without one).
CGameApp* GameApp();
