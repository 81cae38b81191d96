/*
 * Wraps rich edit messages in typed calls, packing arguments into the structures the control reads
 * or fills. Creating a control first loads the library that registers its window class; the
 * message calls need an existing window.
 */
#include "platform/classlib/cl_richedit.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL AfxInitRichEdit() {
  // The static keeps the first result, so a failed load is not tried again.
  static HMODULE library = LoadLibraryA("RICHED32.DLL");
  return library != nullptr;
}

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!AfxInitRichEdit()) return FALSE;
  return CWnd::Create(RICHEDIT_CLASS10A, nullptr, style, rect, parent, id);
}

void CRichEditCtrl::SetSel(long start, long end) {
  CHARRANGE range{start, end};
  SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditCtrl::GetSel(long& start, long& end) const {
  CHARRANGE range{0, 0};
  SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  start = range.cpMin;
  end = range.cpMax;
}

CString CRichEditCtrl::GetSelText() const {
  long start = 0;
  long end = 0;
  GetSel(start, end);
  CString text;
  // Two bytes a character is room enough for any double-byte text.
  long room = end > start ? (end - start) * 2 + 1 : 1;
  // A selection from 5 to 15 gives 10 * 2 + 1 = 21 bytes, the last for the terminator.
  char* buffer = text.GetBuffer(static_cast<int>(room));
  // Leaves an empty string for ReleaseBuffer to measure if the control writes nothing.
  buffer[0] = '\0';
  SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer));
  text.ReleaseBuffer();
  return text;
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMATA& format) const {
  // The control tells the structure's version by its size, so this must precede the message.
  format.cbSize = sizeof format;
  return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMATA& format) const {
  format.cbSize = sizeof format;
  return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMATA& format) {
  format.cbSize = sizeof format;
  return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMATA& format) {
  // Only the attributes flagged in the caller's dwMask are changed.
  format.cbSize = sizeof format;
  return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

IRichEditOle* CRichEditCtrl::GetIRichEditOle() const {
  IRichEditOle* ole = nullptr;
  SendMessage(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
  return ole;
}
