/*
 * Creates the standard Windows controls through CWnd under their system class names, then works
 * them by packing arguments into the control's own structures and sending window messages. Items,
 * columns and tips live in the control window, not in the C++ object, so these calls need a
 * created window. Tooltips, list views and image lists first pass through one shared initializer
 * for the common controls library. Texts travel as ANSI strings, and reads copy them out through a
 * local buffer.
 */
#include "platform/classlib/cl_controls.h"

#include <cstring>
#include <string>

#include "platform/classlib/cl_listctrl.h"
#include "platform/classlib/cl_thread.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// The static's initializer runs on the first call only, so later calls cost a flag test. A failed
// attempt is not repeated; it shows up when the control's own creation fails.
void EnsureCommonControls() {
  static bool done = [] {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&init) != FALSE;
  }();
  (void)done;
}

}  // namespace

// ---- button ----

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("BUTTON", caption, style, rect, parent, id);
}

// Takes the WM_DRAWITEM that the parent hands back to the button and passes it to the virtual
// DrawItem. Returning TRUE marks the message as handled, with *result as its answer; other
// messages go on to CWnd.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---- static and edit ----

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("STATIC", text, style, rect, parent, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("EDIT", "", style, rect, parent, id);
}

void UseWideCharacterInput(HWND edit) {
  // A null handle or a window that is wide already is left alone, so a second call changes
  // nothing.
  if (!edit || ::IsWindowUnicode(edit)) return;
  // The procedure read through the wide call and set through it again: the window is then a
  // wide-character one with the same behaviour.
  const LONG_PTR procedure = ::GetWindowLongPtrW(edit, GWLP_WNDPROC);
  if (procedure) ::SetWindowLongPtrW(edit, GWLP_WNDPROC, procedure);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create("COMBOBOX", "", style, rect, parent, id)) return FALSE;
  // The typing area of a combo box is a child window of class Edit. A drop-down list style has no
  // such child; the search then gives null, which UseWideCharacterInput ignores.
  UseWideCharacterInput(::FindWindowExA(m_hWnd, nullptr, "Edit", nullptr));
  return TRUE;
}

// Asks for the length first and then for the text. An index the box rejects gives an empty string,
// the same as an item with no text.
CString CComboBox::GetLBText(int index) const {
  const LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (length == CB_ERR) return CString();
  // One byte more than the length, for the terminator the control writes: "abc" reports 3 and gets
  // 4 bytes.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  // Cuts at the terminator, since the reported length may exceed the real one; this also keeps the
  // extra byte out of the CString.
  text.resize(std::strlen(text.c_str()));
  return CString(text);
}

// ---- tooltip ----

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  EnsureCommonControls();
  return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | style, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr);
}

// Builds the key by which the tooltip control recognizes a tool. The add, update, delete and read
// calls all go through here, so the same wnd and toolId always name the same tool.
TOOLINFOA CToolTipCtrl::ToolInfo(CWnd* wnd, UINT_PTR toolId) const {
  TOOLINFOA info{};
  // The size without the last reserved field, which common controls before version 6 also accept;
  // they refuse a larger structure.
  info.cbSize = TTTOOLINFOA_V2_SIZE;
  info.hwnd = wnd ? wnd->m_hWnd : nullptr;
  // A tool id of 0 makes the window itself the tool, with its handle as the id and TTF_IDISHWND to
  // say so. Id 5 gives uId 5 and no flag, a region of the window. Neither form sets TTF_SUBCLASS,
  // so mouse messages have to reach the tooltip through RelayEvent.
  info.uId = toolId ? toolId : reinterpret_cast<UINT_PTR>(info.hwnd);
  info.uFlags = toolId ? 0 : TTF_IDISHWND;
  return info;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, LPCRECT rect, UINT_PTR toolId) {
  TOOLINFOA info = ToolInfo(wnd, toolId);
  info.hinst = nullptr;
  // With null text the tooltip asks the tool's window for the text each time it needs it, by a
  // notification. The cast only satisfies the structure's type.
  info.lpszText = const_cast<char*>(text ? text : LPSTR_TEXTCALLBACKA);
  if (rect) {
    info.rect = *rect;
  } else if (wnd) {
    wnd->GetClientRect(&info.rect);
  }
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR toolId) {
  TOOLINFOA info = ToolInfo(wnd, toolId);
  info.lpszText = const_cast<char*>(text);
  SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId) {
  TOOLINFOA info = ToolInfo(wnd, toolId);
  SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

CString CToolTipCtrl::GetText(CWnd* wnd, UINT_PTR toolId) const {
  // Zeroed, so a tool the control does not know reads as an empty string.
  char buffer[1024] = {};
  TOOLINFOA info = ToolInfo(wnd, toolId);
  info.lpszText = buffer;
  SendMessage(TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&info));
  return CString(buffer);
}

