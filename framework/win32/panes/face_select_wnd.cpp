/*
 * Shows a grid of face pictures and reports the picked one to an owner window. Creating the window
 * reads the folder set beforehand; usable bitmaps go into one image list and become child buttons
 * whose command id is the face number. Opening sizes the grid from the face count and takes the
 * keyboard. A pick, Esc or the loss of the keyboard only hides the window, so the pictures stay
 * loaded for the next opening.
 */
#include "framework/win32/panes/face_select_wnd.h"

#include "framework/win32/app/own_window_messages.h"

#include "netlib/core/text_log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kTooltipChars = 254;
}  // namespace

BEGIN_MESSAGE_MAP(CFaceSelectWnd, CWnd)
ON_WM_CREATE()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
ON_COMMAND_RANGE(1, CFaceSelectWnd::kCellCount, OnFaceCommand)
END_MESSAGE_MAP()

CFaceSelectWnd::~CFaceSelectWnd() {
  // The buttons go before the panel's window (their parent) does.
  for (CSkinButton& cell : m_cells)
    if (cell.m_hWnd) cell.DestroyWindow();
}

void CFaceSelectWnd::GetPopupSize(int& width, int& height) const {
  width = kCellSize * kFacesPerRow;
  // Rounds up to whole rows: 11 faces give (11 + 9) / 10 = 2 rows, 48 pixels; no faces give height
  // 0.
  height = kCellSize * ((m_faceCount + kFacesPerRow - 1) / kFacesPerRow);
}

CSkinButton* CFaceSelectWnd::GetCell(int index) {
  // The button objects exist for all cells from the start; a window shows that AddFace has filled
  // the cell.
  if (index < 0 || index >= kCellCount || !m_cells[static_cast<size_t>(index)].m_hWnd) return nullptr;
  return &m_cells[static_cast<size_t>(index)];
}

int CFaceSelectWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_faces.Create(kFaceSize, kFaceSize, ILC_COLOR24 | ILC_MASK, 50, 1);
  m_faceCount = LoadFaces();
  return 0;
}

int CFaceSelectWnd::LoadFaces() {
  struct Found {
    int face;
    std::string path;
  };
  std::vector<Found> found;
  WIN32_FIND_DATAA entry{};
  const CString pattern = m_faceDir + "*.bmp";
  HANDLE search = ::FindFirstFileA(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    // In a do-while, continue goes to the FindNextFileA condition, so a skipped entry still moves
    // the search on.
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) continue;
    // Leading digits decide: "12.bmp" gives 12, while "abc.bmp" gives 0 and is dropped below.
    const int face = std::atoi(entry.cFileName);
    if (face <= 0) continue;
    found.push_back({face, m_faceDir.str() + entry.cFileName});
  } while (::FindNextFileA(search, &entry));
  ::FindClose(search);
  // Sorted as numbers, 2 comes before 10; files with equal numbers keep the order of the search.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.face < b.face; });

  int count = 0;
  for (const Found& f : found) {
    auto bitmap = static_cast<HBITMAP>(::LoadImageA(nullptr, f.path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap) continue;
    // AddFace normally frees the bitmap, so one without a cell is freed here. count rises only for
    // faces handed on, which leaves no gaps between cells.
    if (count == kCellCount) {
      ::DeleteObject(bitmap);
      LogPrintf("face %d left out: the panel has room for %d faces", f.face, kCellCount);
      continue;
    }
    AddFace(count++, f.face, bitmap);
  }
  return count;
}

void CFaceSelectWnd::AddFace(int index, int face, HBITMAP bitmap) {
  char tooltip[kTooltipChars + 1] = {};
  char key[16];
  std::snprintf(key, sizeof key, "%d", face);
  const CString ini = m_faceDir + "face.ini";
  ::GetPrivateProfileStringA("Remark", key, "", tooltip, sizeof tooltip, ini);

  // White pixels become the transparent part. The image list keeps its own copy, so the bitmap can
  // go at once; on failure the index is -1 and the button gets no icon.
  const int image = ImageList_AddMasked(m_faces, bitmap, kWhite);
  ::DeleteObject(bitmap);

  CSkinButton& cell = m_cells[static_cast<size_t>(index)];
  // Index 13 is column 3 of row 1: left 72, top 24, right 96, bottom 48.
  const CRect place((index % kFacesPerRow) * kCellSize, (index / kFacesPerRow) * kCellSize,
                    (index % kFacesPerRow + 1) * kCellSize, (index / kFacesPerRow + 1) * kCellSize);
  // BS_NOTIFY: a cell that loses the keyboard tells the panel, which closes when it went elsewhere.
  if (!cell.Create("", WS_CHILD | WS_VISIBLE | BS_NOTIFY, place, this, static_cast<UINT>(face))) return;
  if (image >= 0) cell.SetIcon(m_faces.ExtractIcon(image), nullptr);
  cell.SetTooltipText(tooltip, TRUE);
  cell.SetColor(CSkinButton::kBackHover, kWhite);
  cell.SetColor(CSkinButton::kBackNormal, kWhite);
  cell.ShadeColor(CSkinButton::kBackHover, -255);
}

void CFaceSelectWnd::Open(int x, int y) {
  int width = 0, height = 0;
  GetPopupSize(width, height);
  // Above every window of the frame, also after the frame was restored or maximised again.
  ::SetWindowPos(m_hWnd, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
  SetFocus();
}

BOOL CFaceSelectWnd::PreTranslateMessage(MSG* msg) {
  // Looked at before dispatch, so Esc also works while a cell has the keyboard; a hidden panel
  // lets the key pass.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && IsWindowVisible() &&
      (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    ShowWindow(SW_HIDE);
    return TRUE;
  }
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CFaceSelectWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The notification names the button that lost the keyboard, not the window that gained it, so
  // the new one is asked for.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_KILLFOCUS) {
    CloseUnlessFocusInside(::GetFocus());
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CFaceSelectWnd::CloseUnlessFocusInside(HWND newFocus) {
  // Moving between cells keeps the panel open. Null means the keyboard went to no window of this
  // thread, for example to another program, and closes it.
  if (newFocus && (newFocus == m_hWnd || ::IsChild(m_hWnd, newFocus))) return;
  ShowWindow(SW_HIDE);
}

void CFaceSelectWnd::OnKillFocus(CWnd* newWnd) {
  CWnd::OnKillFocus(newWnd);
  CloseUnlessFocusInside(newWnd ? newWnd->m_hWnd : nullptr);
}

void CFaceSelectWnd::OnFaceCommand(UINT id) {
  // Hidden first, so the owner handles the pick with the panel already out of the way.
  ShowWindow(SW_HIDE);
  if (m_owner && m_owner->m_hWnd) SendOwnMessage(m_owner->m_hWnd, WM_CHAT_FACE, id, 0);
}

BOOL CFaceSelectWnd::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, kWhite);
  return TRUE;
}
