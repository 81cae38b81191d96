/*
 * Shows a web page and a score list under two drawn tabs, with one of the two child windows
 * visible at a time. Score changes go into m_model, and RenderList then rebuilds the list from it.
 * Page addresses travel as heap strings posted to the pane's own handlers, with m_issued recording
 * those still under way so that each is freed once. The current tab is changed by the outcome of a
 * page load, by the mouse passing over the tabs and by a timer that returns to the page.
 * OnInitialUpdate creates the child windows, so methods that may run earlier test the window
 * handles first.
 */
#include "game/win32/panes/ad_history_view.h"

#include "framework/win32/app/startup_phases.h"
#include "framework/win32/app/game_app.h"
#include "framework/win32/util/hall_paths.h"
#include "game/panes/pane_services.h"
#include "game/panes/score_tabs.h"
#include "game/model/table_state.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cctype>
#include <cstring>

IMPLEMENT_DYNAMIC(CAdWebCtrl, CGameHtmlCtrl)
IMPLEMENT_DYNCREATE(CAdHistoryView, CGameFormView)

BEGIN_MESSAGE_MAP(CAdHistoryView, CGameFormView)
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_MESSAGE(WM_GAME_ENTERED, OnGameEntered)
  ON_MESSAGE(WM_ADVERT_URL, OnAdvertUrl)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kListColour = 13565902;  // RGB 206, 255, 206
constexpr int kHeaderAllowance = 40;
constexpr int kRefreshCompletely = 3;
constexpr char kWebTabTitle[] = "公告";
constexpr char kScoreTabTitle[] = "战绩榜";

// Only text is lowered, so part must already be in lower case. A null text counts as empty.
bool ContainsLower(const char* text, const char* part) {
  std::string lower = text ? text : "";
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes from 0x80 up would give as plain char.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(part) != std::string::npos;
}

// The name may fill its whole array without a terminating zero, so the length is bounded by the
// array's size.
std::string RecordName(const UserRecord& record) { return std::string(record.name, strnlen(record.name, sizeof record.name)); }

}  // namespace

// ---- the web control ----------------------------------------------------------------------

void CAdWebCtrl::OnBeforeNavigate2(const char* url, DWORD flags, const char* targetFrame,
                                   const std::vector<BYTE>& postData, const char* headers, BOOL* cancel) {
  // The hall's links first (they are signed only for the platform's own hosts, whatever the
  // host filter of this control says); every other address goes on to the filter's handling.
  if (ContainsLower(url, "navcancl.")) m_navigationFailed = 1;
  // Noting the failure does not stop the navigation; the base class still handles the address, and
  // OnDocumentComplete reads the flag later.
  CGameHtmlCtrl::OnBeforeNavigate2(url, flags, targetFrame, postData, headers, cancel);
}

void CAdWebCtrl::OnNavigateError(const char*, const char*, DWORD, BOOL* cancel) {
  if (cancel) *cancel = FALSE;  // the browser shows its own error page
  // The browser's error page also completes as a document; this flag makes OnDocumentComplete
  // choose the score tab for it.
  m_navigationFailed = 1;
}

void CAdWebCtrl::OnDocumentComplete(const char* url) {
  // The web control is created before the list, so a document may complete while the board is only
  // half built; such an event is ignored.
  if (!url || !*url || !m_board || !m_board->ScoreList().m_hWnd) return;
  if (ContainsLower(url, "about:blank") || m_navigationFailed) {
    m_board->SetCurrentTab(CAdHistoryView::kScoreTab);
  } else {
    m_pageLoaded = 1;
    m_board->SetCurrentTab(CAdHistoryView::kWebTab);
  }
  m_board->Invalidate(TRUE);
  m_board->UpdateWindow();
}

// ---- the board ----------------------------------------------------------------------------

CAdHistoryView::CAdHistoryView()
    : CGameFormView(IDD_SCORE_BOARD), m_web(this), m_services(dynamic_cast<CGamePaneServices*>(GameApp())) {}

CAdHistoryView::~CAdHistoryView() {
  // Frees the strings whose messages were posted but never handled.
  for (std::string* block : m_issued) delete block;
}

void CAdHistoryView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  NoteStartupPhase("views' first updates");
  m_web.CreateFromStatic(IDC_SCORE_WEB_PLACE, this);
  NoteStartupPhase("web control");
  m_web.SetFilter(0);
  m_web.SetAllowedListFile(GetAdvertDomainFile());
  InitTabs();
  // Created with an empty rectangle; OnSize gives it its place below the tabs. If creation fails
  // the handle stays null, and RenderList and OnSize then pass the list over.
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 0, 0), this, kListId)) return;
  m_list.AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  m_list.SetBkColor(kListColour);
  m_list.SetTextBkColor(kListColour);
  RenderList();
  NoteStartupPhase("score board");
}

