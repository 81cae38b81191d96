/*
 * Gives the frame tests stubs that record what reaches them, and a way to feed the frame server
 * notifications. The test frame's message map counts or copies messages for the tests to check,
 * and passes WM_ENTER_GAME on to the base frame unless blocked. While a popup menu idles, the
 * frame lists its item ids and posts the keys queued by PressInNextMenu. PostNotification packs a
 * code and body into issued blocks and posts them, so nothing is handled until the caller pumps
 * messages.
 */
#include "tests/framework/frame_test_support.h"

#include "framework/records/user_table.h"
#include "netlib/core/net_message_blocks.h"
#include "tests/framework/views_test_ids.h"

#include <cstdlib>
#include <cstring>

void CStubPlayerPane::RemoveUser(UserRecord* r) {
  // Noted first, because Note reads the userId that the memset wipes.
  Note("remove", r);
  std::memset(r, 0, sizeof *r);
}

void CStubPlayerPane::RefreshScores(const std::vector<ScoreRow>& rows) {
  std::string line = "scores";
  for (const ScoreRow& row : rows) line += " " + std::to_string(row.userId);
  calls.push_back(line);
}

IMPLEMENT_DYNCREATE(CStubTableView, CGameTableView)
CStubTableView::CStubTableView() : CGameTableView(IDD_TEST_PANE) {}

IMPLEMENT_DYNCREATE(CTestFrame, CGameFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CGameFrameWnd)
  ON_MESSAGE(WM_GAME_ENTERED, OnGameEntered)
  ON_MESSAGE(WM_SHOW_USER_INFO, OnShowUserInfo)
  ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
  ON_MESSAGE(WM_ENTER_GAME, OnTestEnterGame)
END_MESSAGE_MAP()

LRESULT CTestFrame::OnTestEnterGame(WPARAM wParam, LPARAM lParam) {
  ++enterRequests;
  // Read before the base handler runs, so it shows the timer as the message found it.
  noticeTimerAtEnter = IsTimerSet(kNoticeTimer) != FALSE;
  return blockEnterGame ? 0 : CGameFrameWnd::OnEnterGame(wParam, lParam);
}

LRESULT CTestFrame::OnEnterIdle(WPARAM reason, LPARAM window) {
  // WM_ENTERIDLE can come repeatedly while one menu is open; the flag keeps the keys from being
  // posted twice.
  if (reason != MSGF_MENU || m_menuNoted) return 0;
  m_menuNoted = true;
  constexpr UINT kMenuGetHandle = 0x01E1;  // MN_GETHMENU
  HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(reinterpret_cast<HWND>(window), kMenuGetHandle, 0, 0));
  menuIds.clear();
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) menuIds.push_back(::GetMenuItemID(menu, i));
  // Posted, not sent, since the menu's modal loop takes its keys from the message queue: down,
  // down, return picks the second selectable item.
  for (WPARAM key : m_menuKeys) ::PostMessageA(m_hWnd, WM_KEYDOWN, key, 1);
  if (m_menuKeys.empty()) ::EndMenu();
  return 0;
}

BOOL CTestFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  chat.CreateMessageOnly();
  if (bare) return TRUE;
  table = new CStubTableView;  // a view: it goes with its window
  if (!table->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(), this, AFX_IDW_PANE_FIRST)) {
    // MFC has already deleted the view when Create fails, so the pointer is only dropped.
    table = nullptr;
    return FALSE;
  }
  table->SendMessage(WM_INITIALUPDATE);
  return TRUE;
}

LRESULT CTestFrame::OnGameEntered(WPARAM, LPARAM) {
  ++gameEntered;
  return 0;
}

LRESULT CTestFrame::OnShowUserInfo(WPARAM record, LPARAM) {
  details.push_back(*reinterpret_cast<const UserRecord*>(record));
  return 0;
}

void PostNotification(HWND frame, DWORD connectionId, DWORD code, const std::vector<BYTE>& body) {
  NetRouting routing{};
  routing.connectionId = connectionId;
  NetMessage message{};
  message.header.code = code;
  message.dataLength = static_cast<int>(body.size());
  if (!body.empty()) {
    message.data = static_cast<BYTE*>(std::malloc(body.size()));  // freed as the library frees it
    std::memcpy(message.data, body.data(), body.size());
  }
  NetRouting* routingBlock = nullptr;
  NetMessage* messageBlock = nullptr;
  if (!IssueNetBlocks(routing, message, &routingBlock, &messageBlock)) return;
  // A failed post leaves the blocks with this function, which must free them.
  if (!::PostMessageA(frame, WM_NET_MESSAGE, reinterpret_cast<WPARAM>(routingBlock),
                      reinterpret_cast<LPARAM>(messageBlock)))
    FreeNetBlocks(routingBlock, messageBlock);
}

std::vector<BYTE> SeatAndWatcherBytes(CGameApp& app) {
  std::vector<BYTE> bytes;
  auto append = [&bytes](const UserRecord* record) {
    const BYTE* p = reinterpret_cast<const BYTE*>(record);
    bytes.insert(bytes.end(), p, p + sizeof *record);
  };
  for (int chair = 0; chair < CUserTable::kSeats; ++chair) append(app.GetSeatRecord(chair));
  for (int i = 0; i < CUserTable::kWatchers; ++i) append(app.GetWatcherRecord(i));
  return bytes;
}
