// Winsock before <windows.h>: the connection first.
#include "framework/win32/connection/game_connection.h"
#include "rules/table_sizes.h"

#include "framework/win32/panes/game_player_view.h"

#include "framework/win32/util/dpi_scaling.h"
#include "framework/win32/app/game_app.h"
#include "framework/win32/app/own_window_messages.h"
#include "framework/win32/panes/game_chat_view.h"
#include "framework/records/hall_records.h"
#include "framework/panes/player_list_rules.h"
#include "framework/win32/panes/see_cards_request_dlg.h"
#include "framework/win32/util/sound_res.h"
#include "framework/records/user_records.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"
#include "rules/round_records.h"
#include "ui/bitmap_menu.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kCallSound = 29013;
constexpr UINT kRequestSound = 29015;
constexpr COLORREF kPopupColour = 0x808000;
constexpr int kPopupSeconds = 30;
constexpr int kSeatRecords = 8;
constexpr int kWatcherRecords = 64;

// Record fields have a fixed width and may be filled to the last byte without a terminator, so the
// length is bounded by the width.
std::string Text(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// The calling thread's main window, null without one.
CWnd* MainWindow() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->m_pMainWnd : nullptr;
}

CString Number(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CGamePlayerView, CGameFormView)

BEGIN_MESSAGE_MAP(CGamePlayerView, CGameFormView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_GAME_ENTERED, OnGameEntered)
  ON_NOTIFY(NM_CUSTOMDRAW, kListId, OnCustomDraw)
  ON_NOTIFY(NM_RCLICK, kListId, OnRightClick)
  ON_NOTIFY(NM_DBLCLK, kListId, OnDblClick)
  ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
  ON_COMMAND(IDM_PLAYER_INSERT_NAME, OnInsertNameCmd)
  ON_COMMAND(IDM_PLAYER_DETAILS, OnUserDetailsCmd)
  ON_COMMAND(IDM_PLAYER_CALL, OnCallPlayerCmd)
END_MESSAGE_MAP()

CGamePlayerView::CGamePlayerView(UINT templateId) : CGameFormView(templateId) {}

// Rows are found by the user id kept as item data, not by name or position. Id 0 stands for no
// user, and -1 means that there is no such row.
int CGamePlayerView::FindUserRow(int userId) const {
  if (!m_list.m_hWnd || userId == 0) return -1;
  return m_list.FindItemByData(static_cast<DWORD_PTR>(static_cast<std::uint32_t>(userId)));
}

CString CGamePlayerView::GetCell(int row, const char* title) const {
  // Columns are looked up by title because the layout depends on the kind of room. A column that
  // the room does not have reads as empty here, and SetCell leaves it alone, so callers need not
  // know the layout.
  const int column = m_list.FindColumn(title);
  if (row < 0 || column < 0) return CString();
  return m_list.GetItemText(row, column);
}

void CGamePlayerView::SetCell(int row, const char* title, const char* text) {
  const int column = m_list.FindColumn(title);
  if (row >= 0 && column >= 0) m_list.SetItemText(row, column, text);
}

void CGamePlayerView::WriteScores(int row, const char* levelTitle, int score, int silver) {
  SetCell(row, kColumnLevel, levelTitle);
  SetCell(row, kColumnScore, Number(score));
  SetCell(row, kColumnSilver, Number(silver));
}

// ---- creation and layout ----

int CGamePlayerView::OnCreate(LPCREATESTRUCT cs) {
  // Returning -1 stops the creation of the view, so the view does not come up without its list.
  if (CWnd::OnCreate(cs) == -1 || !CreateList()) return -1;
  CreateFonts();
  return 0;
}

BOOL CGamePlayerView::CreateList() {
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 0, 0), this, kListId))
    return FALSE;
  m_list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
  if (CGameApp* app = GameApp())
    m_list.SetImageList(app->IsSmallScreen() ? &app->GetSmallFaceList() : &app->GetLargeFaceList(), LVSIL_SMALL);
  // The room's layout is known once the game is entered; until then the list shows its titles
  // as in an ordinary room, not a header without columns.
  SetupColumns();
  return TRUE;
}