void CAdHistoryView::InitTabs() {
  LOGFONTA font{};
  HFONT own = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  // Falls back to the stock GUI font when the pane has no font of its own or it cannot be read.
  if (!own || !::GetObjectA(own, sizeof font, &font)) ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  // Old fonts are released first, since a CFont that still holds a handle cannot take a new one.
  // With the clearing of the lists below, this lets the method run again.
  m_tabFont.DeleteObject();
  m_boldTabFont.DeleteObject();
  m_tabFont.CreateFontIndirect(&font);
  font.lfWeight = FW_BOLD;
  m_boldTabFont.CreateFontIndirect(&font);
  m_tabWidths.clear();
  m_tabTitles.clear();
  // The order of these calls sets the tab indexes, which must agree with kWebTab and kScoreTab.
  AddTab(kWebTabTitle);
  AddTab(kScoreTabTitle);
}

void CAdHistoryView::AddTab(const char* title) {
  CClientDC dc(this);
  // Measured in the bold font, which the current tab uses, so a tab keeps its width when it is
  // selected. A title 48 pixels wide gives a tab of 58.
  CFont* old = dc.SelectObject(&m_boldTabFont);
  const CSize extent = dc.GetTextExtent(title, static_cast<int>(std::strlen(title)));
  dc.SelectObject(old);
  m_tabWidths.push_back(extent.cx + 10);
  m_tabTitles.push_back(title);
}

// The leading :: reaches the free function; the member of the same name would hide it.
int CAdHistoryView::HitTestTab(int x, int y) const { return ::HitTestTab(m_tabWidths, m_nCurrentTab, m_nTabHeight, x, y); }

// Swaps the child windows but does not repaint the tab strip; callers must invalidate the pane, as
// OnDocumentComplete does.
void CAdHistoryView::SetCurrentTab(int tab) {
  m_nCurrentTab = tab;
  ShowCurrentPane();
}

void CAdHistoryView::ShowCurrentPane() {
  const bool web = m_nCurrentTab == kWebTab;
  if (m_web.m_hWnd) m_web.ShowWindow(web ? SW_SHOW : SW_HIDE);
  if (m_list.m_hWnd) m_list.ShowWindow(web ? SW_HIDE : SW_SHOW);
}

void CAdHistoryView::DrawTab(CDC* dc, const TabShape& shape, bool current) {
  POINT outline[5];
  for (int i = 0; i < 5; ++i) outline[i] = {shape.outline[i].x, shape.outline[i].y};
  CBrush brush(current ? m_activeColour : m_inactiveColour);
  CBrush* oldBrush = dc->SelectObject(&brush);
  // The null pen keeps Polygon from drawing a border. The previous pen is put back before Polyline
  // traces the outline over the fill and title.
  HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, ::GetStockObject(NULL_PEN));
  ::Polygon(dc->m_hDC, outline, 5);
  ::SelectObject(dc->m_hDC, oldPen);
  // The local brush must be out of the device context before it is destroyed at the end of the
  // method.
  dc->SelectObject(oldBrush);
  CFont* oldFont = dc->SelectObject(current ? &m_boldTabFont : &m_tabFont);
  CRect title(shape.x, 0, shape.x + shape.width, m_nTabHeight);
  dc->DrawText(m_tabTitles[static_cast<size_t>(shape.tab)], &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc->SelectObject(oldFont);
  ::Polyline(dc->m_hDC, outline, 5);
}

void CAdHistoryView::OnDraw(CDC* paintDC) {
  CDC* dc = PrepareBackBuffer(paintDC);
  if (!dc) return;
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(0, 0, client.Width(), client.Height(), kListColour);
  dc->FillSolidRect(0, 0, client.Width(), m_nTabHeight, m_inactiveColour);
  if (!m_tabWidths.empty()) {
    dc->SetBkMode(TRANSPARENT);
    const std::vector<TabShape> order = TabDrawOrder(m_tabWidths, m_nCurrentTab, m_nTabHeight);
    for (const TabShape& shape : order) DrawTab(dc, shape, shape.tab == m_nCurrentTab);
  }
  PresentBackBuffer(paintDC);
  // OnMouseMove and OnTimer only change the tab index and invalidate, so this call is what brings
  // the matching child window up for them.
  ShowCurrentPane();
}

