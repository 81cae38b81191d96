/*
 * Runs the game table's window: its buttons, timers, skin pictures, state resets and painting. The
 * cards are left to m_CardBoard and the seats and clock to m_SeatPainter, while this view answers
 * their questions about the application, the layout cells and the timers. Painting goes through
 * DrawTable into a back buffer, which is then copied to the window, whole in OnDraw or by
 * rectangle in RedrawRegion. What is drawn comes from the shared table state, so a change to the
 * state is made first and the repaint asked for afterwards. The skin can arrive before the
 * controls exist, so both the skin load and the initial update load the button icons.
 */
#include "game/win32/table/table_view.h"

#include <algorithm>
#include <cstring>

#include "framework/win32/app/game_app.h"
#include "framework/win32/app/own_window_messages.h"
#include "framework/win32/skin/game_skin_manager.h"
#include "framework/records/user_records.h"
#include "framework/win32/util/app_main_window.h"
#include "game/win32/bid/button_font.h"
#include "game/win32/connection/connection.h"
#include "game/win32/app/game_settings.h"
#include "game/win32/app/player_control.h"
#include "game/win32/table_dialogs/table_cells.h"
#include "game/model/table_state.h"
#include "game/win32/table/detail/table_view_internal.h"
#include "game/win32/test_seams.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"
#include "platform/closed_api/skinlib_api.h"

IMPLEMENT_DYNCREATE(CTableView, CGameTableView)

BEGIN_MESSAGE_MAP(CTableView, CGameTableView)
  ON_MESSAGE(WM_GAME_ENTERED, OnGameEntered)
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_RBUTTONDOWN, OnRButtonDownMessage)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(WM_RESULT_CLOSED, OnResultClosed)
  ON_BN_CLICKED(IDC_TABLE_PLAY, OnPlayButton)
  ON_BN_CLICKED(IDC_TABLE_PASS, OnPassButton)
  ON_BN_CLICKED(IDC_TABLE_START, OnStartButton)
  ON_BN_CLICKED(IDC_TABLE_SEE_CARDS, OnSeeCardsButton)
  ON_BN_CLICKED(IDC_TABLE_SHOW_YES, OnShowYes)
  ON_BN_CLICKED(IDC_TABLE_SHOW_NO, OnShowNo)
  ON_BN_CLICKED(IDC_TABLE_SHOW_LL_YES, OnShowLLYes)
  ON_BN_CLICKED(IDC_TABLE_SHOW_LL_NO, OnShowLLNo)
  ON_COMMAND_RANGE(IDC_OWN_SELECT_1, IDC_OWN_SELECT_BOMBS, OnHandButton)
  ON_COMMAND_RANGE(IDC_OWN_SELECT_TRIPLES, IDC_OWN_SORT_GROUPS, OnHandButton)
  ON_COMMAND_RANGE(IDC_PARTNER_SELECT_TRIPLES, IDC_PARTNER_SELECT_3, OnHandButton)
END_MESSAGE_MAP()

