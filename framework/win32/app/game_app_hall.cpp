// CGameApp: the hall's payloads, the room snapshot and the questions to the hall.
#include "framework/win32/app/game_app.h"

#include "framework/records/hall_payloads.h"
#include "framework/win32/test_seams.h"
#include "netlib/core/text_log.h"

#include <cstring>

namespace {
// These are variables so that tests can shorten the waits; passing 0 to a setter below puts its
// default back.
DWORD g_hallQueryTimeoutMs = 6000;
DWORD g_hallSendTimeoutMs = 5000;
// The largest hall payload: a snapshot of 8 seats and 64 watchers with its titles is ~24 KB.
constexpr DWORD kMaxHallPayload = 64 * 1024;
}  // namespace

void SetHallQueryTimeoutForTesting(DWORD milliseconds) { g_hallQueryTimeoutMs = milliseconds ? milliseconds : 6000; }

void SetHallSendTimeoutForTesting(DWORD milliseconds) { g_hallSendTimeoutMs = milliseconds ? milliseconds : 5000; }

// The output is emptied first and again after a failed decipher, so a FALSE result leaves no bytes
// in it.
BOOL CGameApp::DecipherHallMessage(const COPYDATASTRUCT* data, std::vector<BYTE>& out) {
  out.clear();
  if (!data) return FALSE;
  // Nothing comes from a hall that has gone: the client is ending without it.
  if (!::IsWindow(GetHallWnd())) {
    LogPrintf("hall message %lu after the hall window %p was gone: dropped", static_cast<unsigned long>(data->dwData),
              static_cast<void*>(GetHallWnd()));
    return FALSE;
  }
  // The size is checked before the buffer is made, so a false length can't cause a huge
  // allocation: 65536 bytes pass this check, 65537 don't.
  if (!data->lpData || data->cbData == 0 || data->cbData > kMaxHallPayload) {
    LogPrintf("hall message %lu with %lu bytes: dropped", static_cast<unsigned long>(data->dwData),
              static_cast<unsigned long>(data->cbData));
    return FALSE;
  }
  out.resize(data->cbData);
  if (!DecipherHallData(static_cast<int>(data->cbData), out.data(), static_cast<const BYTE*>(data->lpData),
                        GetSharedSettings().hallKey)) {
    LogPrintf("hall message %lu: %lu bytes are not whole cipher blocks: dropped",
              static_cast<unsigned long>(data->dwData), static_cast<unsigned long>(data->cbData));
    out.clear();
    return FALSE;
  }
  return TRUE;
}

BOOL CGameApp::StoreRoomData(const BYTE* snapshot, int length) {
  std::string why;
  size_t ignored = 0;
  std::vector<int> seatedTwice;
  // A negative length is passed as 0, since a plain cast to size_t would turn -1 into an enormous
  // size.
  const auto result = m_room.StoreSnapshot(snapshot, length > 0 ? static_cast<size_t>(length) : 0, GetUserId(),
                                           GetChair(), IsWatching(), &why, &ignored, &seatedTwice);
  if (result == CRoomStore::SnapshotResult::kRefused) {
    LogPrintf("room snapshot of %d bytes refused: %s", length, why.c_str());
    return FALSE;
  }
  if (ignored) LogPrintf("room snapshot of %d bytes: the last %lu were not read", length, static_cast<unsigned long>(ignored));
  // The seat is read after the snapshot was stored, so the log names the user who now holds the
  // chair.
  for (int chair : seatedTwice)
    LogPrintf("room snapshot: more than one seated record in chair %d, the later (user %d) taken", chair,
              GetSeatUserId(chair));
  // FALSE doesn't mean that nothing changed: a snapshot without the expected own record is stored
  // and still ends here with FALSE.
  return result == CRoomStore::SnapshotResult::kStoredWithOwn;
}

// Blocks the calling thread until OnHallQueryReply has answered the listed token or the time is
// up. It must not run on the thread of the reply window: the wait handles no messages, so the
// hall's answer could not be delivered before the time-out.
CString CGameApp::QueryHall() {
  const HWND hall = GetHallWnd();
  if (!::IsWindow(hall)) return CString();
  const HWND replyWindow = GetHallReplyWindow();
  if (!replyWindow) {
    LogPrintf("hall query: no window for the answer");
    return CString();
  }
  CWaitCursor wait;
  HANDLE answered = nullptr;
  const DWORD token = m_hallQueries.Begin(GetUserId(), &answered);
  // Token 0 means that nothing was listed, so there is no entry to end.
  if (!token) return CString();
  // The question is listed before the hall hears of it, so that an answer in time finds it.
  if (!::PostMessageA(hall, kWmHallQuery, reinterpret_cast<WPARAM>(replyWindow), static_cast<LPARAM>(token))) {
    // No answer can come to a question that was not posted, so its entry is taken off the list at
    // once.
    m_hallQueries.End(token);
    return CString();
  }
  ::WaitForSingleObject(answered, g_hallQueryTimeoutMs);
  // The result of the wait isn't needed: End closes the entry in either case and hands back what
  // has arrived, which is empty after a time-out.
  return CString(m_hallQueries.End(token));
}

