/*
 * Wraps a bitmap in a data object, has OLE build a static picture object from it on an in-memory
 * storage, and hands that object to the rich edit. Each step needs the interfaces made before it,
 * and a failed HRESULT leaves by exception while the ComRef locals release what was already
 * obtained.
 */
#include "ui/rich_edit_picture.h"

#include <ole2.h>

#include "ui/bitmap_data_object.h"
#include "platform/classlib/cl_ole.h"

namespace {

// Holds one reference and releases it when it goes, whatever way the function is left.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (m_p) m_p->Release();
  }
  // A copy would release the same single reference twice.
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  // Meant for a still empty holder: a pointer already held would be overwritten without a release.
  T** out() { return &m_p; }

 private:
  T* m_p = nullptr;
};

void Check(HRESULT hr) {
  if (FAILED(hr)) AfxThrowOleException(hr);
}

}  // namespace

void InsertBitmapIntoRichEdit(IRichEditOle* richEditOle, HBITMAP bitmap) {
  if (!richEditOle) {
    DeleteObject(bitmap);
    AfxThrowOleException(E_POINTER);
  }
  ComRef<IDataObject> data;
  FORMATETC format{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
  {
    CBitmapDataObject* object = nullptr;
    try {
      object = CBitmapDataObject::Create();
    } catch (...) {
      // The bitmap has no other owner yet, so it is freed here before the exception goes on.
      DeleteObject(bitmap);
      throw;
    }
    object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(data.out()));
    STGMEDIUM medium{};
    medium.tymed = TYMED_GDI;
    medium.hBitmap = bitmap;
    medium.pUnkForRelease = nullptr;
    data->SetData(&format, &medium, TRUE);  // from here on the data object owns the bitmap
  }

  ComRef<IOleClientSite> site;
  Check(richEditOle->GetClientSite(site.out()));

  ComRef<ILockBytes> lockBytes;
  // TRUE makes the memory go with the last reference to the lock bytes.
  Check(CreateILockBytesOnHGlobal(nullptr, TRUE, lockBytes.out()));
  ComRef<IStorage> storage;
  Check(StgCreateDocfileOnILockBytes(lockBytes.get(), STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0,
                                     storage.out()));

  ComRef<IOleObject> oleObject;
  Check(OleCreateStaticFromData(data.get(), IID_IOleObject, OLERENDER_FORMAT, &format, site.get(), storage.get(),
                                reinterpret_cast<void**>(oleObject.out())));
  Check(OleSetContainedObject(oleObject.get(), TRUE));

  REOBJECT object{};
  object.cbStruct = sizeof object;
  // The picture goes in at the selection instead of at a fixed character position.
  object.cp = REO_CP_SELECTION;
  Check(oleObject->GetUserClassID(&object.clsid));
  object.poleobj = oleObject.get();
  object.pstg = storage.get();
  object.polesite = site.get();
  object.dvaspect = DVASPECT_CONTENT;
  object.dwFlags = 0;
  Check(richEditOle->InsertObject(&object));
}