namespace {

// The icon buttons in the order of their members.
const int kIconIds[kTableIconButtons] = {
    IDC_OWN_SELECT_TRIPLES,    IDC_OWN_SORT_GROUPS,     IDC_OWN_SORT_REVERSE,    IDC_OWN_SORT_NORMAL,
    IDC_OWN_SELECT_BOMBS,      IDC_OWN_SELECT_3,        IDC_OWN_SELECT_2,        IDC_OWN_SELECT_1,
    IDC_PARTNER_SELECT_TRIPLES, IDC_PARTNER_SORT_GROUPS, IDC_PARTNER_SORT_REVERSE, IDC_PARTNER_SORT_NORMAL,
    IDC_PARTNER_SELECT_BOMBS,  IDC_PARTNER_SELECT_2,    IDC_PARTNER_SELECT_1,    IDC_PARTNER_SELECT_3,
};

// The skin's icon of each icon button.
struct IconName {
  // Passed to SkinLibLoadIcon as it stands.
  const char* file;
  int own, partner;
};
// Eight rows with two buttons each cover the sixteen ids of kIconIds. A button added there needs a
// place here as well, or LoadButtonIcons never gives it an icon.
const IconName kIconNames[] = {
    {"arrow_left.ico", IDC_OWN_SORT_NORMAL, IDC_PARTNER_SORT_NORMAL},
    {"arrow_right.ico", IDC_OWN_SORT_REVERSE, IDC_PARTNER_SORT_REVERSE},
    {"count.ico", IDC_OWN_SORT_GROUPS, IDC_PARTNER_SORT_GROUPS},
    {"Count1.ico", IDC_OWN_SELECT_1, IDC_PARTNER_SELECT_1},
    {"Count2.ico", IDC_OWN_SELECT_2, IDC_PARTNER_SELECT_2},
    {"Count3.ico", IDC_OWN_SELECT_3, IDC_PARTNER_SELECT_3},
    {"bomb.ico", IDC_OWN_SELECT_BOMBS, IDC_PARTNER_SELECT_BOMBS},
    {"lun.ico", IDC_OWN_SELECT_TRIPLES, IDC_PARTNER_SELECT_TRIPLES},
};

// Green 64 with no red or blue, RGB 0, 64, 0, for a skin that names no table colour.
constexpr COLORREF kDefaultTableColour = 0x4000;
constexpr COLORREF kMagenta = RGB(255, 0, 255);

void DefaultPause(DWORD milliseconds) { ::Sleep(milliseconds); }
int DefaultMessageBox(HWND owner, const char* text, const char* title, UINT style) {
  return ::MessageBoxA(owner, text, title, style);
}

// Neither pointer is ever null: both start at the defaults, and the setters put the default back
// when given null. TablePause and TableMessageBox therefore call them without a test.
TablePauseFunction g_pause = &DefaultPause;
TableMessageBoxFunction g_messageBox = &DefaultMessageBox;

}  // namespace

void SetTablePauseFunction(TablePauseFunction pause) { g_pause = pause ? pause : &DefaultPause; }
void SetTableMessageBoxFunction(TableMessageBoxFunction box) { g_messageBox = box ? box : &DefaultMessageBox; }

void TablePause(DWORD milliseconds) { g_pause(milliseconds); }
// The boxes of the table carry the program's title, as the class library's own boxes do.
int TableMessageBox(HWND owner, const char* text, UINT style) {
  CWinApp* app = AfxGetApp();
  // The title is kept in a local string because the box function gets a pointer into it, which
  // must stay valid until the box is closed.
  const CString title = app ? app->GetAppTitle() : CString();
  return g_messageBox(owner, text ? text : "", title, style);
}

// ---- construction ------------------------------------------------------------------------------

CTableView::CTableView()
    : CGameTableView(IDD_TABLE_VIEW),
      m_app(GameApp()),
      m_services(dynamic_cast<CTableAppServices*>(m_app)),
      m_settings(m_services ? &m_services->GetGameSettings() : nullptr) {
  // m_services is cast from m_app, and m_settings is read through m_services. Members are
  // initialised in the order of their declaration, so the class must declare these three in that
  // order.
  std::fill(std::begin(m_EffectCards), std::end(m_EffectCards), -1);
  m_CardBoard = std::make_unique<CCardBoard>(this);
  m_SeatPainter = std::make_unique<CSeatPainter>(this);
  m_Rules = std::make_unique<CGameRules>();  // the game's constructor values
  // The drawing objects ask this view for the own chair and its size while it lives.
  m_previousContext = CDrawObjectBase::Context();
  CDrawObjectBase::SetContext(this);
}

CTableView::~CTableView() {
  // Restored only while this view is still the context. If another view has taken the place since,
  // its setting must stay.
  if (CDrawObjectBase::Context() == this) CDrawObjectBase::SetContext(m_previousContext);
  // The window is destroyed here, while the dialog object is still whole, and not left to the
  // member's destructor.
  if (m_LayoutDialog.m_hWnd) m_LayoutDialog.DestroyWindow();
}

