/*
 * Paints a dialog bar's background from a plain colour or from a bitmap that is tiled, stretched
 * or placed at an edge, a corner or the centre. The setters only store the choice and, when asked,
 * invalidate the window; the painting itself happens in OnEraseBkgnd, which gets the rectangles
 * from BkBitmapPlacements. A strip along the bottom keeps the button face colour in both cases,
 * and OnPaintBar is called last to draw on top. Creation posts a message to itself, and its
 * handler fills the controls and calls OnInitBar.
 */
#include "ui/bk_dialog_bar.h"

IMPLEMENT_DYNAMIC(CBkDialogBar, CDialogBar)

namespace {

constexpr UINT WM_INIT_BAR = WM_USER + 1;
constexpr int kStripHeight = 2;

// Start positions from one end up to but not including the other: 0 to 100 in steps of 40 gives 0,
// 40 and 80, so the last tile may stick out. The step must be positive or the loop wouldn't end.
std::vector<int> Steps(int from, int to, int step) {
  std::vector<int> at;
  for (int v = from; v < to; v += step) at.push_back(v);
  return at;
}

}  // namespace

std::vector<CRect> BkBitmapPlacements(int mode, const CRect& area, CSize bitmap) {
  const int w = bitmap.cx, h = bitmap.cy;
  // Also protects the tiling modes, since Steps needs a positive step.
  if (w <= 0 || h <= 0) return {};
  // Width 100 and bitmap 40 give an offset of 30; a bitmap of 141 gives -21, so both sides are cut
  // about equally.
  const int centreX = area.left + ((area.Width() - w) >> 1);  // arithmetic shift: may start left of the area
  const int centreY = area.top + ((area.Height() - h) >> 1);
  const int right = area.right - w, bottom = area.bottom - h;
  auto at = [&](int x, int y) { return CRect(x, y, x + w, y + h); };
  std::vector<CRect> out;
  switch (mode) {
    case 0:
      for (int y : Steps(area.top, area.bottom, h))
        for (int x : Steps(area.left, area.right, w)) out.push_back(at(x, y));
      break;
    case 1: out.push_back(at(centreX, centreY)); break;
    // The only mode whose rectangle isn't the bitmap's size, which is why OnEraseBkgnd stretches
    // for it.
    case 2: out.push_back(area); break;
    case 3: for (int x : Steps(area.left, area.right, w)) out.push_back(at(x, area.top)); break;
    case 4: for (int x : Steps(area.left, area.right, w)) out.push_back(at(x, bottom)); break;
    case 5: for (int y : Steps(area.top, area.bottom, h)) out.push_back(at(area.left, y)); break;
    case 6: for (int y : Steps(area.top, area.bottom, h)) out.push_back(at(right, y)); break;
    case 7: out.push_back(at(area.left, area.top)); break;
    case 8: out.push_back(at(right, area.top)); break;
    case 9: out.push_back(at(centreX, area.top)); break;
    case 10: out.push_back(at(area.left, bottom)); break;
    case 11: out.push_back(at(right, bottom)); break;
    case 12: out.push_back(at(centreX, bottom)); break;
    default: break;
  }
  return out;
}

BEGIN_MESSAGE_MAP(CBkDialogBar, CDialogBar)
  ON_WM_CREATE()
  ON_MESSAGE(WM_INIT_BAR, OnInitBarMessage)
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
END_MESSAGE_MAP()

void CBkDialogBar::Reset() {
  m_bkColor = ::GetSysColor(COLOR_BTNFACE);
  m_bitmap = nullptr;
  m_mode = 0;
}

void CBkDialogBar::SetBkColor(COLORREF colour, int repaint) {
  m_bkColor = colour;
  if (repaint == 1 && m_hWnd) Invalidate();
}

int CBkDialogBar::SetMode(UINT mode, int repaint) {
  // Only the low byte counts, so 0x101 selects mode 1. A value above kLastMode returns 2 and
  // leaves the current mode as it was.
  const BYTE low = static_cast<BYTE>(mode & 0xFF);
  if (low > kLastMode) return 2;
  m_mode = low;
  if (repaint == 1 && m_hWnd) Invalidate();
  return 0;
}

void CBkDialogBar::SetBitmap(HBITMAP bitmap, int repaint) {
  // The bar owns the bitmap it holds, so the previous one is deleted here. A null or unusable
  // handle then leaves the bar with its plain colour.
  ClearBitmap(1);
  BITMAP info{};
  if (bitmap && ::GetObjectA(bitmap, sizeof info, &info)) {
    m_bitmap = bitmap;
    m_bitmapWidth = info.bmWidth;
    m_bitmapHeight = info.bmHeight;
  }
  if (repaint == 1 && m_hWnd) Invalidate();
}

void CBkDialogBar::ClearBitmap(int deleteIt) {
  // Any value other than 1 just lets go of the handle, and deleting it is then up to the caller.
  if (deleteIt == 1 && m_bitmap) ::DeleteObject(m_bitmap);
  m_bitmap = nullptr;
  m_bitmapWidth = m_bitmapHeight = 0;
}

int CBkDialogBar::OnCreate(LPCREATESTRUCT) {
  if (Default() == -1) return -1;
  // Runs once the controls of the template exist.
  PostMessage(WM_INIT_BAR);
  return 0;
}

LRESULT CBkDialogBar::OnInitBarMessage(WPARAM, LPARAM) {
  UpdateData(FALSE);
  OnInitBar();
  return 0;
}

BOOL CBkDialogBar::OnEraseBkgnd(CDC* dc) {
  CRect area;
  GetClientRect(&area);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // The maximum keeps the strip inside a bar lower than two pixels.
  CRect strip(area.left, std::max<int>(area.top, area.bottom - kStripHeight), area.right, area.bottom);
  if (!m_bitmap) {
    if (area.Height() > kStripHeight) dc->FillSolidRect(area.left, area.top, area.Width(), area.Height() - kStripHeight, m_bkColor);
    dc->FillSolidRect(&strip, face);
    OnPaintBar(dc);
    return TRUE;
  }
  CDC image;
  CDC source;
  CBitmap canvas;
  if (!image.CreateCompatibleDC(dc) || !source.CreateCompatibleDC(dc) ||
      !canvas.CreateCompatibleBitmap(dc, area.Width(), area.Height()))
    return TRUE;
  CBitmap* oldCanvas = image.SelectObject(&canvas);
  HGDIOBJ oldSource = ::SelectObject(source, m_bitmap);
  const CRect local(0, 0, area.Width(), area.Height());
  image.FillSolidRect(&local, dc->GetBkColor());
  for (const CRect& place : BkBitmapPlacements(m_mode, local, CSize(m_bitmapWidth, m_bitmapHeight))) {
    if (m_mode == 2)
      image.StretchBlt(place.left, place.top, place.Width(), place.Height(), &source, 0, 0, m_bitmapWidth, m_bitmapHeight, SRCCOPY);
    else
      image.BitBlt(place.left, place.top, place.Width(), place.Height(), &source, 0, 0, SRCCOPY);
  }
  dc->BitBlt(area.left, area.top, area.Width(), area.Height(), &image, 0, 0, SRCCOPY);
  // Drawn after the copy, because the bitmap covers the whole client area including the strip.
  dc->FillSolidRect(&strip, face);
  OnPaintBar(dc);
  ::SelectObject(source, oldSource);
  image.SelectObject(oldCanvas);
  return TRUE;
}
