// The registered frame's caption skin button, and the per-window calls on real windows.
// Everything is driven by sent messages: the real pointer never moves.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/closed_api/skinlib_api.h"

namespace {

// Rectangles in the order they came, so a test can check both how many presses arrived and what
// each one carried.
struct SkinButtonLog {
  std::vector<RECT> rects;
};
// Shared by all tests here and filled from FrameProc. It outlives a single test, so SetUp empties
// it. Only the test thread touches it, since window messages run on the thread that made the
// window.
SkinButtonLog buttonLog;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SKIN_BUTTON) {
    // wParam holds a pointer, so the rectangle is copied during the call; the tests read it long
    // after the sender has moved on.
    buttonLog.rects.push_back(*reinterpret_cast<const RECT*>(wParam));
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The lambda initialises a static, so the class is registered on the first call and later calls
// just return the name.
const char* FrameClass() {
  static const char* name = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "SkinLibTestFrame";
    RegisterClassA(&wc);
    return "SkinLibTestFrame";
  }();
  return name;
}

// Both frames get the same size and left edge and differ only in y, which makes their window
// coordinates comparable point by point.
HWND MakeFrame(int y) {
  HWND frame = CreateWindowExA(0, FrameClass(), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, y,
                               420, 240, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  UpdateWindow(frame);
  return frame;
}

// Handles what is queued now and returns as soon as the queue is empty; it doesn't wait for
// messages still to come.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

LRESULT HitTest(HWND window, int x, int y) {  // window coordinates
  RECT bounds;
  GetWindowRect(window, &bounds);
  // WM_NCHITTEST takes screen coordinates. For a frame at (40, 20), the window point (100, 10) is
  // sent as (140, 30).
  return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(bounds.left + x, bounds.top + y));
}