void CTableView::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_TABLE_LOOK_BOTTOM, m_btnLookBottom);
  DDX_Control(dx, IDC_TABLE_SHOW_LL_YES, m_btnShowLLYes);
  DDX_Control(dx, IDC_TABLE_SHOW_LL_NO, m_btnShowLLNo);
  DDX_Control(dx, IDC_TABLE_SELECT_ALL, m_btnSelectAll);
  DDX_Control(dx, IDC_TABLE_SHOW_YES, m_btnShowYes);
  DDX_Control(dx, IDC_TABLE_POINTS, m_stcTablePoints);
  DDX_Control(dx, IDC_TABLE_START, m_btnStart);
  DDX_Control(dx, IDC_TABLE_SHOW_NO, m_btnShowNo);
  // Button i of m_btnIcons belongs to id i of kIconIds; LoadButtonIcons finds its button by the
  // same index.
  for (int i = 0; i < kTableIconButtons; ++i) DDX_Control(dx, kIconIds[i], m_btnIcons[i]);
  DDX_Control(dx, IDC_TABLE_PASS, m_btnPass);
  DDX_Control(dx, IDC_TABLE_PLAY, m_btnPlay);
  DDX_Control(dx, IDC_TABLE_SEE_CARDS, m_btnSeeCards);
}

// ---- the application -----------------------------------------------------------------------------

CConnection* CTableView::Connection() const {
  return m_app ? dynamic_cast<CConnection*>(m_app->GetConnection()) : nullptr;
}

// Gives a usable state in every case, so callers need no test. The fallback is one static object,
// shared by the views that have no game services, and what one of them writes stays in it.
CTableState& CTableView::TableState() {
  if (m_services) return m_services->GetTableState();
  static CTableState none;  // a view without the game's application draws an empty table
  return none;
}

BOOL CTableView::IsWatching() const {
  return m_app ? m_app->IsWatching() : FALSE;
}

// Minus 1 matches no real chair, so comparisons with the own chair fail without an application.
int CTableView::OwnChair() const {
  return m_app ? m_app->GetChair() : -1;
}

int CTableView::OwnUserId() const {
  return m_app ? m_app->GetUserId() : 0;
}

bool CTableView::IsSmallScreen() const {
  return m_app && m_app->IsSmallScreen();
}

DWORD CTableView::RoomOptions() const {
  return m_app ? static_cast<DWORD>(m_app->GetRoomOptions()) : 0;
}

CString CTableView::SkinIniPath() const {
  return m_app ? m_app->GetSkinPath() : CString();
}

int CTableView::SortFlag() const {
  return m_settings ? m_settings->Settings().SortFlag : 0;
}

// TRUE says that the chair number is valid and an application is there, not that somebody sits on
// the chair. On FALSE both outputs keep the caller's values.
BOOL CTableView::GetSeatUser(int chair, DWORD& userId, CString& name) const {
  if (!m_app || !IsChair(chair)) return FALSE;
  userId = static_cast<DWORD>(m_app->GetSeatUserId(chair));
  name = m_app->GetSeatUserName(chair);
  return TRUE;
}

CString CTableView::SeatUserName(int chair) const {
  return m_app && IsChair(chair) ? m_app->GetSeatUserName(chair) : CString();
}

void CTableView::PlayGameSound(UINT id, UINT flags) {
  if (m_app) m_app->PlayGameSound(static_cast<int>(id), static_cast<int>(flags));
}

void CTableView::Pause(DWORD milliseconds) { TablePause(milliseconds); }

BOOL CTableView::SendDealOk() {
  CConnection* connection = Connection();
  return connection ? connection->REQ_DEALOK(TRUE) : FALSE;
}

