// Frames from their resource id, the single-document template that makes the main window, and
// the command line's shell command.
#include <gtest/gtest.h>

#include <string>

#include "platform/classlib/classlib.h"
#include "tests/platform/classlib/classlib_test_ids.h"
#include "tests/support/message_pump.h"

namespace {

// Counters and switches are globals because the template creates documents, frames and views from
// their runtime classes, which leaves a test no chance to pass anything to a constructor. SetUp
// resets them before each test.
int g_framesAlive = 0;
int g_initialUpdates = 0;
int g_newDocuments = 0;
bool g_refuseNewDocument = false;
bool g_failFrameCreation = false;

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)

 public:
  BOOL OnNewDocument() override {
    // Counted before the refusal, so a refused call counts too.
    ++g_newDocuments;
    return g_refuseNewDocument ? FALSE : CDocument::OnNewDocument();
  }
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestView : public CView {
  DECLARE_DYNCREATE(CTestView)

 public:
  void OnInitialUpdate() override { ++g_initialUpdates; }
};
IMPLEMENT_DYNCREATE(CTestView, CView)

class CTestFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CTestFrame)

 public:
  // The count shows whether frames really go away: frames are created with new and deleted by the
  // library, so the tests themselves contain no delete for them.
  CTestFrame() { ++g_framesAlive; }
  ~CTestFrame() override { --g_framesAlive; }
  HMENU DefaultMenu() const { return m_hMenuDefault; }

 protected:
  // Returning -1 from WM_CREATE makes the window creation fail after the window already exists, so
  // the frame is cleaned up through its window's destruction.
  int OnCreate(LPCREATESTRUCT cs) { return g_failFrameCreation ? -1 : CFrameWnd::OnCreate(cs); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

// A frame whose class can't be made: no window at all.
class CClasslessFrame : public CTestFrame {
 protected:
  // With an unregistered class the creation fails before there is a window. No destruction message
  // arrives then, so the frame object can't delete itself and LoadFrame has to do it.
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override {
    cs.lpszClass = "NoSuchWindowClass";
    return TRUE;
  }
};

std::string TitleOf(HWND hwnd) {
  char text[128] = {};
  ::GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// An application object for each test, as the program has one.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_framesAlive = g_initialUpdates = g_newDocuments = 0;
    g_refuseNewDocument = g_failFrameCreation = false;
  }
  void TearDown() override {
    PumpFor(50);  // the display has shown the frame before it goes
    // A test may leave no main window, or one already destroyed, so both the pointer and the
    // handle are checked. m_pMainWnd is read first, as IsWindow needs its handle.
    if (app.m_pMainWnd && ::IsWindow(app.m_pMainWnd->m_hWnd)) app.m_pMainWnd->DestroyWindow();
    PumpOnce();
    // WM_QUIT from the main frame's destruction must not reach the next test.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
  }
  // The template is allocated on the heap because it has to live on after this call, for as long
  // as the application uses it.
  CSingleDocTemplate* AddTemplate(UINT id) {
    auto* docTemplate = new CSingleDocTemplate(id, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView));
    app.AddDocTemplate(docTemplate);
    return docTemplate;
  }
  // googletest builds a new fixture for each test, so each one starts with an application that has
  // no templates and no main window.
  CWinApp app;
};

}  // namespace

