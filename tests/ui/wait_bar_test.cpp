// The wait bar rotates its bands on the thread that owns it, as on the comm thread.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/support/message_pump.h"
#include "tests/support/screen_capture.h"
#include "ui/wait_bar.h"

namespace {

constexpr UINT WM_BAR_QUIT = WM_APP + 40;
std::atomic<HWND> g_barWindow{nullptr};
// Written before g_barWindow, so a test that has seen the window handle also sees the final value
// here.
std::atomic<bool> g_barKnownOnItsThread{false};

class CBarThread : public CWinThread {
  DECLARE_DYNCREATE(CBarThread)

 public:
  BOOL InitInstance() override {
    // Topmost, because FirstBandPixel reads the screen itself and another window on top would hide
    // the bands.
    if (!m_frame.CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_VISIBLE, 300, 300, 120, 20, nullptr, nullptr)) {
      return FALSE;
    }
    if (!m_bar.Create("", WS_VISIBLE, CRect(0, 0, 120, 20), &m_frame, 1)) return FALSE;
    m_bar.SetColors(0x1A462E, 0x429473);
    m_bar.Start(30);
    m_pMainWnd = &m_frame;
    g_barKnownOnItsThread = CWnd::FromHandlePermanent(m_bar.m_hWnd) == &m_bar;
    g_barWindow = m_bar.m_hWnd;
    return TRUE;
  }

 protected:
  // Has to run on the thread that made the windows, since DestroyWindow works only there; that is
  // why the test posts a thread message instead of calling in.
  void OnQuit(WPARAM, LPARAM) {
    m_bar.Stop();
    m_frame.DestroyWindow();
    AfxEndThread(0);
  }
  DECLARE_MESSAGE_MAP()

 private:
  CWnd m_frame;
  CWaitBar m_bar;
};

IMPLEMENT_DYNCREATE(CBarThread, CWinThread)

BEGIN_MESSAGE_MAP(CBarThread, CWinThread)
  ON_THREAD_MESSAGE(WM_BAR_QUIT, OnQuit)
END_MESSAGE_MAP()

std::uint32_t FirstBandPixel() {
  // The sample point lies 5 pixels from the left and halfway down the 20-pixel bar, inside its
  // first band. An empty capture gives 0.
  RECT area;
  GetWindowRect(g_barWindow, &area);
  ScreenImage shot = CaptureScreen(area);
  return shot.width > 0 ? shot.At(5, 10) : 0;
}

}  // namespace

TEST(WaitBarTest, AnimatesOnASecondThreadsWindow) {
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CBarThread));
  ASSERT_NE(thread, nullptr);
  HANDLE handle = nullptr;
  // The thread object deletes itself and closes its own handle when the thread ends, so waiting
  // for the end needs a duplicate. The id is copied early for the same reason.
  DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, 0, FALSE, DUPLICATE_SAME_ACCESS);
  DWORD id = thread->m_nThreadID;
  ASSERT_TRUE(PumpUntil([] { return g_barWindow.load() != nullptr; }, 5000));
  EXPECT_TRUE(g_barKnownOnItsThread);
  // The map from handles to window objects is kept per thread: the bar's own thread finds m_bar,
  // this one finds nothing.
  EXPECT_EQ(CWnd::FromHandlePermanent(g_barWindow), nullptr);

  // Band 0 shows every colour of the cycle in turn: more than one within a few ticks.
  std::uint32_t first = FirstBandPixel();
  bool changed = PumpUntil([&] { return FirstBandPixel() != first; }, 3000);
  EXPECT_TRUE(changed);

  PostThreadMessageA(id, WM_BAR_QUIT, 0, 0);
  EXPECT_EQ(WaitForSingleObject(handle, 5000), WAIT_OBJECT_0);
  CloseHandle(handle);
}

TEST(WaitBarTest, SixTicksBringTheColoursBack) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 10, nullptr, nullptr));
  CWaitBar bar;
  ASSERT_TRUE(bar.Create("", WS_VISIBLE, CRect(0, 0, 100, 10), &frame, 1));
  bar.SetColors(0x0000C8, 0x000000);
  CWaitBar::BandColors start = bar.Colors();
  // Start is not called, so no timer runs and each message sent by hand is exactly one tick. This
  // one and the five in the loop make a full turn of the six bands.
  bar.SendMessage(WM_TIMER, 1);
  EXPECT_EQ(bar.Colors()[0], start[5]) << "rotates towards higher bands";
  EXPECT_EQ(bar.Colors()[1], start[0]);
  for (int i = 0; i < 5; ++i) bar.SendMessage(WM_TIMER, 1);
  EXPECT_EQ(bar.Colors(), start);
}