void CTableView::ShowError(const char* text) {
  CWnd* main = AppMainWindow();
  // Owned by the main window, so that the whole program waits for the answer and not just the
  // table; the view itself is the owner when there is no main window.
  TableMessageBox(main ? main->m_hWnd : m_hWnd, text, MB_OK | MB_ICONERROR);
}

void CTableView::ShowInfoBox(HWND owner, const char* text) {
  CWnd* main = AppMainWindow();
  // The owner may have been closed before the message came up, so a dead handle is replaced as a
  // missing one is.
  if (!owner || !::IsWindow(owner)) owner = main ? main->m_hWnd : m_hWnd;
  TableMessageBox(owner, text, MB_OK | MB_ICONINFORMATION);
}

// The leading colons reach the free function from player_control.h; without them the name would
// mean this method, which hides it.
void CTableView::ShowPlayerControl(int id, BOOL show) { ::ShowPlayerControl(Control(id), show, IsWatching()); }

// ---- the bid dialog's questions ----------------------------------------------------------------

int CTableView::BidSeconds() const { return const_cast<CTableView*>(this)->TableState().Info().bidSeconds; }

// Ranks 15 and 16 are the jokers' ranks here: two cards of rank 15 and one of rank 16 in the own
// hand give 3.
int CTableView::CountOwnJokers() const {
  return m_CardBoard->CountRankInHand(kOwnSeat, 15) + m_CardBoard->CountRankInHand(kOwnSeat, 16);
}

BOOL CTableView::SendBid(int pass, int points) {
  CConnection* connection = Connection();
  return connection ? connection->REQ_AuctionBanker(pass, points) : FALSE;
}

// Compares before it clears: a late word from an older dialog must not drop the pointer to a newer
// one.
void CTableView::OnBidDialogGone(CBidDialog* dialog) {
  if (m_pBidDialog == dialog) m_pBidDialog = nullptr;
}

// ---- skin ------------------------------------------------------------------------------------------

void CTableView::LoadSkinResources() {
  CGameSkinManager* skins = m_app ? m_app->GetSkinManager() : nullptr;
  // The skin's own TableColor is taken when there is a skin manager, and kDefaultTableColour
  // serves both as its fallback and as the colour without a manager.
  SetBackgroundColor(skins ? skins->ReadColor("CommColors", "TableColor", kDefaultTableColour) : kDefaultTableColour);
  SetBackgroundPicture(skinppGetBitmapRes("TableCloth"), FALSE);
  m_CardBoard->LoadEffectPictures();
  m_SeatPainter->LoadSkinPictures();
  LoadButtonIcons();
  m_hAutoPlayBitmap = skinppGetBitmapRes("tuoguan");
  m_hReadyBitmap = skinppGetBitmapRes("Ready");
  m_hBase1 = skinppGetBitmapRes("base1");
  m_hBase2 = skinppGetBitmapRes("base2");
  m_hBase3 = skinppGetBitmapRes("base3");
  // The banner's frames come from the default skin whatever skin is chosen.
  const CString folder = m_app ? m_app->GetExeDir() : CString();
  for (int i = 0; i < 4; ++i) {
    CString path;
    path.Format("%sskins\\skin1\\waitsolo%d.png", static_cast<const char*>(folder), i);
    // A frame that fails is logged and the loop goes on, so one bad file does not cost the other
    // frames.
    if (!m_imgWait[i].Load(path)) LogPrintf("waiting banner frame %s: not a picture", static_cast<const char*>(path));
  }
}

// The frame loads the skin before the initial update attaches the buttons: the update loads
// their icons again, so that they show from the first paint.
void CTableView::LoadButtonIcons() {
  for (const IconName& icon : kIconNames) {
    for (int id : {icon.own, icon.partner}) {
      for (int i = 0; i < kTableIconButtons; ++i) {
        // Skips the other members and a button that has no window yet; the initial update comes
        // back for the latter.
        if (kIconIds[i] != id || !m_btnIcons[i].m_hWnd) continue;
        HICON loaded = SkinLibLoadIcon(icon.file);
        // When the icon can't be loaded, the button keeps the one it had.
        if (loaded) m_btnIcons[i].SetIcon(loaded, loaded);
      }
    }
  }
}