void CAdHistoryView::OnMouseMove(UINT flags, CPoint point) {
  const int tab = HitTestTab(point.x, point.y);
  if (tab != m_nCurrentTab) {
    // Passing over to the scores starts the return timer only while switches remain, and each
    // start uses one up. After that, hovering still changes the tab but no longer sets the timer.
    if (m_nHoverSwitches > 0 && tab != kWebTab) {
      SetTimer(kFallbackTimer, static_cast<UINT>(m_nFallbackSeconds * 1000));
      --m_nHoverSwitches;
    }
    m_nCurrentTab = tab;
    Invalidate(FALSE);
  }
  (void)flags;
  Default();
}

void CAdHistoryView::OnTimer(UINT_PTR id) {
  if (id != kFallbackTimer) return;
  // Nothing to return to: the page is already showing, or none has loaded.
  if (m_nCurrentTab == kWebTab || !m_web.IsPageLoaded()) {
    KillTimer(kFallbackTimer);
    return;
  }
  POINT cursor{};
  ::GetCursorPos(&cursor);
  CRect window;
  GetWindowRect(&window);
  if (::PtInRect(&window, cursor)) return;  // looked at still: the timer fires again
  m_nCurrentTab = kWebTab;
  UpdateWindow();
  Invalidate(TRUE);
  KillTimer(kFallbackTimer);
}

void CAdHistoryView::OnSize(UINT type, int cx, int cy) {
  // When the base class reports false, the child windows are left where they are.
  if (!CGameFormView::OnSize(type, cx, cy)) return;
  const int h = m_nTabHeight;
  if (m_list.m_hWnd) {
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES);
    // Four rows share the list's height below the header's allowance: the row height comes
    // from the small image list's image height.
    const int rowHeight = std::max(1, (cy - h - kHeaderAllowance) / 4);
    // The list lets go of the old image list before it is destroyed and rebuilt. With cy 240 and
    // tabs 20 high, a row is (240 - 20 - 40) / 4 = 45 pixels; in a very small pane the minimum of
    // 1 keeps the height valid.
    m_list.SetImageList(nullptr, LVSIL_SMALL);
    m_rowHeights.DeleteImageList();
    m_rowHeights.Create(1, rowHeight, ILC_COLOR32 | ILC_MASK, 1, 0);
    m_list.SetImageList(&m_rowHeights, LVSIL_SMALL);
    m_list.MoveWindow(0, h, cx, cy - h, TRUE);
  }
  if (m_web.m_hWnd) m_web.MoveWindow(0, h, cx, cy - h, TRUE);
}

// ---- the list -----------------------------------------------------------------------------

void CAdHistoryView::RenderList() {
  // Before the list exists, changes stay in the model; OnInitialUpdate renders them once it has
  // been created.
  if (!m_list.m_hWnd) return;
  // Redrawing is off during the rebuild to avoid flicker. It must be turned on again at the end,
  // followed by an Invalidate, or the list would keep its old picture.
  m_list.SendMessage(WM_SETREDRAW, FALSE);
  m_list.DeleteAllItems();
  // Deletes the first column until that fails, so the old number of columns need not be known.
  while (m_list.DeleteColumn(0)) {
  }
  const std::vector<std::string> titles = m_model.ColumnTitles();
  for (size_t i = 0; i < titles.size(); ++i) {
    const int width = i == kScoreNameColumn ? kScoreNameWidth : i == kScoreTotalColumn ? kScoreTotalWidth : kScoreRoundWidth;
    m_list.InsertColumn(static_cast<int>(i), titles[i].c_str(), LVCFMT_CENTER, width);
  }
  const std::vector<CScoreBoardModel::Row>& rows = m_model.Rows();
  for (size_t r = 0; r < rows.size(); ++r) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = static_cast<int>(r);
    // LVITEMA wants a non-const pointer, though inserting only reads the text.
    item.pszText = const_cast<char*>(rows[r].name.c_str());
    item.iImage = 0;
    item.lParam = static_cast<LPARAM>(rows[r].userId);
    const int index = static_cast<int>(m_list.SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    // Starts at 1 because column 0, the name, was filled by the insert.
    for (size_t c = 1; c < rows[r].cells.size(); ++c) m_list.SetItemText(index, static_cast<int>(c), rows[r].cells[c].c_str());
  }
  m_list.SendMessage(WM_SETREDRAW, TRUE);
  m_list.Invalidate(TRUE);
}

void CAdHistoryView::AddPlayer(const UserRecord& record) {
  m_model.AddPlayer(record.userId, RecordName(record));
  RenderList();
}

