// A minimal data object that carries one bitmap, so that OLE can make a static picture of it
// for the rich edit. It hands out copies of the bitmap; the bitmap itself is released with the
// object's last reference when the object owns its medium.
#pragma once

#include <windows.h>
#include <objidl.h>

class CBitmapDataObject : public IDataObject {
 public:
  // With no references: the first QueryInterface or AddRef takes one.
  static CBitmapDataObject* Create() { return new CBitmapDataObject; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

  // How many of these objects exist (for tests that check that none is left behind).
  static LONG LiveCount();

 private:
  CBitmapDataObject();
  virtual ~CBitmapDataObject();

  ULONG m_refCount = 0;
  BOOL m_ownsMedium = FALSE;
  STGMEDIUM m_medium{};
  FORMATETC m_format{};
};