// ---- set-up ------------------------------------------------------------------------------------------

void CTableView::OnInitialUpdate() {
  // The base class comes first because its update attaches the controls that the rest of this
  // method places, gives fonts and skins.
  CGameTableView::OnInitialUpdate();
  // A size that came before the controls were attached placed nothing.
  PlaceControls(GetClientWidth(), GetClientHeight());
  InitTableLayoutCells();
  CreateButtonFont(m_fontButtons);
  CreatePointsFont(m_fontPoints);
  // A control does not copy the font it is given. The fonts are members so that they live as long
  // as the controls that use them.
  m_stcTablePoints.SetFont(&m_fontPoints);
  for (CButton* button : {&m_btnStart, &m_btnPlay, &m_btnPass, &m_btnLookBottom, &m_btnSeeCards})
    button->SetFont(&m_fontButtons);
  for (CSkinButton& button : m_btnIcons) {
    SkinLibSetWindowSkin(button.m_hWnd, FALSE);
    button.SetFlat(FALSE, FALSE);
  }
  LoadButtonIcons();
  m_CardBoard->LayoutPile();
  m_CardBoard->ResetHandLayout();
  m_CardBoard->LayoutThrownSlots();
  m_SeatPainter->ClearClock();
}

LRESULT CTableView::OnGameEntered(WPARAM wParam, LPARAM lParam) {
  if (!TakeOwnWindowMessage(m_hWnd, WM_GAME_ENTERED, wParam, lParam, "game entered (table)")) return 0;
  m_SeatPainter->LoadSeatNames();
  m_CardBoard->LayoutThrownSlots();
  const BOOL watching = IsWatching();
  // A player who comes back and a watcher both enter a table that may be in play, so it is
  // restored from the state. A new player gets a full pile and waits for the start.
  if ((m_app && m_app->IsRejoinedPlayer()) || watching) {
    RestoreTable();
  } else {
    m_CardBoard->LayoutPile();
    m_CardBoard->FillPile();
    // In an automatic room a first launch shows the waiting banner and no start button. After a
    // relaunch, or in an ordinary room, the banner is off and the start button appears.
    if (m_app && m_app->IsAutoStartRoom() && !m_app->IsRelaunched()) {
      SetWaitBanner(TRUE);
    } else {
      SetWaitBanner(FALSE);
      ShowPlayerControl(IDC_TABLE_START, TRUE);
    }
  }
  if (watching) {
    m_btnSeeCards.ShowWindow(SW_SHOW);
    m_btnSeeCards.EnableWindow(TRUE);
  }
  // The cells are laid out after the branches above have settled what is shown, and the redraw
  // comes last so that it paints the result.
  LayoutTableCells();
  Redraw();
  return 0;
}