void CAdHistoryView::RemovePlayer(const UserRecord& record) {
  m_model.RemovePlayer(record.userId);
  RenderList();
}

void CAdHistoryView::ResetPlayers() {
  CGameApp* app = GameApp();
  // The index is the chair, so an empty chair keeps a default entry and the others do not move up.
  ScoreSeat seats[8];
  for (int chair = 0; chair < 8 && app; ++chair)
    if (const UserRecord* record = app->GetSeatRecord(chair)) seats[chair] = {record->userId, RecordName(*record)};
  m_model.ResetPlayers(seats);
  RenderList();
}

void CAdHistoryView::AddRoundScore(const TableResult& result) {
  CGameApp* app = GameApp();
  int seatIds[kTableChairs] = {};
  // Notes who sits at each chair now, so the model gets user ids along with the result; without an
  // application they stay 0.
  for (int chair = 0; chair < kTableChairs && app; ++chair) seatIds[chair] = app->GetSeatUserId(chair);
  m_model.AddRoundScore(result, seatIds);
  RenderList();
}

void CAdHistoryView::RebuildScoreBoard() {
  CGameApp* app = GameApp();
  // m_services is null when the application does not offer the pane services; the board then stays
  // as it is.
  if (!app || !m_services) return;
  ScoreSeat seats[kTableChairs];
  for (int chair = 0; chair < kTableChairs; ++chair)
    seats[chair] = {app->GetSeatUserId(chair), static_cast<const char*>(app->GetSeatUserName(chair))};
  m_model.RebuildScoreBoard(m_services->PaneTableState().Info(), seats);
  RenderList();
}

void CAdHistoryView::ClearRounds() {
  m_model.ClearRounds();
  RenderList();
}

// ---- the page -----------------------------------------------------------------------------

void CAdHistoryView::ReloadPage() {
  if (m_web.m_hWnd) m_web.Refresh2(kRefreshCompletely);
}

// Puts the text in a heap string and records it as under way. It belongs to m_issued until
// TakeIssued hands it out or the destructor frees it.
WPARAM CAdHistoryView::Issue(const char* text) {
  auto* block = new std::string(text ? text : "");
  m_issued.insert(block);
  return reinterpret_cast<WPARAM>(block);
}

// The word is compared as an address and never read through, so one that Issue did not make yields
// null. On success the caller owns the string and must delete it.
std::string* CAdHistoryView::TakeIssued(WPARAM word) {
  auto* block = reinterpret_cast<std::string*>(word);
  if (m_issued.erase(block) == 0) {
    LogPrintf("score board: a message word it did not issue was dropped");
    return nullptr;
  }
  return block;
}

void CAdHistoryView::PostAdvertUrl(const char* address) {
  if (!m_hWnd) return;
  const WPARAM block = Issue(address);
  // A failed post means no handler will run, so the string is taken back and freed here.
  if (!PostMessage(WM_ADVERT_URL, block)) delete TakeIssued(block);
}

void CAdHistoryView::PostGameEntered(const char* advertAddress) {
  if (!m_hWnd) return;
  const WPARAM block = Issue(advertAddress);
  if (!PostMessage(WM_GAME_ENTERED, block)) delete TakeIssued(block);
}

LRESULT CAdHistoryView::OnAdvertUrl(WPARAM word, LPARAM) {
  std::string* address = TakeIssued(word);
  if (!address) return 0;
  // An empty address leaves the present page in place.
  if (m_web.m_hWnd && !address->empty()) m_web.Navigate(address->c_str());
  delete address;
  return 0;
}

LRESULT CAdHistoryView::OnGameEntered(WPARAM word, LPARAM) {
  // A word this board did not issue ends the handling here, before any player is added or the
  // timer set.
  std::string* address = TakeIssued(word);
  if (!address) return 0;
  if (m_web.m_hWnd && !address->empty()) m_web.Navigate(address->c_str());
  delete address;
  CGameApp* app = GameApp();
  if (!app) return 0;
  for (int chair = 0; chair < 8; ++chair)
    if (const UserRecord* record = app->GetSeatRecord(chair)) m_model.AddPlayer(record->userId, RecordName(*record));
  // For a rejoined player or a watcher the board is also rebuilt from the table state, since the
  // seat records supply only ids and names.
  if (app->IsRejoinedPlayer() || app->IsWatching()) RebuildScoreBoard();
  RenderList();
  // Starts the return to the page tab; OnTimer stops the timer if that tab is already current or
  // no page has loaded.
  SetTimer(kFallbackTimer, static_cast<UINT>(m_nFallbackSeconds * 1000));
  return 0;
}