TEST_F(DocumentTest, LoadFrameTakesTitleMenuAndIconOfItsResourceId) {
  auto* frame = new CTestFrame;
  ASSERT_TRUE(frame->LoadFrame(IDR_TEST_FRAME, WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(TitleOf(frame->m_hWnd), "游戏") << "the first field of the string";
  EXPECT_EQ(frame->GetTitle(), "游戏");
  ASSERT_NE(::GetMenu(frame->m_hWnd), nullptr);
  // The frame remembers the loaded menu as its default, which is what lets it destroy the menu
  // later even when the window no longer holds it.
  EXPECT_EQ(::GetMenu(frame->m_hWnd), frame->DefaultMenu());
  EXPECT_EQ(::GetMenuItemID(::GetSubMenu(::GetMenu(frame->m_hWnd), 0), 0), static_cast<UINT>(IDM_TEST_ITEM));
  EXPECT_NE(frame->SendMessage(WM_GETICON, ICON_BIG), 0);
  EXPECT_NE(frame->SendMessage(WM_GETICON, ICON_SMALL), 0);
  // A menu taken off the window is still destroyed with the frame.
  HMENU menu = ::GetMenu(frame->m_hWnd);
  ::SetMenu(frame->m_hWnd, nullptr);
  // Windows destroys only a menu still attached to the window, so after SetMenu(nullptr) the frame
  // itself must free the handle. The handle is saved beforehand because GetMenu could no longer
  // give it.
  frame->DestroyWindow();
  EXPECT_FALSE(::IsMenu(menu));
  EXPECT_EQ(g_framesAlive, 0);

  // This id has a string but no menu or icon, and LoadFrame must still succeed: only the title is
  // set.
  auto* bare = new CTestFrame;
  ASSERT_TRUE(bare->LoadFrame(IDR_BARE_FRAME, WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(TitleOf(bare->m_hWnd), "裸框");
  EXPECT_EQ(::GetMenu(bare->m_hWnd), nullptr);
  EXPECT_EQ(bare->SendMessage(WM_GETICON, ICON_BIG), 0);
  bare->DestroyWindow();
}

TEST_F(DocumentTest, AFrameThatFailsIsGoneWithOrWithoutAWindow) {
  g_failFrameCreation = true;
  // The pointer isn't kept, since a failed LoadFrame leaves no object to use.
  EXPECT_FALSE((new CTestFrame)->LoadFrame(IDR_TEST_FRAME));
  EXPECT_EQ(g_framesAlive, 0) << "deleted with its window";
  // Cleared so that the missing window class is the only cause of the second failure.
  g_failFrameCreation = false;
  EXPECT_FALSE((new CClasslessFrame)->LoadFrame(IDR_TEST_FRAME));
  EXPECT_EQ(g_framesAlive, 0) << "deleted by LoadFrame";
}

TEST_F(DocumentTest, TheTemplateMakesDocumentFrameAndViewAndShowsTheMainWindow) {
  CSingleDocTemplate* docTemplate = AddTemplate(IDR_TEST_FRAME);
  // The show command is used up by the first frame shown: the window comes up maximised and the
  // value turns to -1.
  app.m_nCmdShow = SW_SHOWMAXIMIZED;
  // A null path asks for a new, empty document; a path to a file is refused, as the end of this
  // test shows.
  CDocument* document = docTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(document->IsKindOf(RUNTIME_CLASS(CTestDoc)));
  EXPECT_EQ(docTemplate->GetOnlyDocument(), document);
  EXPECT_EQ(document->GetTitle(), "对局") << "the document name field";
  EXPECT_EQ(g_newDocuments, 1);

  auto* frame = DYNAMIC_DOWNCAST(CTestFrame, app.m_pMainWnd);
  ASSERT_NE(frame, nullptr) << "the frame became the main window";
  // The view is found the way the frame lays it out, as the child with the first pane's id.
  // DYNAMIC_DOWNCAST gives null for an object of another class, so the ASSERT checks the class as
  // well as the presence.
  auto* view = DYNAMIC_DOWNCAST(CTestView, CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
  ASSERT_NE(view, nullptr) << "the context's view class fills the client area";
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_EQ(g_initialUpdates, 1);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_TRUE(::IsZoomed(frame->m_hWnd)) << "the application's show command";
  EXPECT_EQ(app.m_nCmdShow, -1) << "used once";
  EXPECT_EQ(TitleOf(frame->m_hWnd), "游戏 - 对局") << "FWS_ADDTOTITLE";

  // The single document is made new again, in the same frame.
  EXPECT_EQ(docTemplate->OpenDocumentFile(nullptr), document);
  EXPECT_EQ(g_newDocuments, 2);
  EXPECT_EQ(g_framesAlive, 1);
  EXPECT_EQ(docTemplate->OpenDocumentFile("game.doc"), nullptr) << "no document files";
}

// The refusal comes from OnNewDocument, and afterwards the frame, the main window pointer and the
// template's document must all be cleared, so that a later attempt starts from nothing.
TEST_F(DocumentTest, ARefusedNewDocumentLeavesNothingBehind) {
  CSingleDocTemplate* docTemplate = AddTemplate(IDR_BARE_FRAME);
  g_refuseNewDocument = true;
  EXPECT_EQ(docTemplate->OpenDocumentFile(nullptr), nullptr);
  PumpOnce();
  EXPECT_EQ(g_framesAlive, 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(docTemplate->GetOnlyDocument(), nullptr);
}

TEST_F(DocumentTest, AFrameWithoutAddToTitleKeepsItsTitle) {
  // Template and document live on the stack here and are not handed to the application, so they
  // end with the test.
  CSingleDocTemplate docTemplate(IDR_BARE_FRAME, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView));
  CTestDoc document;
  docTemplate.SetDefaultTitle(&document);
  EXPECT_EQ(document.GetTitle(), "无标题") << "the string has no document name";
  auto* frame = new CTestFrame;
  // The style is given without FWS_ADDTOTITLE, so the document's title isn't appended to the
  // window text.
  ASSERT_TRUE(frame->LoadFrame(IDR_BARE_FRAME, WS_OVERLAPPEDWINDOW));
  frame->InitialUpdateFrame(&document, FALSE);
  EXPECT_EQ(TitleOf(frame->m_hWnd), "裸框");
  EXPECT_FALSE(frame->IsWindowVisible());
  // This frame isn't the application's main window, so TearDown wouldn't destroy it.
  frame->DestroyWindow();
}

TEST_F(DocumentTest, ShellCommands) {
  CCommandLineInfo none;
  EXPECT_FALSE(app.ProcessShellCommand(none)) << "FileNew without a template makes no main window";
  // FileNothing succeeds without a template because it has nothing to create, unlike the default
  // FileNew above.
  none.m_nShellCommand = CCommandLineInfo::FileNothing;
  EXPECT_TRUE(app.ProcessShellCommand(none));

  AddTemplate(IDR_TEST_FRAME);
  CCommandLineInfo open;
  // A parameter that isn't a flag turns the command into FileOpen and is kept whole as the file
  // name, including the bar character.
  open.ParseParam("hand-over|text", FALSE, TRUE);
  EXPECT_EQ(open.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_EQ(open.m_strFileName, "hand-over|text");
  EXPECT_FALSE(app.ProcessShellCommand(open)) << "this library opens no files";
  EXPECT_EQ(app.m_pMainWnd, nullptr);

  // The same object is reused with its file name still set; FileNew succeeds regardless of it.
  open.m_nShellCommand = CCommandLineInfo::FileNew;
  EXPECT_TRUE(app.ProcessShellCommand(open));
  EXPECT_NE(app.m_pMainWnd, nullptr);
}

TEST_F(DocumentTest, TheCommandLineGivesFlagsAndTheFirstParameter) {
  struct Case {
    std::vector<std::pair<const char*, BOOL>> words;
    int command;
    const char* file;
  };
  // Flags don't change the command, and of several plain words the first is kept: "a.txt" stays
  // when "b.txt" follows. With no words at all ParseParam isn't called, so the first row checks
  // the defaults.
  const Case cases[] = {
      {{}, CCommandLineInfo::FileNew, ""},
      {{{"nologo", TRUE}}, CCommandLineInfo::FileNew, ""},
      {{{"nologo", TRUE}, {"a.txt", FALSE}, {"b.txt", FALSE}}, CCommandLineInfo::FileOpen, "a.txt"},
  };
  for (const Case& c : cases) {
    CCommandLineInfo info;
    // The third argument is true for the final word alone, as i + 1 then equals the number of
    // words.
    for (size_t i = 0; i < c.words.size(); ++i) info.ParseParam(c.words[i].first, c.words[i].second, i + 1 == c.words.size());
    EXPECT_EQ(info.m_nShellCommand, c.command) << c.words.size();
    EXPECT_EQ(info.m_strFileName, c.file);
  }
  // This test program gets only flags ("--gtest_filter=..." and the like).
  CCommandLineInfo own;
  app.ParseCommandLine(own);
  EXPECT_EQ(own.m_nShellCommand, CCommandLineInfo::FileNew);
}