BOOL CGameApp::OnHallQueryReply(const COPYDATASTRUCT* data) {
  // Other WM_COPYDATA ids are turned down without a log line, as they may be meant for another
  // handler.
  if (!data || data->dwData != CDS_QUERY_REPLY) return FALSE;
  std::vector<BYTE> payload;
  if (!DecipherHallMessage(data, payload)) return FALSE;
  HallQueryReply reply;
  std::string why;
  if (!DecodeQueryReply(payload.data(), payload.size(), reply, &why)) {
    LogPrintf("hall query reply refused: %s", why.c_str());
    return FALSE;
  }
  // A reply that comes after the time-out ends here, because QueryHall has already taken its token
  // off the list.
  if (!m_hallQueries.Answer(reply.token, reply.userId, reply.answer)) {
    LogPrintf("hall query reply for token %08lx, which waits for nothing: dropped", static_cast<unsigned long>(reply.token));
    return FALSE;
  }
  return TRUE;
}

BOOL CGameApp::TellHallGameWindow(HWND mainWindow) {
  const HWND hall = GetHallWnd();
  if (!::IsWindow(hall)) return FALSE;
  DWORD_PTR result = 0;
  // TRUE says that the hall handled the message in time; its own result is ignored. With
  // SMTO_NORMAL this thread can still receive sent messages while it waits, so the hall may call
  // back into its windows meanwhile.
  return ::SendMessageTimeoutA(hall, kWmHallGameWindow, reinterpret_cast<WPARAM>(mainWindow),
                               static_cast<LPARAM>(GetTableNo()), SMTO_NORMAL,
                               g_hallSendTimeoutMs, &result) != 0;
}

// Being posted, this returns before the hall has looked at the event; TRUE only says that it was
// queued.
BOOL CGameApp::PostHallServerEvent(HWND mainWindow, int event) {
  const HWND hall = GetHallWnd();
  return ::IsWindow(hall) &&
         ::PostMessageA(hall, kWmHallServerEvent, reinterpret_cast<WPARAM>(mainWindow), static_cast<LPARAM>(event));
}

BOOL CGameApp::PostHallShowUser(HWND mainWindow, int userId) {
  const HWND hall = GetHallWnd();
  return ::IsWindow(hall) &&
         ::PostMessageA(hall, kWmHallShowUser, reinterpret_cast<WPARAM>(mainWindow), static_cast<LPARAM>(userId));
}

HallStatusReport CGameApp::MakeStatusReport(HWND window) const {
  HallStatusReport report;
  // The report leaves the process as raw bytes, so what the assignments below don't set, padding
  // included, goes out as 0.
  std::memset(&report, 0, sizeof report);
  // Window handles have 32 significant bits even in a 64-bit process, so the narrowing keeps the
  // handle whole.
  report.mainWindow = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(window));
  report.userId = GetUserId();
  report.tableNo = GetTableNo();
  report.chair = GetChair();
  report.requiredMajor = m_requiredMajor;
  report.watcher = IsWatching();
  report.droppedWhileClock = m_droppedWhileClock;
  report.gameId = GetGameId();
  report.requiredMinor = m_requiredMinor;
  return report;
}

BOOL CGameApp::SendStatusReport(HWND window) {
  const HWND hall = GetHallWnd();
  if (!::IsWindow(hall)) return FALSE;
  HallStatusReport report = MakeStatusReport(window);
  COPYDATASTRUCT data = {m_droppedWhileClock ? CDS_GAME_STATUS_DROPPED : CDS_GAME_STATUS, sizeof report, &report};
  DWORD_PTR result = 0;
  // The message points to the report and the data block on this stack, so it has to be sent: a
  // posted one would be read after they are gone.
  return ::SendMessageTimeoutA(hall, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&data),
                               SMTO_NORMAL, g_hallSendTimeoutMs, &result) != 0;
}