// ---- list ----

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  EnsureCommonControls();
  // Drops a list made earlier, whose handle would otherwise be lost. If the new one can't be made,
  // the object is left with none.
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  BOOL done = ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  return done;
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  EnsureCommonControls();
  return CWnd::Create(WC_LISTVIEWA, "", style, rect, parent, id);
}

int CListCtrl::InsertColumn(int index, const LVCOLUMNA* column) {
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column)));
}

// A width or subItem of -1 means "not given": its mask bit stays clear and the control ignores the
// field, using its own default.
int CListCtrl::InsertColumn(int index, const char* heading, int format, int width, int subItem) {
  LVCOLUMNA column{};
  column.mask = LVCF_FMT | LVCF_TEXT;
  column.fmt = format;
  column.pszText = const_cast<char*>(heading);
  if (width != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = width;
  }
  if (subItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = subItem;
  }
  return InsertColumn(index, &column);
}

// Wraps the list's header window on first request and then returns the same member object.
// Comparing handles keeps a header from being subclassed twice. Null when the list has no header
// or it can't be subclassed. The list owns the result, so callers must not delete it.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  if (!header) return nullptr;
  if (m_header.m_hWnd != header && !m_header.SubclassWindow(header)) return nullptr;
  return &m_header;
}

// Returns the index the item really got, which can differ from the one asked for in a sorted list,
// or -1 on failure. Use the result for later calls on the item.
int CListCtrl::InsertItem(int index, const char* text) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = const_cast<char*>(text);
  return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::InsertItem(int index, const char* text, int image) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  item.pszText = const_cast<char*>(text);
  item.iImage = image;
  return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

// This message takes the row in wParam and only the column in the structure, so no mask or iItem
// is set. Column 0 is the item's own label.
BOOL CListCtrl::SetItemText(int index, int subItem, const char* text) {
  LVITEMA item{};
  item.iSubItem = subItem;
  item.pszText = const_cast<char*>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
  // Holds 1023 characters and the terminator; longer text comes back cut.
  char buffer[1024] = {};
  LVITEMA item{};
  item.iSubItem = subItem;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return CString(buffer);
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  LVITEMA item{};
  // Only the parameter is marked valid, so the item's text, image and state stay as they are.
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = static_cast<LPARAM>(data);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  // When the read fails this is still the 0 from the initializer, which can't be told from a
  // stored 0.
  return static_cast<DWORD_PTR>(item.lParam);
}

// Only the bits in mask change. State LVIS_SELECTED with mask LVIS_SELECTED | LVIS_FOCUSED selects
// the item and takes the focus from it. An index of -1 applies the change to all items.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEMA item{};
  item.state = state;
  item.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
  // The message reads which part of the item is wanted from the left field, then overwrites the
  // whole rectangle with the answer.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

// A null list takes the control's images away. The return value is the argument, not the list that
// was set before.
CImageList* CListCtrl::SetImageList(CImageList* list, int which) {
  SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr));
  return list;
}
