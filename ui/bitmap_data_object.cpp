/*
 * Implements a reference-counted COM data object around a single bitmap. SetData stores the
 * medium, GetData gives out duplicates of its bitmap, and the last Release frees the medium if
 * owned and then the object.
 */
#include "ui/bitmap_data_object.h"

#include <ole2.h>

namespace {
LONG g_liveObjects = 0;
}  // namespace

CBitmapDataObject::CBitmapDataObject() { InterlockedIncrement(&g_liveObjects); }

CBitmapDataObject::~CBitmapDataObject() { InterlockedDecrement(&g_liveObjects); }

LONG CBitmapDataObject::LiveCount() { return g_liveObjects; }

STDMETHODIMP CBitmapDataObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
    *object = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CBitmapDataObject::AddRef() { return ++m_refCount; }

STDMETHODIMP_(ULONG) CBitmapDataObject::Release() {
  // Kept in a local because the member is gone after delete this.
  ULONG count = --m_refCount;
  if (count == 0) {
    if (m_ownsMedium) ReleaseStgMedium(&m_medium);
    delete this;
  }
  return count;
}

STDMETHODIMP CBitmapDataObject::GetData(FORMATETC*, STGMEDIUM* medium) {
  if (!medium) return E_POINTER;
  HANDLE copy = OleDuplicateData(m_medium.hBitmap, CF_BITMAP, 0);
  if (!copy) return E_HANDLE;
  medium->tymed = TYMED_GDI;
  medium->hBitmap = static_cast<HBITMAP>(copy);
  // With no release object named, the receiver owns the duplicate and frees it through
  // ReleaseStgMedium.
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

STDMETHODIMP CBitmapDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  if (!format || !medium) return E_POINTER;
  if (m_ownsMedium) ReleaseStgMedium(&m_medium);  // a second SetData must not leak the first
  m_format = *format;
  m_medium = *medium;
  // With FALSE the caller still owns the medium and must keep the bitmap alive while this object
  // can be asked for it.
  m_ownsMedium = release;
  return S_OK;
}
