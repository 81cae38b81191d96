// Documents and the single-document template that builds the program's main window, and the
// command line's shell command that decides what the program does at start: the template
// makes the document, its frame (LoadFrame of the template's resource id, with the view class
// in the creation context) and shows the frame as the application's main window.
#pragma once

#include <windows.h>

#include "platform/classlib/cl_frame.h"
#include "platform/classlib/cl_string.h"

class CArchive;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const char* title) { m_strTitle = title; }
  // A new, empty document: DeleteContents. FALSE keeps it from being opened.
  virtual BOOL OnNewDocument();
  virtual void DeleteContents() {}
  // This library reads and writes no document files: nothing calls it.
  virtual void Serialize(CArchive&) {}

 protected:
  CDocument() = default;

 private:
  CString m_strTitle;
};

// One document, one frame: the program's main window.
class CSingleDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CSingleDocTemplate)

 public:
  // The resource id names the frame's title string ("window title\ndocument name\n..."), its
  // menu and its icon; the classes must support dynamic creation.
  CSingleDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                     const CRuntimeClass* viewClass);
  ~CSingleDocTemplate() override;
  CSingleDocTemplate(const CSingleDocTemplate&) = delete;
  CSingleDocTemplate& operator=(const CSingleDocTemplate&) = delete;

  // Only a new document (path null): the first time with its frame, which becomes the
  // thread's main window when it has none; later the same document, made new again. Null
  // when the document, the frame or OnNewDocument fails (nothing is left behind then).
  virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE);
  virtual CDocument* CreateNewDocument();
  // The frame from its class, loaded with the resource id and a context naming the view class.
  virtual CFrameWnd* CreateNewFrame(CDocument* document);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
  // The document name field of the string, else "无标题".
  virtual void SetDefaultTitle(CDocument* document);

  // Field index of the resource string (0 the window title, 1 the document name); FALSE when
  // the string has no such field.
  BOOL GetDocString(CString& out, int index) const;
  UINT GetResourceId() const { return m_nIDResource; }
  CDocument* GetOnlyDocument() const { return m_pOnlyDoc; }

 protected:
  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
  CDocument* m_pOnlyDoc = nullptr;  // owned
};

class CCommandLineInfo : public CObject {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 } m_nShellCommand = FileNew;
  CString m_strFileName;

  ~CCommandLineInfo() override = default;
  // One word of the command line: a flag (it began with "/" or "-", which is gone) or a
  // parameter; the first parameter names a file to open.
  virtual void ParseParam(const char* param, BOOL flag, BOOL last);
};
