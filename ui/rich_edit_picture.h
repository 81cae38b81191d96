// Inserting a bitmap into a rich edit as a static OLE picture, at the current selection.
#pragma once

#include <windows.h>
#include <richole.h>

// Takes the bitmap over on every path: it ends up with the inserted picture or is freed. On
// failure every OLE object made on the way is released and COleException is thrown with the
// failing HRESULT (E_POINTER when there is no OLE interface).
void InsertBitmapIntoRichEdit(IRichEditOle* richEditOle, HBITMAP bitmap);
