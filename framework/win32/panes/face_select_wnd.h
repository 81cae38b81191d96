// The face picker: a panel of the face pictures in the hall's face folder, ten to a row, each a
// button with the face's remark from face.ini as its tooltip. The chosen face goes to the
// owner (the chat pane) as WM_CHAT_FACE.
#pragma once

#include "platform/classlib/classlib.h"
#include "ui/skin_button.h"

#include <array>

// To the chat pane, from the face picker: wParam the face number, lParam 0.
constexpr UINT WM_CHAT_FACE = 0x85B7;

class CFaceSelectWnd : public CWnd {
 public:
  static constexpr int kCellCount = 256;
  static constexpr int kCellSize = 24;
  static constexpr int kFacesPerRow = 10;
  static constexpr int kFaceSize = 20;

  CFaceSelectWnd() = default;
  ~CFaceSelectWnd() override;

  void SetOwner(CWnd* owner) { m_owner = owner; }
  // The folder of the faces (with its trailing backslash), read when the window is created.
  void SetFaceDir(const char* directory) { m_faceDir = directory ? directory : ""; }
  const CString& GetFaceDir() const { return m_faceDir; }
  // 240 wide, 24 high per row of ten faces.
  void GetPopupSize(int& width, int& height) const;
  int GetFaceCount() const { return m_faceCount; }
  // The button of a cell (0 to 255), null for a cell without a face.
  CSkinButton* GetCell(int index);
  // Shown over the owner's button with the keyboard, so that Esc and a click elsewhere close it.
  void Open(int x, int y);
  // Esc closes the panel.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The panel closes once the keyboard has gone to a window that is not the panel's.
  void CloseUnlessFocusInside(HWND newFocus);
  int OnCreate(LPCREATESTRUCT cs);
  // Every "*.bmp" of the folder that is not read-only, loads as a bitmap and is named by a
  // positive number, in the order of the numbers; the count of faces added. Faces beyond the
  // panel's 256 cells are left out with a log line.
  int LoadFaces();
  void AddFace(int index, int face, HBITMAP bitmap);
  void OnKillFocus(CWnd* newWnd);
  void OnFaceCommand(UINT id);
  BOOL OnEraseBkgnd(CDC* dc);

  CWnd* m_owner = nullptr;
  CString m_faceDir;
  CImageList m_faces;
  int m_faceCount = 0;
  std::array<CSkinButton, kCellCount> m_cells;

  DECLARE_MESSAGE_MAP()
};
