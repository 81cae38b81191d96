// Form views from a dialog template inside a frame: creation, data exchange at the initial
// update, and the scroll bars a pane smaller than its template shows until the view says not to.
#include <gtest/gtest.h>

#include "platform/classlib/classlib.h"
#include "tests/platform/classlib/classlib_test_ids.h"
#include "tests/support/message_pump.h"

namespace {

// Counts its data exchanges and attaches one control, so a test can see both that the exchange ran
// and how often. It needs a default constructor because the frame creates it from its runtime
// class.
class CTestForm : public CFormView {
  DECLARE_DYNCREATE(CTestForm)

 public:
  CTestForm() : CFormView(IDD_TEST_FORM) {}
  CEdit m_edit;
  int exchanges = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    ++exchanges;
    DDX_Control(dx, IDC_FORM_EDIT, m_edit);
  }
};
IMPLEMENT_DYNCREATE(CTestForm, CFormView)

class CMissingForm : public CFormView {
 public:
  // 9999 is not among the test resource ids, so creation has no template to load.
  CMissingForm() : CFormView(9999) {}
};

// Asks the window for the bar's real state instead of its style bits. cbSize must be filled in
// before the call, or it fails. rgstate[0] describes the bar as a whole, and a failed query counts
// as no bar.
bool HasBar(HWND hwnd, int bar) {
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  if (!::GetScrollBarInfo(hwnd, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &info)) return false;
  return !(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
}

// A frame of the given size whose client area is one form view.
class FormViewTest : public ::testing::Test {
 protected:
  // Width and height are those of the whole window, so the pane is smaller by the caption and
  // borders. The ASSERTs end only this helper, not the test that called it.
  void Make(int width, int height) {
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTestForm);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "表单", WS_OVERLAPPEDWINDOW, CRect(0, 0, width, height), nullptr, 0, &context));
    // Creating the frame also creates the view named in the context, which then holds a pointer to
    // it.
    form = DYNAMIC_DOWNCAST(CTestForm, context.m_pLastView);
    ASSERT_NE(form, nullptr);
    // Triggers the view's initial update, where the controls are attached; before this call m_edit
    // has no window.
    frame->InitialUpdateFrame(nullptr, TRUE);
    PumpOnce();
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  // Neither pointer is deleted here: destroying the frame's window takes the frame and its view
  // along.
  CFrameWnd* frame = nullptr;
  CTestForm* form = nullptr;
};

}  // namespace

TEST_F(FormViewTest, MadeFromItsTemplateAsTheFramesPane) {
  Make(300, 200);
  EXPECT_EQ(form->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
  EXPECT_TRUE(form->GetStyle() & WS_CHILD);
  EXPECT_TRUE(form->IsWindowVisible());
  EXPECT_FALSE(form->GetStyle() & WS_BORDER) << "the frame asked for a border";
  EXPECT_TRUE(form->GetExStyle() & WS_EX_CLIENTEDGE) << "... which a view shows as a client edge";
  EXPECT_NE(::GetDlgItem(form->m_hWnd, IDC_FORM_BUTTON), nullptr) << "the template's controls";
  CRect client, pane;
  frame->GetClientRect(&client);
  form->GetWindowRect(&pane);
  EXPECT_EQ(pane.Size(), client.Size()) << "the frame's layout gives it the client area";

  // Exactly one exchange: creating the window must not run one in addition to the initial update.
  EXPECT_EQ(form->exchanges, 1) << "data exchange at the initial update";
  EXPECT_EQ(form->m_edit.m_hWnd, ::GetDlgItem(form->m_hWnd, IDC_FORM_EDIT));
}

TEST_F(FormViewTest, ScrollsWhenThePaneIsSmallerThanTheTemplateUntilTheSizesAreNothing) {
  Make(300, 200);  // the template is 300 x 200 dialog units: far larger
  // MapDialogRect turns dialog units into pixels by the dialog's font, so the expected size holds
  // whatever font the system uses.
  CRect templateRect(0, 0, 300, 200);
  ::MapDialogRect(form->m_hWnd, &templateRect);
  EXPECT_EQ(form->GetTotalSize(), templateRect.Size());
  EXPECT_TRUE(HasBar(form->m_hWnd, SB_VERT));
  EXPECT_TRUE(HasBar(form->m_hWnd, SB_HORZ));

  // Scrolling down moves the controls up.
  HWND edit = ::GetDlgItem(form->m_hWnd, IDC_FORM_EDIT);
  CRect before, after;
  ::GetWindowRect(edit, &before);
  form->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
  ::GetWindowRect(edit, &after);
  EXPECT_GT(form->GetScrollPosition().y, 0);
  // Measured in screen coordinates, the control rises by exactly the scroll position: a position
  // of 50 would put its top 50 pixels higher.
  EXPECT_EQ(before.top - after.top, form->GetScrollPosition().y);

  // A size of nothing switches scrolling off. Both bars go and the contents return to the origin,
  // so the edit's top must equal the value taken before scrolling.
  form->SetScrollSizes(MM_TEXT, CSize(0, 0));
  EXPECT_FALSE(HasBar(form->m_hWnd, SB_VERT));
  EXPECT_FALSE(HasBar(form->m_hWnd, SB_HORZ));
  EXPECT_EQ(form->GetScrollPosition(), CPoint(0, 0)) << "scrolled back";
  ::GetWindowRect(edit, &after);
  EXPECT_EQ(after.top, before.top);
}

TEST_F(FormViewTest, APaneAsLargeAsTheTemplateHasNoBars) {
  Make(1200, 900);
  EXPECT_FALSE(HasBar(form->m_hWnd, SB_VERT));
  EXPECT_FALSE(HasBar(form->m_hWnd, SB_HORZ));
}

// The view is a local object created directly, without a frame, so the failure shows up as FALSE
// and a null handle, and the object simply ends with the test.
TEST_F(FormViewTest, AMissingTemplateMakesNoWindow) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "父", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  CMissingForm form;
  EXPECT_FALSE(form.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &parent, 1));
  EXPECT_EQ(form.m_hWnd, nullptr);
}
