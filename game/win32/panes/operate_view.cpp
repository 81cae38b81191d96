/*
 * Fits the command pane to the current skin and turns its button clicks into messages to the main
 * window. LoadSkin fetches the two pictures and the button size; LayoutButtons places the buttons
 * by that size and OnEraseBkgnd paints the pictures behind them. A new skin and a new pane size
 * both lead to LayoutButtons, so the row follows either change.
 */
#include "game/win32/panes/operate_view.h"

#include "framework/win32/app/game_app.h"
#include "framework/win32/skin/game_skin_manager.h"
#include "framework/win32/views/game_table_view.h"
#include "framework/win32/util/gdi_helpers.h"
#include "framework/win32/util/masked_blit.h"
#include "game/win32/panes/frame_panes_lookup.h"
#include "resources/resource_ids.h"
#include "platform/closed_api/skinlib_api.h"
#include "ui/live_control.h"

IMPLEMENT_DYNCREATE(COperateView, CGameFormView)

BEGIN_MESSAGE_MAP(COperateView, CGameFormView)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_GAME_ENTERED, OnGameEntered)
  ON_BN_CLICKED(IDC_OPERATE_RULES, OnRulesButton)
  ON_BN_CLICKED(IDC_OPERATE_SETTINGS, OnSettingsButton)
  ON_BN_CLICKED(IDC_OPERATE_EXIT, OnExitButton)
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kCornerInset = 5;
}  // namespace

COperateView::COperateView() : CGameFormView(IDD_OPERATE_PANE) {}

COperateView::~COperateView() = default;

void COperateView::DoDataExchange(CDataExchange* dx) {
  CGameFormView::DoDataExchange(dx);
  // The four button ids must follow one another from IDC_OPERATE_RULES, as the index is simply
  // added to it.
  for (int i = 0; i < 4; ++i) DDX_Control(dx, IDC_OPERATE_RULES + i, m_buttons[i]);
}

void COperateView::OnInitialUpdate() { CFormView::OnInitialUpdate(); }

void COperateView::LoadSkin() {
  m_hBackground = skinppGetBitmapRes("OperateBK");
  m_hCorner = skinppGetBitmapRes("CornerRightTop");
  CGameApp* app = GameApp();
  CGameSkinManager* skins = app ? app->GetSkinManager() : nullptr;
  m_nButtonWidth = skins ? skins->GetButtonWidth() : 0;
  m_nButtonHeight = skins ? skins->GetButtonHeight() : 0;
  // Buttons placed for the old skin's size are placed again at the last known pane size; before
  // the first size there is nothing to place them by.
  if (m_hWnd && m_lastWidth) LayoutButtons(m_lastWidth, m_lastHeight);
}

void COperateView::LayoutButtons(int cx, int cy) {
  for (int i = 0; i < 4; ++i) {
    if (!m_buttons[i].m_hWnd) continue;
    const OperateButtonPlace place = OperateButtonPlaceOf(i, cx, cy, m_nButtonWidth, m_nButtonHeight);
    m_buttons[i].MoveWindow(place.x, place.y, place.width, place.height, TRUE);
  }
}

void COperateView::OnSize(UINT type, int cx, int cy) {
  // The corner hangs on the right edge, so a new width must repaint the whole pane and not just
  // the strip that was uncovered.
  CRect all(0, 0, cx, cy);
  InvalidateRect(&all, TRUE);
  CGameFormView::OnSize(type, cx, cy);
  // Button 3 is attached last in DoDataExchange, so its window stands for the whole row being
  // there.
  if (cx && m_buttons[3].m_hWnd) LayoutButtons(cx, cy);
}

BOOL COperateView::OnEraseBkgnd(CDC* dc) {
  if (!MainWindowOfThread()) return TRUE;
  CRect client;
  GetClientRect(&client);
  CGameTableView* table = FindPane<CGameTableView>();
  TileBitmap(dc, client, m_hBackground, table ? table->GetBackgroundColor() : RGB(0, 0, 0));
  DrawCorner(dc);
  return TRUE;
}

void COperateView::DrawCorner(CDC* dc) {
  if (!m_hCorner) return;
  BITMAP info{};
  if (!::GetObjectA(m_hCorner, sizeof info, &info) || info.bmWidth <= 0) return;
  HDC memory = ::CreateCompatibleDC(dc->m_hDC);
  HGDIOBJ old = ::SelectObject(memory, m_hCorner);
  CRect client;
  GetClientRect(&client);
  // With the inset of 5, a client area 300 wide gets the picture at x 295, so at most its first 5
  // columns are visible.
  BlitWithColorKey(dc->m_hDC, client.right - kCornerInset, client.top, info.bmWidth, info.bmHeight, memory, 0, 0, kMagenta);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

// The buttons run the main window's commands, as its menu would; a command acts only while its
// button is live.
void COperateView::OnRulesButton() {
  if (!IsControlCommandLive(this, IDC_OPERATE_RULES, "operate pane")) return;
  if (CWnd* main = MainWindowOfThread()) main->SendMessage(WM_COMMAND, IDC_OPERATE_RULES);
}

void COperateView::OnSettingsButton() {
  if (!IsControlCommandLive(this, IDC_OPERATE_SETTINGS, "operate pane")) return;
  if (CWnd* main = MainWindowOfThread()) main->SendMessage(WM_COMMAND, IDC_OPERATE_SETTINGS);
}

void COperateView::OnExitButton() {
  if (!IsControlCommandLive(this, IDC_OPERATE_EXIT, "operate pane")) return;
  // SendMessage returns after the close has been handled, when this pane may be gone: nothing that
  // uses the object may follow.
  if (CWnd* main = MainWindowOfThread()) main->SendMessage(WM_CLOSE);
}