void CGamePlayerView::CreateFonts() {
  LOGFONTA font{};
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  // The bold copy of the dialog font marks the user's own row in OnCustomDraw.
  font.lfWeight = FW_BOLD;
  m_boldFont.DeleteObject();
  m_boldFont.CreateFontIndirect(&font);
}

void CGamePlayerView::OnInitialUpdate() {
  CGameFormView::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, CSize(0, 0));
}

void CGamePlayerView::OnSize(UINT, int cx, int cy) {
  // The list fills the whole view; until the first size message it has the empty rectangle given
  // at its creation.
  if (m_list.m_hWnd) m_list.MoveWindow(0, 0, cx, cy);
}

void CGamePlayerView::SetupColumns() {
  CGameApp* app = GameApp();
  // Without the application the ordinary layout is used.
  m_list.SetColumnSpec(PlayerColumnSpec(app && app->IsSilverRoom()));
  m_list.RebuildColumns();
}

// ---- rows ----

LRESULT CGamePlayerView::OnGameEntered(WPARAM wParam, LPARAM lParam) {
  if (!TakeOwnWindowMessage(m_hWnd, WM_GAME_ENTERED, wParam, lParam, "game entered (players)")) return 0;
  // The columns come before the rows, because UpdateUser writes its cells by column title and a
  // column added later would stay blank.
  SetupColumns();
  m_list.DeleteAllItems();
  if (CGameApp* app = GameApp()) {
    // Seats go first and watchers after them: UpdateUser appends at the end, so the players stand
    // above the watchers. Empty records need no check here, since UpdateUser skips them.
    for (int chair = 0; chair < kSeatRecords; ++chair) UpdateUser(app->GetSeatRecord(chair));
    for (int i = 0; i < kWatcherRecords; ++i) UpdateUser(app->GetWatcherRecord(i));
  }
  return 0;
}

void CGamePlayerView::AddUser(UserRecord* record) { UpdateUser(record); }