// Brings the view back to the state between rounds: status 0, no timers, no play or hand buttons,
// no bid dialog and no ready pictures. It leaves the cards alone and does not redraw the whole
// table, so a caller that changes those has to do so itself.
void CTableView::ResetTable() {
  m_nWaitState = eTimerIdle;
  TableState().SetStatus(0);
  StopClock();
  // Every countdown of the last state stops with it, so that none fires in the next.
  KillStatusCountdown();
  // The id is set back to 0 along with the kill, since a nonzero id is what marks this timer as
  // running.
  if (m_nMingPaiTimer) {
    KillTimer(m_nMingPaiTimer);
    m_nMingPaiTimer = 0;
  }
  m_CardBoard->KillCardTimer(kAutoPassTimer);
  m_CardBoard->KillCardTimer(kPlayForNextTimer);
  // A clock that no longer runs shows no digits.
  m_SeatPainter->SetTurnClock(FALSE);
  if (m_SeatPainter->IsClockShown()) {
    // The flag goes first: the repaint draws the clock only while it is shown, so this order wipes
    // it off the table.
    m_SeatPainter->SetClockShown(FALSE);
    m_SeatPainter->RepaintClock();
  }
  ShowPlayButtons(FALSE);
  ShowHandButtons(FALSE);
  std::fill(std::begin(m_nSelectToggle), std::end(m_nSelectToggle), 0);
  ShowControl(&m_btnLookBottom, FALSE);
  if (m_pBidDialog) {
    CBidDialog* dialog = m_pBidDialog;
    // The member is cleared before the window goes, so nothing that runs during DestroyWindow can
    // reach the closing dialog through it. A call of OnBidDialogGone then finds no match and
    // changes nothing.
    m_pBidDialog = nullptr;
    if (dialog->m_hWnd) dialog->DestroyWindow();
  }
  m_SeatPainter->SetAutoPlay(FALSE);
  m_bShowReadyPictures = FALSE;
  m_SeatPainter->SetAllHighlighted(FALSE);  // the ready flags
  m_corrections.Reset();
}

void CTableView::OnDestroy() {
  // The clock and the dialog are dealt with while this window still exists; the base class has its
  // turn last.
  StopClock();
  if (m_pBidDialog) {
    CBidDialog* dialog = m_pBidDialog;
    m_pBidDialog = nullptr;
    if (dialog->m_hWnd) dialog->DestroyWindow();
  }
  CGameTableView::OnDestroy();
}

// ---- drawing -------------------------------------------------------------------------------------

void CTableView::OnDrawBackground(CDC* dc, const RECT* rect) {
  CGameTableView::DrawBackground(dc, rect);
  // The banner counts as background, so plates, cards and clock are painted over it.
  DrawWaitBanner(dc);
}

// The base class's hook is led to OnDrawBackground, which calls the base version by its qualified
// name and so does not come back here.
void CTableView::DrawBackground(CDC* dc, const CRect& rect) { OnDrawBackground(dc, &rect); }

// Paints from back to front, so the order of the calls decides what covers what: background,
// panel, plates, cards, clock, and then the pictures that lie on top. A null clip means the whole
// client area. A hiddenThrownSeat of -1 hides no seat's thrown cards. Full paints and partial ones
// share this method, so something drawn elsewhere would vanish at the next repaint.
void CTableView::DrawTable(CDC* dc, const CRect* clip, int hiddenThrownSeat) {
  const CRect all = ClientArea();
  OnDrawBackground(dc, clip ? clip : &all);
  DrawPanel(dc);
  m_SeatPainter->DrawPlates(dc, clip);
  m_CardBoard->DrawBoard(dc, clip, hiddenThrownSeat);
  if (m_SeatPainter->IsClockShown()) m_SeatPainter->DrawClock(dc);
  const CTableState& state = TableState();
  // The picture is for those who wait: it stays away while cards are being dealt and from the
  // player whose turn it is to decide.
  if (!m_CardBoard->IsDealing() && state.HasStatus(TS_WAITING_SHOW_LL) &&
      state.GetCurrentChair() != OwnChair()) {
    m_SeatPainter->DrawWaitPicture(dc);
  }
  // The effect is stored by chair but drawn by seat. Minus 1 stands for no effect and fails
  // IsSeat, and an effect whose seat has no thrown cards left is not drawn either.
  const int effectSeat = m_nEffectChair >= 0 ? m_CardBoard->ChairToSeat(m_nEffectChair) : -1;
  if (IsSeat(effectSeat) && m_CardBoard->HasThrownCards(effectSeat)) DrawCardTypeEffect(dc, effectSeat, m_nEffectType);
  DrawReadyPictures(dc);
}

