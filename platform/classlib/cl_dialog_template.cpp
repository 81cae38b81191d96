/*
 * Loads a dialog template and returns a copy changed so that the dialog can sit inside another
 * window as a child.
 */
#include "platform/classlib/detail/cl_dialog_template.h"

#include <cstring>

#include "platform/classlib/cl_thread.h"

std::vector<BYTE> ChildDialogTemplate(UINT templateId) {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(templateId), reinterpret_cast<LPCSTR>(RT_DIALOG));
  HGLOBAL data = resource ? LoadResource(module, resource) : nullptr;
  const auto* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
  DWORD size = resource ? SizeofResource(module, resource) : 0;
  // A missing or too short resource gives an empty vector, which callers must check for.
  if (!bytes || size < sizeof(DLGTEMPLATE)) return {};
  std::vector<BYTE> copy(bytes, bytes + size);
  // An extended template starts with the bytes 01 00 FF FF and has its style at offset 12; a plain
  // one starts with the style.
  const bool extended = size >= 16 && copy[0] == 1 && copy[1] == 0 && copy[2] == 0xFF && copy[3] == 0xFF;
  const size_t styleAt = extended ? 12 : 0;
  DWORD style;
  std::memcpy(&style, &copy[styleAt], sizeof style);
  style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_BORDER | WS_VISIBLE | DS_MODALFRAME);
  style |= WS_CHILD;
  std::memcpy(&copy[styleAt], &style, sizeof style);
  return copy;
}