void CGamePlayerView::UpdateUser(UserRecord* record) {
  // A null record, id 0 or an empty name marks an unused place and adds no row.
  if (!record || record->userId == 0 || record->name[0] == '\0' || !m_list.m_hWnd) return;
  CGameApp* app = GameApp();
  const int existing = FindUserRow(record->userId);
  // An existing row is removed and a new one appended, so there is one row per user, but an
  // updated user moves to the end of the list.
  if (existing >= 0) m_list.DeleteItem(existing);
  const std::string name = Text(record->name, sizeof record->name);
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = m_list.GetItemCount();
  // The cast only satisfies the structure's type: on insertion the control reads the text and
  // keeps its own copy. The string has to live until the message returns.
  item.pszText = const_cast<char*>(name.c_str());
  // Watchers get no face picture, which sets them apart from players.
  item.iImage = record->watcher || !app ? -1 : app->GetFaceIndex(record->faceId);
  item.lParam = static_cast<LPARAM>(record->userId);
  const int row = static_cast<int>(m_list.SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return;
  WriteScores(row, Text(record->levelTitle, sizeof record->levelTitle).c_str(), record->score, record->silver);
  // For a watcher, the chair is that of the player being watched, whose name fills this column.
  if (record->watcher && app) SetCell(row, kColumnWatched, app->GetSeatUserName(record->chair));
}

void CGamePlayerView::DeleteUserRow(UserRecord* record) {
  if (!record) return;
  const int row = FindUserRow(record->userId);
  if (row >= 0) m_list.DeleteItem(row);
}

void CGamePlayerView::RemoveUser(UserRecord* record) {
  if (!record) return;
  // The row and the permission are both found through the user id, so they go before the record is
  // cleared. Clearing the bytes marks the place as unused for UpdateUser and requires the record
  // to stay a plain structure.
  DeleteUserRow(record);
  m_seeCardsAllowed.erase(record->userId);
  std::memset(record, 0, sizeof *record);
}

void CGamePlayerView::ApplyGameResult(const TableResult& result) {
  CGameApp* app = GameApp();
  if (!app) return;
  int chairs = result.chairs;
  if (chairs < 0 || chairs > kTableChairs) {
    LogPrintf("round result with %d chairs: only the first %d are read", chairs, kTableChairs);
    // A negative count becomes 0 and one that is too large becomes kTableChairs, so the loop stays
    // within the per-chair arrays of the result.
    chairs = std::clamp(chairs, 0, kTableChairs);
  }
  for (int i = 0; i < chairs; ++i) {
    UserRecord* seat = app->GetSeatRecord(i);
    if (!seat) continue;
    seat->level = result.levelAfter[i];
    // The size is that of the seat's field, so each title in the result must be at least as wide.
    // Text later bounds the read in case no terminator is present.
    std::memcpy(seat->levelTitle, result.levelTitles[i], sizeof seat->levelTitle);
    // The result carries the old value and the change: 120 before and -30 give 90. The silver is
    // worked out in the same way.
    seat->score = result.scoreBefore[i] + result.scoreChange[i];
    seat->silver = result.depositBefore[i] + result.depositChange[i];
    const int row = FindUserRow(seat->userId);
    // The record is updated even when the user has no row, so a row added later already shows the
    // new values.
    if (row >= 0) WriteScores(row, Text(seat->levelTitle, sizeof seat->levelTitle).c_str(), seat->score, seat->silver);
  }
}

void CGamePlayerView::RefreshScores(const std::vector<ScoreRow>& rows) {
  CGameApp* app = GameApp();
  if (!app) return;
  for (const ScoreRow& scores : rows) {
    // Only the user id of each entry is used; the numbers come from the application's own record,
    // which must have been updated before this call.
    const UserRecord* record = app->FindUser(scores.userId);
    if (!record) continue;
    const int row = FindUserRow(scores.userId);
    if (row >= 0)
      WriteScores(row, Text(record->levelTitle, sizeof record->levelTitle).c_str(), record->score, record->silver);
  }
}

void CGamePlayerView::ReloadSeats() {
  // Only the seats are filled in again below; watchers return to the list through UpdateUser when
  // they are reported.
  m_list.DeleteAllItems();
  // The requests of the table that was left are not answered any more.
  CloseSeeCardsRequests();
  if (CGameApp* app = GameApp())
    for (int chair = 0; chair < kSeatRecords; ++chair) UpdateUser(app->GetSeatRecord(chair));
}

// ---- the list's notifications ----

void CGamePlayerView::OnCustomDraw(NMHDR* header, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  // The control reports a deeper stage only when the one before asks for it: the whole list asks
  // for items, an item asks for its cells, and the cells are where the font is chosen.
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      *result = CDRF_NOTIFYITEMDRAW;
      return;
    case CDDS_ITEMPREPAINT:
      *result = CDRF_NOTIFYSUBITEMDRAW;
      return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      CGameApp* app = GameApp();
      // The item data is the user id stored by UpdateUser. CDRF_NEWFONT tells the control that the
      // font in the device context may have changed.
      if (app && static_cast<int>(draw->nmcd.lItemlParam) == app->GetUserId())
        ::SelectObject(draw->nmcd.hdc, m_boldFont.GetSafeHandle());
      *result = CDRF_NEWFONT;
      return;
    }
    default:
      *result = CDRF_DODEFAULT;
  }
}

void CGamePlayerView::OnRightClick(NMHDR* header, LRESULT*) {
  auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
  // The click's index only tells whether an item was hit, being -1 on empty space; the row used is
  // the one with the focus.
  const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
  if (activate->iItem >= 0 && focused >= 0) InsertNameIntoChat(focused);
}

void CGamePlayerView::OnDblClick(NMHDR* header, LRESULT*) {
  auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
  const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
  if (activate->iItem < 0 || focused < 0) return;
  // Row and id are remembered together: the menu commands work on the id, while the details shown
  // here are read from the row.
  m_selectedRow = focused;
  m_selectedUserId = static_cast<int>(m_list.GetItemData(focused));
  ShowUserDetails(focused);
}