void CTableView::OnDraw(CDC* dc) {
  m_bScoresMarked = FALSE;
  m_bTablePointsMarked = FALSE;
  // A pending layout is caught up before anything is drawn, since the drawing reads its cells. The
  // dialog is laid over this view's window in screen coordinates, and the flag is cleared so that
  // it happens once for each request.
  if (m_LayoutDialog.m_hWnd && m_bRelayoutPending) {
    CRect window;
    GetWindowRect(&window);
    m_LayoutDialog.MoveWindow(&window, FALSE);
    m_LayoutDialog.RelayoutControls(window.left, window.top, window.right, window.bottom);
    m_bRelayoutPending = FALSE;
  }
  CDC* buffer = PrepareBackBuffer(dc);
  if (!buffer) return;
  DrawTable(buffer, nullptr, -1);
  PresentBackBuffer(dc);
  // The skin library gets the buffer after the whole table is in it.
  skinppSetBackgroundDC(m_hWnd, buffer->GetSafeHdc());
}

void CTableView::EnsureBackBuffer() {
  CRect client;
  GetClientRect(&client);
  BITMAP info{};
  // A buffer of exactly the client size is kept with its contents. After a resize from 800 by 600
  // to 1024 by 768 the sizes differ, so the buffer is prepared again and the table drawn in full;
  // a partial redraw would otherwise land on a bitmap with nothing around it.
  if (m_backDC.m_hDC && m_backBitmap.m_hObject && m_backBitmap.GetBitmap(&info) && info.bmWidth == client.Width() &&
      info.bmHeight == client.Height()) {
    return;
  }
  // The screen as it would be after a full paint.
  CClientDC window(this);
  if (!PrepareBackBuffer(&window)) return;
  DrawTable(&m_backDC, nullptr, -1);
}

// Null without a window or when no buffer could be made; otherwise the buffer already holds a
// complete table.
CDC* CTableView::BackBuffer() {
  if (!m_hWnd) return nullptr;
  EnsureBackBuffer();
  return m_backDC.m_hDC ? &m_backDC : nullptr;
}

// Copies and draws nothing: the rectangle must be up to date in the buffer before the call. Source
// and target positions are the same, as the buffer is as large as the client area.
void CTableView::Present(const CRect& rect) {
  if (!m_hWnd || !m_backDC.m_hDC) return;
  CClientDC window(this);
  window.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &m_backDC, rect.left, rect.top, SRCCOPY);
}

void CTableView::RedrawRegion(const CRect& rect, int hiddenThrownSeat) {
  CDC* buffer = BackBuffer();
  if (!buffer || rect.IsRectEmpty()) return;
  // The clip set below must not outlive this call, or the next full paint into the same buffer
  // would be confined to this rectangle.
  const int saved = buffer->SaveDC();
  ::IntersectClipRect(buffer->GetSafeHdc(), rect.left, rect.top, rect.right, rect.bottom);
  // Everything that touches the rectangle is drawn again, not just the part that changed, because
  // the pieces overlap. The window sees the finished result in one copy, without flicker.
  DrawTable(buffer, &rect, hiddenThrownSeat);
  buffer->RestoreDC(saved);
  Present(rect);
}

void CTableView::DrawPanel(CDC* dc) {
  const CTableState& state = TableState();
  const HBITMAP pictures[3] = {m_hBase1, m_hBase2, m_hBase3};
  // The state works out the pieces from the screen's height, not from this view's size.
  for (const PanelBlit& blit : state.PanelBlits(::GetSystemMetrics(SM_CYSCREEN))) {
    // The piece's picture number is an index from 0 to 2 into the three base pictures. One that
    // the skin lacks is left out and the others are still drawn.
    HBITMAP picture = pictures[blit.picture];
    if (picture) {
      DrawTransparentBitmap(dc, blit.x, blit.y, blit.width, blit.height, picture, blit.sourceX, 0, blit.width,
                            blit.height, kMagenta);
    }
  }
  if (m_SeatPainter->IsAutoPlay() && m_hAutoPlayBitmap) {
    BITMAP info{};
    // The picture's own size is needed to place it, so nothing is drawn when it can't be read.
    if (::GetObjectA(m_hAutoPlayBitmap, sizeof info, &info)) {
      const PanelRect r = CTableState::GetAutoPlayPictureRect(GetClientWidth(), GetClientHeight(), info.bmWidth,
                                                              info.bmHeight);
      DrawTransparentBitmap(dc, r.left, r.top, info.bmWidth, info.bmHeight, m_hAutoPlayBitmap, 0, 0, info.bmWidth,
                            info.bmHeight, kMagenta);
    }
  }
}

