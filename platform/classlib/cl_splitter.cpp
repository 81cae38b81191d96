/*
 * Lays out a grid of child windows and lets the user resize it by dragging the bars between them.
 * Panes are not stored: each is found through a child id computed from its row and column, while
 * two vectors hold the sizes and positions. RecalcLayout turns ideal sizes into current ones,
 * moves the panes and invalidates the bars; painting and hit testing then read the same numbers. A
 * drag only moves an inverted rectangle, and on release StopTracking writes new ideal sizes and
 * lays out again. Setting sizes or creating views does not itself call RecalcLayout.
 */
#include "platform/classlib/cl_splitter.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CANCELMODE()
  ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
  ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
  ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

namespace {

// Sizes along one direction: each pane its ideal size, the last the rest. A pane that no longer
// fits gets what is left, the panes after it nothing; a pane below its minimum (not the first)
// is hidden and its room goes to the one before. A gap follows every pane but the last while
// more than a gap's room is left; else the pane takes the rest, less the gap's width but for
// the two pixels of the borders.
template <class Info>
void LayoutLine(std::vector<Info>& panes, int room, int gap) {
  if (panes.empty()) return;
  if (room < 0) room = 0;
  const size_t last = panes.size() - 1;
  for (size_t i = 0; i < last; ++i)
    panes[i].nCurSize = panes[i].nIdealSize < panes[i].nMinSize ? 0 : panes[i].nIdealSize;
  // Larger than any room, so the last pane falls into the branch that takes all that is left. With
  // room 400, gap 7 and a first ideal of 100, the panes get 100 and 293.
  panes[last].nCurSize = INT_MAX;
  for (size_t i = 0; i <= last; ++i) {
    Info& pane = panes[i];
    if (room == 0) {
      pane.nCurSize = 0;
      continue;
    }
    if (i != 0 && room < pane.nMinSize) {
      pane.nCurSize = 0;
      // With room 400, gap 7, a first pane of 370 and a last one with minimum 50, 23 pixels
      // remain: the last is hidden and the first grows to 370 + 23 + 2 = 395.
      panes[i - 1].nCurSize += room + 2;
      room = 0;
    } else if (pane.nCurSize != 0) {
      if (room < pane.nCurSize) {
        pane.nCurSize = room;
        room = 0;
      } else {
        room -= pane.nCurSize;
      }
    }
    if (i == last) break;
    if (room > gap) {
      room -= gap;
    } else {
      pane.nCurSize += room;
      // An ideal of 500 in room 400 is cut to 400 and then to 395, so that the bar after it, 7
      // wide, runs just 2 pixels past the room, over the outer border.
      if (pane.nCurSize > gap - 2) pane.nCurSize -= gap - 2;
      room = 0;
    }
  }
}

template <class Info>
void PlaceLine(std::vector<Info>& panes, int start, int gap) {
  for (Info& pane : panes) {
    pane.nPos = start;
    // A pane of size 0 still advances by the gap. Starting at 2, sizes 100 and 293 give positions
    // 2 and 109.
    start += pane.nCurSize + gap;
  }
}

}  // namespace

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id) {
  // The limit of 16 follows from IdFromRowCol, which gives each row 16 ids: column 16 of row 0
  // would share its id with column 0 of row 1.
  if (!parent || !parent->m_hWnd || m_hWnd || rows < 1 || cols < 1 || rows > 16 || cols > 16) return FALSE;
  m_rows.assign(static_cast<size_t>(rows), CRowColInfo{});
  m_cols.assign(static_cast<size_t>(cols), CRowColInfo{});
  // Children clipped: the splitter paints only its bars and borders.
  return CreateEx(0, nullptr, nullptr, style | WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, parent->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE initialSize,
                              CCreateContext* context) {
  if (!m_hWnd || row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount() || !viewClass) return FALSE;
  if (GetPane(row, col)) return FALSE;
  CObject* object = viewClass->CreateObject();
  auto* wnd = DYNAMIC_DOWNCAST(CWnd, object);
  if (!wnd) {
    // The class can't be made dynamically, or the object is no CWnd; in the second case it is
    // still owned here and must be deleted.
    delete object;
    return FALSE;
  }
  // These apply to the whole column and row, so the last view created in a line decides its size.
  m_cols[static_cast<size_t>(col)].nIdealSize = initialSize.cx;
  m_rows[static_cast<size_t>(row)].nIdealSize = initialSize.cy;
  // The splitter draws the borders: panes get none of their own. A pane that fails deletes
  // itself with its window (views do in PostNcDestroy).
  if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(), this, static_cast<UINT>(IdFromRowCol(row, col))))
    return FALSE;
  if (context) context->m_pLastView = wnd;
  return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (!m_hWnd) return nullptr;
  return CWnd::FromHandle(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  if (row < 0 || row >= GetRowCount()) return;
  m_rows[static_cast<size_t>(row)].nIdealSize = ideal;
  m_rows[static_cast<size_t>(row)].nMinSize = minimum;
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int minimum) {
  if (col < 0 || col >= GetColumnCount()) return;
  m_cols[static_cast<size_t>(col)].nIdealSize = ideal;
  m_cols[static_cast<size_t>(col)].nMinSize = minimum;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
  current = minimum = 0;
  if (row < 0 || row >= GetRowCount()) return;
  current = m_rows[static_cast<size_t>(row)].nCurSize;
  minimum = m_rows[static_cast<size_t>(row)].nMinSize;
}