LRESULT CGamePlayerView::OnContextMenu(WPARAM, LPARAM lParam) {
  if (!m_list.m_hWnd) return 0;
  // Screen coordinates are signed 16-bit values: on a monitor to the left of the main one, 0xFFF6
  // has to become -10, not 65526.
  CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  CRect listRect;
  m_list.GetWindowRect(&listRect);
  // Both coordinates at -1 mean that the menu was asked for from the keyboard, so there is no
  // mouse position and the place comes from the selected row.
  const bool keyboard = point.x == -1 && point.y == -1;
  bool haveRow = true;
  if (keyboard) {
    const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0) {
      // With nothing selected the point still falls inside the list, but haveRow makes the check
      // below return without a menu.
      point = listRect.TopLeft();
      haveRow = false;
    } else {
      CRect icon;
      m_list.GetItemRect(selected, &icon, LVIR_ICON);
      // The menu opens at the middle of the row's icon: an icon at 4, 40 of 16 by 16 gives 12, 48,
      // which is then turned into screen coordinates.
      point = CPoint(icon.left + icon.Width() / 2, icon.top + icon.Height() / 2);
      m_list.ClientToScreen(&point);
      m_selectedRow = selected;
    }
  }
  if (::PtInRect(&listRect, point)) {
    if (!keyboard) {
      CPoint client = point;
      m_list.ScreenToClient(&client);
      // A click on the column titles opens no menu. They occupy the top of the list, so with
      // titles 20 high, a y of 10 is on them and a y of 30 is on the rows.
      CRect headerItem;
      if (CHeaderCtrl* header = m_list.GetHeaderCtrl();
          header && header->m_hWnd && header->SendMessage(HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&headerItem)) &&
          client.y < headerItem.Height())
        return 0;
      LVHITTESTINFO hit{};
      hit.pt = client;
      const int row = static_cast<int>(m_list.SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
      // The space below the last row belongs to no user, so no menu opens there.
      if (row < 0) return 0;
      m_selectedRow = row;
    } else if (!haveRow) {
      return 0;
    }
  } else {
    // A right click outside the list clears the selection; from the keyboard the selection is
    // kept.
    if (!keyboard) m_list.ClearSelection();
    return 0;
  }
  // The id is kept because the list can change while the menu is open; the commands look the user
  // up again instead of relying on the row number.
  m_selectedUserId = static_cast<int>(m_list.GetItemData(m_selectedRow));
  ShowContextMenu(m_selectedRow, point);
  return 0;
}

// ---- the menu ----

namespace {
bool IsPlayerMenuCommand(UINT id) {
  // Relies on the ids from the name item to the call item being consecutive: an id given a value
  // between them counts as a player command too.
  return (id >= IDM_PLAYER_INSERT_NAME && id <= IDM_PLAYER_CALL) || id == IDM_PLAYER_SEE_CARDS;
}
}  // namespace

