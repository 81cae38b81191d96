// Dialogs from the resource script: modal through the library's loop, modeless with the
// dialog manager's keys, controls attached by data exchange.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/classlib/classlib.h"
#include "tests/platform/classlib/classlib_test_ids.h"
#include "tests/support/message_pump.h"

namespace {

// The WM_APP range is left to applications, so no system message or standard control uses this
// number.
constexpr UINT WM_PROBE_END = WM_APP + 20;

// A dialog that ends itself in a chosen way, each with its own result, so the value from DoModal
// tells which path ran: 41 from initialisation, 42 from the button, 43 from PreTranslateMessage.
// With kNever the test has to destroy it.
class CProbeDialog : public CDialog {
 public:
  enum class Ending { kByButton, kInInit, kByPreTranslate, kNever };
  explicit CProbeDialog(Ending ending, CWnd* parent = nullptr) : CDialog(IDD_PROBE, parent), m_ending(ending) {}

  CEdit m_edit;
  CButton m_button;
  bool editAttachedInInit = false;
  // Starts as TRUE so that a later FALSE can only come from OnButton having run with an owner that
  // was disabled.
  BOOL ownerEnabledInLoop = TRUE;
  int oks = 0;
  int cancels = 0;

  // Returning TRUE marks the message as handled, so it isn't dispatched. Other messages must go to
  // the base class, which does the dialog's keyboard handling.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_PROBE_END && m_ending == Ending::kByPreTranslate) {
      EndDialog(43);
      return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
  }

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_PROBE_EDIT, m_edit);
    DDX_Control(dx, IDC_PROBE_BUTTON, m_button);
  }
  BOOL OnInitDialog() override {
    // The base call runs the data exchange that attaches m_edit and m_button, so it has to come
    // before both the check below and the use of m_button.m_hWnd.
    CDialog::OnInitDialog();
    editAttachedInInit = m_edit.m_hWnd == ::GetDlgItem(m_hWnd, IDC_PROBE_EDIT);
    switch (m_ending) {
      case Ending::kInInit: EndDialog(41); break;
      case Ending::kByButton:
        // Posted rather than sent: the click is then handled by the modal loop after
        // initialisation, when the owner's state is worth looking at.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_PROBE_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(m_button.m_hWnd));
        break;
      case Ending::kByPreTranslate: PostMessage(WM_PROBE_END); break;
      case Ending::kNever: break;
    }
    return TRUE;
  }
  // Neither this nor OnCancel calls the base class, so Enter and Escape are counted and the dialog
  // stays open.
  void OnOK() override { ++oks; }
  void OnCancel() override { ++cancels; }
  void OnButton() {
    if (m_pParentWnd) ownerEnabledInLoop = m_pParentWnd->IsWindowEnabled();
    EndDialog(42);
  }

  DECLARE_MESSAGE_MAP()

 private:
  Ending m_ending;
};

BEGIN_MESSAGE_MAP(CProbeDialog, CDialog)
  ON_BN_CLICKED(IDC_PROBE_BUTTON, OnButton)
END_MESSAGE_MAP()

struct OwnerWindow : CWnd {
  OwnerWindow() { CreateEx(0, nullptr, "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr); }
};

}  // namespace

TEST(DialogTest, ModalDialogRunsUntilEndDialogWithItsOwnerDisabled) {
  OwnerWindow owner;
  CProbeDialog dialog(CProbeDialog::Ending::kByButton, &owner);
  EXPECT_EQ(dialog.DoModal(), 42);
  EXPECT_TRUE(dialog.editAttachedInInit) << "DDX_Control attaches before OnInitDialog goes on";
  EXPECT_FALSE(dialog.ownerEnabledInLoop);
  // The owner must be enabled again once DoModal returns, or it would take no more input.
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.m_edit.m_hWnd, nullptr) << "controls are let go with the dialog";
}

// Nothing but the PreTranslateMessage override reacts to WM_PROBE_END, so 43 proves that the modal
// loop offered the message there before dispatching it.
TEST(DialogTest, ModalLoopOffersMessagesToPreTranslateMessage) {
  CProbeDialog dialog(CProbeDialog::Ending::kByPreTranslate);
  EXPECT_EQ(dialog.DoModal(), 43);
}

TEST(DialogTest, EndDialogDuringInitialisationReturnsAtOnce) {
  CProbeDialog dialog(CProbeDialog::Ending::kInInit);
  EXPECT_EQ(dialog.DoModal(), 41);
}

// 4242 is not among the test resource ids. DoModal reports the failure as -1, which differs from
// the results the probe dialog passes to EndDialog.
TEST(DialogTest, MissingTemplateFailsCleanly) {
  CDialog dialog(4242);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(dialog.Create(4242));
}

TEST(DialogTest, ModelessDialogGetsEnterAndEscapeThroughIsDialogMessage) {
  CProbeDialog dialog(CProbeDialog::Ending::kNever);
  ASSERT_TRUE(dialog.Create(IDD_PROBE));
  dialog.ShowWindow(SW_SHOW);
  dialog.m_edit.SetFocus();
  dialog.m_edit.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
  // The first key is waited for before the second is posted, so each count belongs to one key.
  PumpUntil([&] { return dialog.oks == 1; }, 1000);
  EXPECT_EQ(dialog.oks, 1);
  dialog.m_edit.PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
  PumpUntil([&] { return dialog.cancels == 1; }, 1000);
  EXPECT_EQ(dialog.cancels, 1);
  dialog.DestroyWindow();
}

// The message box of this process, found as a test finds another program's box.
BOOL CALLBACK FindOwnBox(HWND hwnd, LPARAM lParam) {
  char cls[16] = {};
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  GetClassNameA(hwnd, cls, sizeof cls);
  if (pid != GetCurrentProcessId() || std::string(cls) != "#32770" || !IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(lParam) = hwnd;
  return FALSE;
}
HWND FindOwnMessageBox() {
  HWND found = nullptr;
  EnumWindows(&FindOwnBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(DialogTest, MessageBoxTakesTheProgramsTitleAndAnswersWithTheButton) {
  // No application object in this program: the title is the program file's name.
  std::string title;
  // AfxMessageBox blocks its thread until the box is answered, so the press has to come from a
  // second thread started beforehand. It looks up to 500 times, 10 ms apart, about five seconds.
  std::thread presser([&title] {
    for (int i = 0; i < 500; ++i) {
      if (HWND box = FindOwnMessageBox()) {
        char text[128] = {};
        GetWindowTextA(box, text, sizeof text);
        title = text;
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
        return;
      }
      Sleep(10);
    }
  });
  EXPECT_EQ(AfxMessageBox("是否启动？", MB_YESNO | MB_ICONINFORMATION), IDYES);
  // The thread writes title, so it must be joined before title is read.
  presser.join();
  EXPECT_EQ(title, "classlib_core_test");
}
