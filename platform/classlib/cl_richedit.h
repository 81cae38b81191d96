// The rich edit control of the dialog templates ("RICHEDIT", the 1.0 class name, which the
// 1.0 library registers when it is loaded) as a thin wrapper over its messages.
#pragma once

#include <windows.h>
#include <richedit.h>
#include <richole.h>

#include "platform/classlib/cl_wnd.h"

// Loads the rich edit 1.0 library once for the program's life; FALSE when it can't be had.
BOOL AfxInitRichEdit();

class CRichEditCtrl : public CWnd {
  DECLARE_DYNAMIC(CRichEditCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
  long GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }

  void SetSel(long start, long end);
  void GetSel(long& start, long& end) const;
  CString GetSelText() const;
  void ReplaceSel(const char* text, BOOL canUndo = FALSE) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
  }
  void HideSelection(BOOL hide, BOOL permanent) { SendMessage(EM_HIDESELECTION, hide, permanent); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
  DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask))); }

  // Character formats; the size member of the structure is set here.
  DWORD GetDefaultCharFormat(CHARFORMATA& format) const;
  DWORD GetSelectionCharFormat(CHARFORMATA& format) const;
  BOOL SetDefaultCharFormat(CHARFORMATA& format);
  BOOL SetSelectionCharFormat(CHARFORMATA& format);

  // The control's OLE interface with a reference for the caller (null when it has none).
  IRichEditOle* GetIRichEditOle() const;
};
