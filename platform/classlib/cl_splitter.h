// Static splitter windows: a grid of panes made by class, separated by bars that the user
// drags with the mouse. The layout gives each pane its ideal size, the last row and column the
// rest; the bars, the crossings and the borders around the panes are drawn by OnDrawSplitter,
// which derived splitters override for their own looks.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/classlib/cl_frame.h"

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)

 public:
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

  CSplitterWnd() = default;

  BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                    UINT id = AFX_IDW_PANE_FIRST);
  // The pane at row, col made from its run-time class; initialSize becomes the ideal width of
  // the column and the ideal height of the row.
  virtual BOOL CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context);

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
  CWnd* GetPane(int row, int col) const;
  int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }

  void SetRowInfo(int row, int ideal, int minimum);
  void SetColumnInfo(int col, int ideal, int minimum);
  void GetRowInfo(int row, int& current, int& minimum) const;
  void GetColumnInfo(int col, int& current, int& minimum) const;

  virtual void RecalcLayout();
  // Draws one element; with no dc it only invalidates the element's rectangle.
  virtual void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect);

  // The bar after column col (vertical) or after row row (horizontal), in client coordinates.
  CRect ColumnBarRect(int col) const;
  CRect RowBarRect(int row) const;
  bool IsTracking() const { return m_tracking != Track::None; }

 protected:
  struct CRowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
    int nPos = 0;  // left or top edge after the last layout
  };

  // Every bar, crossing and pane border, drawn into dc or (no dc) invalidated.
  void DrawAllSplitBars(CDC* dc);
  // A one-pixel frame, topLeft on the top and left edges.
  static void Draw3dRect(CDC* dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight);
  CRect InsideRect() const;

  void PostNcDestroy() override {}
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnCancelMode();
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnCaptureChanged(WPARAM, LPARAM);
  LRESULT OnPrintClient(WPARAM, LPARAM);

  // Bar metrics: bar width and height, the gap between panes, the border around each pane.
  int m_cxSplitter = 7, m_cySplitter = 7;
  int m_cxSplitterGap = 7, m_cySplitterGap = 7;
  int m_cxBorder = 2, m_cyBorder = 2;
  int m_cxBorderShare = 1, m_cyBorderShare = 1;

  std::vector<CRowColInfo> m_rows;
  std::vector<CRowColInfo> m_cols;

 private:
  enum class Track { None, Column, Row };
  struct Hit {
    Track kind = Track::None;
    int index = -1;
  };
  Hit HitTestBar(CPoint point) const;
  void InvertTracker(const CRect& rect);
  void StopTracking(bool apply);

  Track m_tracking = Track::None;
  int m_trackIndex = -1;
  int m_trackOffset = 0;  // the pointer's distance from the bar's edge when it was grabbed
  CRect m_trackRect;
  HWND m_focusBeforeTracking = nullptr;

  DECLARE_MESSAGE_MAP()
};