void CTableView::RepaintPanel() {
  if (!m_hWnd) return;
  const PanelRect r = CTableState::GetPanelRect();
  RedrawRegion(CRect(r.left, r.top, r.right, r.bottom), -1);
}

void CTableView::RepaintPlates() {
  for (int seat = 0; seat < kTableChairs; ++seat) m_SeatPainter->RepaintPlate(seat);
}

void CTableView::ShowPanel() {
  // The state is changed first, as the repaint takes the panel's pieces from it.
  TableState().SetPanelVisible(true);
  RepaintPanel();
}

// ---- what the board asks -----------------------------------------------------------------------

BOOL CTableView::GetCellRect(const char* name, CRect& rect) const {
  CRect found;
  // The search writes to a local rectangle, so the caller's keeps its value when there is no such
  // cell.
  if (!GetTableCell(m_LayoutDialog, name, found)) return FALSE;
  rect = found;
  return TRUE;
}

// The result is the timer's id, or 0 when it was not started. Starting an id that already runs
// replaces that timer and begins its interval anew.
UINT CTableView::StartViewTimer(UINT id, UINT milliseconds) {
  return m_hWnd ? static_cast<UINT>(SetTimer(id, milliseconds)) : 0;
}

void CTableView::StopViewTimer(UINT id) {
  if (m_hWnd) KillTimer(id);
}

void CTableView::StartTurnClock() { StartClock(); }

void CTableView::StartStatusPoll(UINT milliseconds) {
  if (m_hWnd) m_nPollTimer = SetTimer(kStatusPollTimer, milliseconds);
}

void CTableView::KillStatusCountdown() {
  if (m_nCountdownTimer && m_hWnd) KillTimer(m_nCountdownTimer);
  // Set to 0 even without a window, so a second call finds nothing to stop.
  m_nCountdownTimer = 0;
}

void CTableView::StartMingPaiCountdown() {
  if (m_hWnd) m_nMingPaiTimer = SetTimer(kMingPaiCountdownTimer, kCountdownMillis);
}

// The three values belong together and are read back by GetPlayComparison. The first two also
// choose the effect that DrawTable paints, so setting them changes the next paint; no repaint is
// asked for here.
void CTableView::SetPlayComparison(const PlayToBeat& values) {
  m_nEffectType = values.announcedType;
  m_nEffectChair = values.announcerChair;
  m_nLastPlayChair = values.lastPlayChair;
}

PlayToBeat CTableView::GetPlayComparison() const {
  PlayToBeat values;
  values.announcedType = m_nEffectType;
  values.announcerChair = m_nEffectChair;
  values.lastPlayChair = m_nLastPlayChair;
  return values;
}

void CTableView::ShowTeamSigns() {
  BYTE teams[kTableChairs];
  const TableInfo& info = TableState().Info();
  // The teams are handed over by chair number, not by seat on the screen.
  for (int chair = 0; chair < kTableChairs; ++chair) teams[chair] = info.chairs[chair].team;
  m_SeatPainter->SetTeams(teams);
}

void CTableView::SetSeatHandSpread(int seat, BOOL compact) {
  // The own seat is left out on purpose of this call, and a number that is no seat is ignored as
  // well.
  if (seat == kOwnSeat || !IsSeat(seat)) return;
  m_CardBoard->SetSeatHandSpread(seat, compact);
}