void CSplitterWnd::GetColumnInfo(int col, int& current, int& minimum) const {
  current = minimum = 0;
  if (col < 0 || col >= GetColumnCount()) return;
  current = m_cols[static_cast<size_t>(col)].nCurSize;
  minimum = m_cols[static_cast<size_t>(col)].nMinSize;
}

CRect CSplitterWnd::InsideRect() const {
  CRect inside;
  GetClientRect(&inside);
  inside.DeflateRect(m_cxBorder, m_cyBorder);
  return inside;
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd || m_rows.empty() || m_cols.empty()) return;
  const CRect inside = InsideRect();
  LayoutLine(m_cols, inside.Width(), m_cxSplitterGap);
  LayoutLine(m_rows, inside.Height(), m_cySplitterGap);
  PlaceLine(m_cols, inside.left, m_cxSplitterGap);
  PlaceLine(m_rows, inside.top, m_cySplitterGap);

  HDWP batch = ::BeginDeferWindowPos((GetColumnCount() + 1) * (GetRowCount() + 1) + 1);
  for (int r = 0; r < GetRowCount(); ++r) {
    for (int c = 0; c < GetColumnCount(); ++c) {
      HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(r, c));
      if (!pane) continue;
      const CRowColInfo& col = m_cols[static_cast<size_t>(c)];
      const CRowColInfo& row = m_rows[static_cast<size_t>(r)];
      CRect place(col.nPos, row.nPos, col.nPos + col.nCurSize, row.nPos + row.nCurSize);
      // A pane with an edge of its own, or a splitter, lies over the border drawn around it.
      CWnd* paneWnd = CWnd::FromHandlePermanent(pane);
      if ((::GetWindowLongA(pane, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) || (paneWnd && paneWnd->IsKindOf(RUNTIME_CLASS(CSplitterWnd))))
        place.InflateRect(1, 1);
      CRect now;
      ::GetWindowRect(pane, &now);
      ScreenToClient(&now);
      if (now == place) continue;
      if (batch)
        batch = ::DeferWindowPos(batch, pane, nullptr, place.left, place.top, place.Width(), place.Height(),
                                 SWP_NOZORDER | SWP_NOACTIVATE);
      else
        ::SetWindowPos(pane, nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (batch) ::EndDeferWindowPos(batch);
  DrawAllSplitBars(nullptr);
}

CRect CSplitterWnd::ColumnBarRect(int col) const {
  CRect client;
  GetClientRect(&client);
  const CRowColInfo& info = m_cols[static_cast<size_t>(col)];
  // For a column at 2 with size 100 the bar starts at 102, and a width of 7 takes it up to 109,
  // where the next column begins.
  const int left = info.nPos + info.nCurSize;
  return CRect(left, client.top, left + m_cxSplitter, client.bottom);
}

CRect CSplitterWnd::RowBarRect(int row) const {
  CRect client;
  GetClientRect(&client);
  const CRowColInfo& info = m_rows[static_cast<size_t>(row)];
  const int top = info.nPos + info.nCurSize;
  return CRect(client.left, top, client.right, top + m_cySplitter);
}

void CSplitterWnd::DrawAllSplitBars(CDC* dc) {
  if (!m_hWnd) return;
  // The order matters: bars fill the whole gap, crossings cover where they meet, and the borders
  // go last because each overlaps its neighbouring bars by its own width. Of a 7-pixel bar, 3 stay
  // visible between two 2-pixel borders.
  for (int c = 0; c + 1 < GetColumnCount(); ++c) OnDrawSplitter(dc, splitBar, ColumnBarRect(c));
  for (int r = 0; r + 1 < GetRowCount(); ++r) OnDrawSplitter(dc, splitBar, RowBarRect(r));
  for (int c = 0; c + 1 < GetColumnCount(); ++c) {
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
      const CRect bar = ColumnBarRect(c);
      const CRect rowBar = RowBarRect(r);
      OnDrawSplitter(dc, splitIntersection, CRect(bar.left, rowBar.top, bar.right, rowBar.bottom));
    }
  }
  for (const CRowColInfo& row : m_rows) {
    for (const CRowColInfo& col : m_cols) {
      CRect border(col.nPos, row.nPos, col.nPos + col.nCurSize, row.nPos + row.nCurSize);
      border.InflateRect(m_cxBorder, m_cyBorder);
      OnDrawSplitter(dc, splitBorder, border);
    }
  }
}

void CSplitterWnd::Draw3dRect(CDC* dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
  // The top and left strips stop a pixel short, leaving the top right and bottom left corners to
  // the bottomRight colour.
  dc->FillSolidRect(r.left, r.top, r.Width() - 1, 1, topLeft);
  dc->FillSolidRect(r.left, r.top, 1, r.Height() - 1, topLeft);
  dc->FillSolidRect(r.right - 1, r.top, 1, r.Height(), bottomRight);
  dc->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, bottomRight);
}

void CSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) {
  if (!dc) {
    InvalidateRect(&rect, FALSE);
    return;
  }
  if (type == splitBorder) {
    CRect frame = rect;
    Draw3dRect(dc, frame, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    for (int i = 1; i < m_cxBorder && frame.Width() > 2 && frame.Height() > 2; ++i) {
      frame.DeflateRect(1, 1);
      Draw3dRect(dc, frame, ::GetSysColor(COLOR_WINDOWFRAME), ::GetSysColor(COLOR_BTNFACE));
    }
    return;
  }
  dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  DrawAllSplitBars(&dc);
}

LRESULT CSplitterWnd::OnPrintClient(WPARAM wParam, LPARAM) {
  if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) DrawAllSplitBars(dc);
  return 0;
}

void CSplitterWnd::OnSize(UINT type, int, int) {
  Default();
  // A minimised window has no client room, and laying out would set all current sizes to 0.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

// ---- dragging the bars ----

CSplitterWnd::Hit CSplitterWnd::HitTestBar(CPoint point) const {
  // Columns are tested first, so a press on a crossing drags the column bar. The last column and
  // row have no bar.
  for (int c = 0; c + 1 < GetColumnCount(); ++c)
    if (ColumnBarRect(c).PtInRect(point)) return {Track::Column, c};
  for (int r = 0; r + 1 < GetRowCount(); ++r)
    if (RowBarRect(r).PtInRect(point)) return {Track::Row, r};
  return {};
}

BOOL CSplitterWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // Child windows pass this message up to their parent, so the comparison with this keeps the
  // sizing cursor off the panes.
  if (wnd == this && hitTest == HTCLIENT) {
    POINT at;
    ::GetCursorPos(&at);
    ScreenToClient(&at);
    Hit hit = m_tracking != Track::None ? Hit{m_tracking, m_trackIndex} : HitTestBar(CPoint(at));
    if (hit.kind != Track::None) {
      ::SetCursor(::LoadCursorA(nullptr, hit.kind == Track::Column ? IDC_SIZEWE : IDC_SIZENS));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

// The tracker is drawn over the panes too: a context without child clipping.
void CSplitterWnd::InvertTracker(const CRect& rect) {
  // Inverting twice restores the screen, so each tracker drawn needs exactly one more call with
  // the same rectangle to erase it.
  HDC dc = ::GetDCEx(m_hWnd, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (!dc) return;
  ::PatBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), DSTINVERT);
  ::ReleaseDC(m_hWnd, dc);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  if (m_tracking != Track::None) return;
  const Hit hit = HitTestBar(point);
  if (hit.kind == Track::None) {
    Default();
    return;
  }
  m_tracking = hit.kind;
  m_trackIndex = hit.index;
  m_trackRect = hit.kind == Track::Column ? ColumnBarRect(hit.index) : RowBarRect(hit.index);
  // Keeps the grabbed point under the pointer: a bar at 102 pressed at 105 gives 3, and a pointer
  // at 205 later puts the bar at 202.
  m_trackOffset = hit.kind == Track::Column ? point.x - m_trackRect.left : point.y - m_trackRect.top;
  // Must be read before SetFocus below; StopTracking gives the focus back to this window.
  m_focusBeforeTracking = ::GetFocus();
  SetCapture();
  ::SetFocus(m_hWnd);  // for Escape
  InvertTracker(m_trackRect);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
  if (m_tracking == Track::None) {
    Default();
    return;
  }
  const CRect inside = InsideRect();
  CRect moved = m_trackRect;
  if (m_tracking == Track::Column) {
    // With an inside from 2 to 402 and a bar 7 wide, the left edge stays within 2 to 395. The
    // inner max keeps the upper bound from falling below the lower in a tiny window, as std::clamp
    // requires.
    const int left = std::clamp<int>(point.x - m_trackOffset, inside.left, std::max<int>(inside.left, inside.right - m_cxSplitter));
    moved.OffsetRect(left - moved.left, 0);
  } else {
    const int top = std::clamp<int>(point.y - m_trackOffset, inside.top, std::max<int>(inside.top, inside.bottom - m_cySplitter));
    moved.OffsetRect(0, top - moved.top);
  }
  if (moved == m_trackRect) return;
  // The old rectangle is erased before m_trackRect changes, since its coordinates are needed for
  // that.
  InvertTracker(m_trackRect);
  m_trackRect = moved;
  InvertTracker(m_trackRect);
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) {
  if (m_tracking == Track::None) {
    Default();
    return;
  }
  StopTracking(true);
}

void CSplitterWnd::OnCancelMode() {
  if (m_tracking != Track::None) StopTracking(false);
  Default();
}

LRESULT CSplitterWnd::OnKeyDown(WPARAM key, LPARAM) {
  if (m_tracking != Track::None && key == VK_ESCAPE) StopTracking(false);
  else Default();
  return 0;
}

LRESULT CSplitterWnd::OnCaptureChanged(WPARAM, LPARAM lParam) {
  // Another window took the mouse (a menu, a dialog): the drag is abandoned.
  if (m_tracking != Track::None && reinterpret_cast<HWND>(lParam) != m_hWnd) StopTracking(false);
  return 0;
}

// The dragged bar lands where it was let go: the pane before it takes the new size, and when
// the pane after it is not the last one, that one gives or takes the difference, so that the
// other bars stay where they are.
void CSplitterWnd::StopTracking(bool apply) {
  const Track kind = m_tracking;
  const int index = m_trackIndex;
  const CRect landed = m_trackRect;
  // Cleared before the calls below: ReleaseCapture sends WM_CAPTURECHANGED at once, and
  // OnCaptureChanged would otherwise enter this method again.
  m_tracking = Track::None;
  m_trackIndex = -1;
  InvertTracker(landed);
  // After a lost capture another window may hold it, and that one must keep it.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_focusBeforeTracking && ::IsWindow(m_focusBeforeTracking)) ::SetFocus(m_focusBeforeTracking);
  m_focusBeforeTracking = nullptr;
  if (!apply || kind == Track::None) return;

  std::vector<CRowColInfo>& line = kind == Track::Column ? m_cols : m_rows;
  const int edge = kind == Track::Column ? landed.left : landed.top;
  // Freezes the sizes on screen as ideals, so that the layout below moves only what the drag
  // changed, not panes whose old ideals did not fit.
  for (CRowColInfo& info : line) info.nIdealSize = info.nCurSize;
  CRowColInfo& before = line[static_cast<size_t>(index)];
  // The drag is bounded only by the splitter's inside, so the edge may lie before this pane's
  // start; its size is then 0. A pane left smaller than its minimum is hidden by LayoutLine.
  const int newSize = std::max(0, edge - before.nPos);
  const int change = newSize - before.nCurSize;
  if (change == 0) return;
  before.nIdealSize = newSize;
  if (static_cast<size_t>(index) + 2 < line.size()) {
    CRowColInfo& after = line[static_cast<size_t>(index) + 1];
    // Sizes 100 and 150 with the first bar moved from 102 to 132 become 130 and 120: the second
    // bar stays at 259, as 2 + 130 + 7 + 120 equals 2 + 100 + 7 + 150.
    after.nIdealSize = std::max(0, after.nCurSize - change);
  }
  RecalcLayout();
}