// Where the frame's hit test differs from its unregistered twin's, in window coordinates
// (right and bottom exclusive); empty when nowhere. Every differing point must lie on the
// twin's plain caption. Only the non-client rows above the client area are scanned.
RECT DifferingArea(HWND frame, HWND twin) {
  RECT area = {0, 0, 0, 0};
  RECT bounds;
  GetWindowRect(frame, &bounds);
  POINT clientTop = {0, 0};
  ClientToScreen(frame, &clientTop);
  // The client origin on the screen, less the window's top, is the height of the top border and
  // caption together.
  for (int y = 0; y < clientTop.y - bounds.top; ++y) {
    for (int x = 0; x < bounds.right - bounds.left; ++x) {
      const LRESULT code = HitTest(frame, x, y);
      // A point that still answers as caption can't belong to the button, so the twin isn't asked,
      // which saves a sent message for much of the scan.
      if (code == HTCAPTION) continue;
      const LRESULT plain = HitTest(twin, x, y);
      if (code == plain) continue;
      // EXPECT lets the scan go on, and the ASSERT macros can't be used in a function that returns
      // a value.
      EXPECT_EQ(plain, HTCAPTION) << x << "," << y;
      // One pixel with exclusive right and bottom edges. Points (300, 5) and (301, 5) join to
      // {300, 5, 302, 6}; the result is a bounding box, so it wouldn't show a gap inside.
      const RECT point = {x, y, x + 1, y + 1};
      if (IsRectEmpty(&area))
        area = point;
      else
        UnionRect(&area, &area, &point);
    }
  }
  return area;
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Two equal frames: tests register m_frame, while m_twin stays unregistered and shows how a plain
// window answers and looks.
class SkinLibFrame : public testing::Test {
 protected:
  void SetUp() override {
    buttonLog.rects.clear();
    m_frame = MakeFrame(20);
    m_twin = MakeFrame(320);
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_NE(m_frame, nullptr);
    ASSERT_NE(m_twin, nullptr);
    Pump();
  }
  void TearDown() override {
    // Runs after every test, so no registration is carried over into the next one.
    SkinLibUnload();
    // A test may already have destroyed the frame itself.
    if (IsWindow(m_frame)) DestroyWindow(m_frame);
    DestroyWindow(m_twin);
    Pump();
  }
  // Presses at the middle of the area with the code the frame answers there.
  void Press(const RECT& area, UINT message) {
    const int x = (area.left + area.right) / 2, y = (area.top + area.bottom) / 2;
    RECT bounds;
    GetWindowRect(m_frame, &bounds);
    const LPARAM point = MAKELPARAM(bounds.left + x, bounds.top + y);
    // The hit code goes in wParam and the screen point in lParam, as in a real non-client mouse
    // message. Sending instead of posting means the tests can read the log right after this call.
    SendMessageA(m_frame, message, static_cast<WPARAM>(HitTest(m_frame, x, y)), point);
  }

  HWND m_frame = nullptr;
  HWND m_twin = nullptr;
};

TEST_F(SkinLibFrame, CaptionButtonSendsItsRectangle) {
  ASSERT_TRUE(SkinLibRegisterFrame(m_frame, SKINLIB_FRAME_SKIN_BUTTON));
  const RECT button = DifferingArea(m_frame, m_twin);
  ASSERT_FALSE(IsRectEmpty(&button));
  EXPECT_GE(button.right - button.left, 8);

  Press(button, WM_NCLBUTTONDOWN);
  ASSERT_EQ(buttonLog.rects.size(), 1u);
  // The message carries window coordinates, the same as DifferingArea, so the two compare
  // directly.
  EXPECT_TRUE(SameRect(buttonLog.rects[0], button));

  // A double click is one more press, and never maximises the frame.
  Press(button, WM_NCLBUTTONDBLCLK);
  ASSERT_EQ(buttonLog.rects.size(), 2u);
  EXPECT_FALSE(IsZoomed(m_frame));
}

TEST_F(SkinLibFrame, CaptionButtonIsDrawn) {
  ASSERT_TRUE(SkinLibRegisterFrame(m_frame, SKINLIB_FRAME_SKIN_BUTTON));
  const RECT button = DifferingArea(m_frame, m_twin);
  ASSERT_FALSE(IsRectEmpty(&button));
  // RDW_FRAME needs RDW_INVALIDATE to repaint the non-client area, and RDW_UPDATENOW paints before
  // the call returns, so the pixels can be read next.
  RedrawWindow(m_frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  RedrawWindow(m_twin, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  const int x = button.left + 3, y = button.top + 3;
  // A window DC has its origin at the window's corner, not the client area's, so x and y need no
  // conversion.
  HDC frameDc = GetWindowDC(m_frame);
  HDC twinDc = GetWindowDC(m_twin);
  EXPECT_EQ(GetPixel(frameDc, x, y), GetSysColor(COLOR_BTNFACE));
  // Shows that the colour comes from the button and isn't the caption's own at that point.
  EXPECT_NE(GetPixel(twinDc, x, y), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(m_frame, frameDc);
  ReleaseDC(m_twin, twinDc);
}

TEST_F(SkinLibFrame, NoButtonWithoutItsFlagOrAfterUnload) {
  ASSERT_TRUE(SkinLibRegisterFrame(m_frame, 0));
  {
    const RECT none = DifferingArea(m_frame, m_twin);
    EXPECT_TRUE(IsRectEmpty(&none));
  }

  // The frame is still registered without the flag; registering it again must succeed and bring in
  // the new flags.
  ASSERT_TRUE(SkinLibRegisterFrame(m_frame, SKINLIB_FRAME_SKIN_BUTTON));
  const RECT button = DifferingArea(m_frame, m_twin);
  ASSERT_FALSE(IsRectEmpty(&button));
  SkinLibUnload();
  {
    const RECT none = DifferingArea(m_frame, m_twin);
    EXPECT_TRUE(IsRectEmpty(&none));
  }
  // Scanning only asks for hit codes, which must not count as presses.
  EXPECT_TRUE(buttonLog.rects.empty());
}

TEST_F(SkinLibFrame, OnlyLiveWindowsOfTheCallingThreadRegister) {
  EXPECT_FALSE(SkinLibRegisterFrame(nullptr, SKINLIB_FRAME_SKIN_BUTTON));
  // Starts as TRUE, so a FALSE afterwards can only come from the call.
  BOOL fromOtherThread = TRUE;
  std::thread([&] { fromOtherThread = SkinLibRegisterFrame(m_frame, SKINLIB_FRAME_SKIN_BUTTON); }).join();
  EXPECT_FALSE(fromOtherThread);

  ASSERT_TRUE(SkinLibRegisterFrame(m_frame, SKINLIB_FRAME_SKIN_BUTTON));
  DestroyWindow(m_frame);  // ends the registration
  EXPECT_FALSE(SkinLibRegisterFrame(m_frame, SKINLIB_FRAME_SKIN_BUTTON));
  SkinLibUnload();
}

// Runs press_skin_button.exe (beside this test) with the arguments; its exit code.
DWORD RunPresser(const std::string& arguments) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string folder = self;
  // Keeps the last backslash: C:\out\tests.exe becomes C:\out\.
  folder.erase(folder.find_last_of('\\') + 1);
  std::string command = "\"" + folder + "press_skin_button.exe\" " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return 0xFFFFFFFF;
  // After 20 seconds the wait gives up. A process still running then reports STILL_ACTIVE (259),
  // which no test expects, so a hang fails the comparison.
  WaitForSingleObject(process.hProcess, 20000);
  // Matches none of the exit codes the tests expect (0, 1 and 2), so a failed read can't pass as a
  // result.
  DWORD code = 0xFFFFFFFF;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

std::string HandleArgument(HWND window) {
  char text[16];
  // Hexadecimal without a prefix: handle 0x1A2B becomes 1A2B. Window handles have 32 significant
  // bits, so the cast loses nothing in a 64-bit build.
  snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
  return text;
}

// The count is the total since SetUp, not the number of new presses. Up to 400 rounds of 5 ms give
// the posted message about two seconds to arrive.
bool PumpUntilPressed(size_t count) {
  for (int i = 0; i < 400 && buttonLog.rects.size() < count; ++i) {
    Pump();
    Sleep(5);
  }
  return buttonLog.rects.size() >= count;
}

TEST_F(SkinLibFrame, AnotherProcessPressesTheSkinButton) {
  ASSERT_TRUE(SkinLibRegisterFrame(m_frame, SKINLIB_FRAME_SKIN_BUTTON));
  const RECT button = DifferingArea(m_frame, m_twin);
  ASSERT_FALSE(IsRectEmpty(&button));

  EXPECT_EQ(RunPresser(HandleArgument(m_frame)), 0u);
  ASSERT_TRUE(PumpUntilPressed(1));
  EXPECT_TRUE(SameRect(buttonLog.rects[0], button)) << "the same rectangle as a click";

  // Both frames start with the same title, so this one gets its own before it is looked up by
  // title.
  SetWindowTextA(m_frame, "skin button frame");
  EXPECT_EQ(RunPresser("--title \"skin button frame\""), 0u);
  ASSERT_TRUE(PumpUntilPressed(2));
  EXPECT_TRUE(SameRect(buttonLog.rects[1], button));
}

TEST_F(SkinLibFrame, OnlyAFrameWithTheButtonIsPressed) {
  // Without the button's flag, and unregistered: the message changes nothing.
  ASSERT_TRUE(SkinLibRegisterFrame(m_frame, 0));
  // Exit code 0 doesn't mean that a button was pressed: both calls return it although the log
  // stays empty.
  EXPECT_EQ(RunPresser(HandleArgument(m_frame)), 0u);
  EXPECT_EQ(RunPresser(HandleArgument(m_twin)), 0u);
  Pump();  // the messages were posted before the presser ended
  EXPECT_TRUE(buttonLog.rects.empty());

  // Code 1 is for a title that no window has, code 2 for an argument that is no handle or is
  // absent.
  EXPECT_EQ(RunPresser("--title \"no window has this title\""), 1u);
  EXPECT_EQ(RunPresser("zz"), 2u);
  EXPECT_EQ(RunPresser(""), 2u);
}

TEST_F(SkinLibFrame, PerWindowCallsLeaveWindowsAsTheyAre) {
  HWND button = CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 10, 10, 60, 24, m_frame,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND messageOnly = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
  HWND destroyed = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
  DestroyWindow(destroyed);
  HDC memory = CreateCompatibleDC(nullptr);

  // A top-level frame, a child control and a message-only window: the calls must accept each kind,
  // yet leave its window procedure and style alone.
  for (HWND window : {m_frame, button, messageOnly}) {
    const LONG_PTR proc = GetWindowLongPtrA(window, GWLP_WNDPROC);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_TRUE(SkinLibSetWindowSkin(window, 0));
    EXPECT_TRUE(SkinLibSetWindowSkin(window, 1));
    EXPECT_TRUE(SkinLibWindowHiding(window));
    EXPECT_TRUE(skinppSetDialogEraseBkgnd(window, 1));
    EXPECT_TRUE(skinppSetBackgroundDC(window, memory));
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), proc);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), style);
  }
  // The cast gives both list elements the type HWND; a bare nullptr would stop the list's type
  // from being deduced.
  for (HWND window : {static_cast<HWND>(nullptr), destroyed}) {
    EXPECT_FALSE(SkinLibSetWindowSkin(window, 1));
    EXPECT_FALSE(SkinLibWindowHiding(window));
    EXPECT_FALSE(skinppSetDialogEraseBkgnd(window, 1));
    EXPECT_FALSE(skinppSetBackgroundDC(window, memory));
  }
  EXPECT_FALSE(skinppSetBackgroundDC(m_frame, nullptr));
  DeleteDC(memory);
  // The handle value is the one accepted in the loop, but its DC is gone, so the call has to check
  // the DC as well as the window.
  EXPECT_FALSE(skinppSetBackgroundDC(m_frame, memory));
  DestroyWindow(messageOnly);
}

}  // namespace