void CGamePlayerView::ShowContextMenu(int row, CPoint point) {
  CGameApp* app = GameApp();
  CBitmapMenu menu;
  if (!app || !menu.LoadMenuById(IDR_PLAYER_MENU)) return;
  auto* popup = dynamic_cast<CBitmapMenu*>(menu.GetSubMenu(0));
  if (!popup) return;
  // A user who is no longer known gets no picture; the index -1 goes with a null image list below.
  const int faceIndex = app->FindUser(m_selectedUserId) ? app->GetFaceIndex(app->GetUserFaceId(m_selectedUserId)) : -1;
  popup->ModifyItem(app->GetUserDisplayName(m_selectedUserId), IDM_PLAYER_INSERT_NAME,
                    faceIndex >= 0 ? static_cast<HIMAGELIST>(app->GetSmallFaceList()) : nullptr, faceIndex);
  if (app->IsSilverRoom()) {
    // In a silver room the silver item moves up to stand before the level. It goes back in without
    // text, which is filled in below with the others.
    popup->RemoveMenu(IDM_PLAYER_SILVER, MF_BYCOMMAND);
    popup->InsertMenu(IDM_PLAYER_LEVEL, MF_BYCOMMAND | MF_STRING, IDM_PLAYER_SILVER, "");
  }
  // The values are read from the cells of the row, so the menu shows what the list shows; a column
  // that is not there gives an empty text to format.
  popup->SetMenuText(IDM_PLAYER_LEVEL, MenuLevelText(GetCell(row, kColumnLevel).str()).c_str(), MF_BYCOMMAND);
  popup->SetMenuText(IDM_PLAYER_SCORE, MenuScoreText(GetCell(row, kColumnScore).str()).c_str(), MF_BYCOMMAND);
  popup->SetMenuText(IDM_PLAYER_SILVER, MenuSilverText(GetCell(row, kColumnSilver).str()).c_str(), MF_BYCOMMAND);
  if (!IsCallOffered(m_selectedUserId == app->GetUserId(), app->IsWatching() != 0, app->IsWatcher(m_selectedUserId) != 0))
    popup->EnableMenuItem(IDM_PLAYER_CALL, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
  // Bold marks the default action, the one a double click on the row performs.
  popup->SetBoldItem(IDM_PLAYER_DETAILS);
  CustomizeContextMenu(row, popup);
  // The choice comes back here rather than as a WM_COMMAND that any program could send too.
  const UINT chosen = static_cast<UINT>(popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
  // The submenu goes with the menu, so popup must not be used after this. The command runs with
  // the menu already gone; 0 means that nothing was chosen.
  menu.DestroyMenu();
  if (chosen) RunMenuCommand(chosen);
}

// Sent to this window instead of calling a handler directly, so the command passes through
// OnCmdMsg and the message map like any other.
void CGamePlayerView::RunMenuCommand(UINT id) { SendOwnMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

BOOL CGamePlayerView::OnCmdMsg(UINT message, UINT code, UINT id, MsgArgs& args) {
  // A player command goes on only if it is accepted as the program's own, as sent by
  // RunMenuCommand. Otherwise TRUE reports it as handled, which ends its route without running a
  // handler. All other commands go straight to the base class.
  if (message == WM_COMMAND && code == CN_COMMAND && IsPlayerMenuCommand(id) &&
      !TakeOwnWindowMessage(m_hWnd, WM_COMMAND, args.wParam, args.lParam, "player menu command"))
    return TRUE;
  return CGameFormView::OnCmdMsg(message, code, id, args);
}

void CGamePlayerView::CustomizeContextMenu(int, CBitmapMenu*) {}

void CGamePlayerView::InsertNameIntoChat(int row) {
  CGameChatView* chat = CGameChatView::FindInFrame(this);
  if (!chat) return;
  CString text;
  // The chat pane sets this as the whole text of its input, so anything typed there before is
  // replaced: a cell reading abc leaves "abc,".
  text.Format("%s,", static_cast<const char*>(GetCell(row, kColumnName)));
  SendIssuedText(chat->m_hWnd, WM_CHAT_SETINPUT, text);
}

void CGamePlayerView::ShowUserDetails(int row) {
  CGameApp* app = GameApp();
  if (!app || row < 0) return;
  CWnd* main = MainWindow();
  app->PostHallShowUser(main ? main->m_hWnd : nullptr, static_cast<int>(m_list.GetItemData(row)));
}

void CGamePlayerView::OnInsertNameCmd() {
  CGameApp* app = GameApp();
  CGameChatView* chat = CGameChatView::FindInFrame(this);
  // The user may have left while the menu was open; without a row nothing is inserted.
  if (!app || !chat || FindUserRow(m_selectedUserId) < 0) return;
  CString text;
  text.Format("%s,", static_cast<const char*>(app->GetUserName(m_selectedUserId)));
  SendIssuedText(chat->m_hWnd, WM_CHAT_SETINPUT, text);
}

void CGamePlayerView::OnUserDetailsCmd() {
  // The row is looked up afresh, since it may have moved since the menu was opened.
  const int row = FindUserRow(m_selectedUserId);
  if (row >= 0) ShowUserDetails(row);
}

void CGamePlayerView::OnCallPlayerCmd() {
  CGameApp* app = GameApp();
  if (!app || !app->FindUser(m_selectedUserId)) return;
  const int chair = app->GetUserChair(m_selectedUserId);
  CGameConnection* connection = app->GetConnection();
  // The sound and the chat line follow only a call that was sent; a failure ends with the log
  // line.
  if (!connection || !connection->CallPlayer(m_selectedUserId)) {
    LogPrintf("the call of user %d was not sent", m_selectedUserId);
    return;
  }
  PlaySoundRes(kCallSound);
  if (CGameChatView* chat = CGameChatView::FindInFrame(this)) {
    // The caller's own chat line is made here: entries 0 and 4 of the record go into the notice as
    // the two users, and ShowPlayerCall turns their ids into names.
    const CallRecord record =
        MakeCallRecord(app->GetUserId(), app->GetRoomId(), app->GetTableNo(), app->GetChair(), m_selectedUserId, chair);
    chat->ShowPlayerCall(CallPlayerNotice{record[0], record[4]});
  }
}

// ---- seeing the cards ----

void CGamePlayerView::SetSeeCardsAllowed(int userId, bool allowed) {
  // Being a set, it holds a user once however often he is allowed, and one withdrawal is enough.
  // RemoveUser also drops the entry, so the permission does not outlast the user's stay.
  if (allowed) m_seeCardsAllowed.insert(userId);
  else m_seeCardsAllowed.erase(userId);
}

void CGamePlayerView::ShowSeeCardsRequest(int watcherId) {
  PlaySoundRes(kRequestSound);
  CWnd* main = MainWindow();
  auto* popup = new CSeeCardsRequestDlg(this);
  popup->SetRequester(watcherId);
  // The popup gets the ticket of the present table. CloseSeeCardsRequests puts a new one in its
  // place, so popups made before and after it hold different tickets.
  popup->SetTicket(m_requestTicket);
  popup->SetTopColor(kPopupColour);
  popup->SetBottomColor(kPopupColour);
  popup->SetSize(ScaleX(160), ScaleY(80));
  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The work area stands in when there is no main window to place the popup against.
  CRect mainRect(work);
  if (main && main->m_hWnd) main->GetWindowRect(&mainRect);
  // Without scaling, a main window whose right edge is at 1000 gives 1000 - 160 - 10 = 830, a
  // margin of 10 inside the edge.
  popup->SetLeft(mainRect.right - ScaleX(160) - ScaleX(10));
  // The gap below the main window is added: with the work area ending at 1040 and the window at
  // 900, the popup is raised by 10 + 140 = 150.
  popup->RaiseBaseline(ScaleY(10) + (work.bottom - mainRect.bottom));
  popup->SetShowTime(kPopupSeconds);
  CWnd* foreground = CWnd::FromHandle(::GetForegroundWindow());
  if (!popup->Show(IDD_SEE_CARDS_REQUEST, foreground, main)) return;  // deleted by Show
  // Handles of popups that have closed since are cleared out here, so the list does not grow with
  // each request. Keeping handles instead of pointers means that a popup deleted meanwhile leaves
  // nothing dangling.
  m_requestPopups.erase(std::remove_if(m_requestPopups.begin(), m_requestPopups.end(),
                                       [](HWND window) { return !::IsWindow(window); }),
                        m_requestPopups.end());
  m_requestPopups.push_back(popup->m_hWnd);
}

void CGamePlayerView::CloseSeeCardsRequests() {
  // The ticket changes before the popups are told to go, so those still sliding down already hold
  // an outdated one.
  m_requestTicket = std::make_shared<int>(0);
  for (HWND window : m_requestPopups)
    if (auto* popup = dynamic_cast<CSeeCardsRequestDlg*>(CWnd::FromHandlePermanent(window))) popup->SlideDown();
  m_requestPopups.clear();
}
