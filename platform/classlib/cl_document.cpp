/*
 * Ties one document to its frame and view, and turns the command line into the first document.
 * ProcessShellCommand leads to OnFileNew, which asks the first registered template for a document.
 * The template creates document and frame on the first request and resets the same document on
 * later ones. Words are parsed into a CCommandLineInfo beforehand.
 */
#include "platform/classlib/cl_document.h"

#include <cstdlib>

#include "platform/classlib/cl_thread.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CCmdTarget)

// ---- documents ----

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  return TRUE;
}

// ---- the single-document template ----

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                                       const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {
  m_strDocStrings.LoadString(resourceId);
}

// The template owns the document once OpenDocumentFile has stored it.
CSingleDocTemplate::~CSingleDocTemplate() { delete m_pOnlyDoc; }

// Picks a field of the resource string, whose fields are separated by newlines. For "A\nB\nC" and
// index 1, the loop moves start to 2, the next newline is at 3, and the result is "B". The last
// field runs to the end; an index beyond it empties out and returns FALSE.
BOOL CSingleDocTemplate::GetDocString(CString& out, int index) const {
  int start = 0;
  for (int i = 0; i < index; ++i) {
    const int end = m_strDocStrings.Find('\n', start);
    if (end < 0) {
      out.Empty();
      return FALSE;
    }
    start = end + 1;
  }
  const int end = m_strDocStrings.Find('\n', start);
  out = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return TRUE;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* document) {
  CString name;
  if (!GetDocString(name, 1) || name.IsEmpty()) name = "无标题";
  document->SetTitle(name);
}

CDocument* CSingleDocTemplate::CreateNewDocument() {
  CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
  auto* document = DYNAMIC_DOWNCAST(CDocument, object);
  // An object of another class fails the cast and would leak. With no object at all, deleting null
  // does nothing.
  if (!document) delete object;
  return document;
}

CFrameWnd* CSingleDocTemplate::CreateNewFrame(CDocument* document) {
  CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  CCreateContext context;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pCurrentDoc = document;
  // On failure the frame is gone already.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CSingleDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
  frame->InitialUpdateFrame(document, makeVisible);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
  // Only new, untitled documents are made here; a path is refused.
  if (path) return nullptr;
  // The existing document is emptied and retitled, and its frame and view stay.
  if (m_pOnlyDoc) {
    SetDefaultTitle(m_pOnlyDoc);
    return m_pOnlyDoc->OnNewDocument() ? m_pOnlyDoc : nullptr;
  }
  CDocument* document = CreateNewDocument();
  if (!document) return nullptr;
  CFrameWnd* frame = CreateNewFrame(document);
  if (!frame) {
    delete document;
    return nullptr;
  }
  SetDefaultTitle(document);
  if (!document->OnNewDocument()) {
    // The frame goes first, while the document its view was created for still exists.
    frame->DestroyWindow();
    delete document;
    return nullptr;
  }
  m_pOnlyDoc = document;
  // Set before the frame is shown, and only if the thread has no main window yet.
  // ProcessShellCommand judges success by this pointer.
  if (CWinThread* thread = AfxGetThread(); thread && !thread->m_pMainWnd) thread->m_pMainWnd = frame;
  InitialUpdateFrame(frame, document, makeVisible);
  return document;
}

// ---- the command line ----

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
  // Switches are ignored and only the first plain word counts: "/x a.txt b.txt" stores a.txt, and
  // b.txt finds the command already changed to FileOpen.
  if (flag || !param || m_nShellCommand != FileNew || !m_strFileName.IsEmpty()) return;
  m_strFileName = param;
  m_nShellCommand = FileOpen;
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* docTemplate) {
  if (docTemplate) m_docTemplates.push_back(docTemplate);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  // Word 0 is the program's own name. A leading / or - is removed and reported through flag
  // instead.
  for (int i = 1; i < __argc; ++i) {
    const char* word = __argv[i];
    const BOOL flag = word[0] == '/' || word[0] == '-';
    info.ParseParam(flag ? word + 1 : word, flag, i == __argc - 1);
  }
}

void CWinApp::OnFileNew() {
  if (!m_docTemplates.empty()) m_docTemplates.front()->OpenDocumentFile(nullptr);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileNothing:
      return TRUE;
    // This includes FileOpen, so a file name on the command line makes the call return FALSE.
    default:
      return FALSE;
  }
}
