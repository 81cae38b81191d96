// A top-level window with a Chinese caption and a rich edit child shows its text on the display.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/support/screen_capture.h"
#include "tests/support/test_paths.h"

namespace {

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Handles the thread's messages for about ms milliseconds so the windows can paint. The signed
// difference survives the tick counter's wrap: started at 0xFFFFFFF0 with 400 ms, end wraps to
// 0x180 and the first difference is still 400.
void PumpFor(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
}

}  // namespace

TEST(Window, ChineseCaptionAndRichEditShowTheirText) {
  // Loading this library registers the RichEdit20A class; without it the edit could not be created
  // below.
  ASSERT_NE(LoadLibraryA("RICHED20.DLL"), nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "SmokeWindow";
  ASSERT_NE(RegisterClassA(&wc), 0);

  const std::string caption = "双扣 牌桌";
  HWND frame = CreateWindowExA(0, "SmokeWindow", caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               40, 40, 420, 260, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(frame, nullptr);
  HWND edit = CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE,
                              10, 10, 380, 180, frame, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(edit, nullptr);
  // A negative height asks for characters 28 units high instead of a cell of that height.
  HFONT font = CreateFontA(-28, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  const std::string text = "双扣 单扣 平局";
  SetWindowTextA(edit, text.c_str());

  char back[128] = {};
  GetWindowTextA(frame, back, sizeof back);
  EXPECT_EQ(std::string(back), caption);
  GetWindowTextA(edit, back, sizeof back);
  EXPECT_EQ(std::string(back), text);

  // The capture reads the display, so the window has to be painted first.
  UpdateWindow(frame);
  PumpFor(400);
  RECT area;
  GetWindowRect(frame, &area);
  ScreenImage shot = CaptureScreen(area);
  ASSERT_GT(shot.width, 0);
  EXPECT_TRUE(SavePng(shot, ArtifactPath("smoke-window.png")));

  // The text is drawn: dark pixels inside the edit's white area.
  RECT inner;
  GetWindowRect(edit, &inner);
  int dark = 0;
  // Both rectangles are in screen coordinates while the shot starts at the frame's corner, so the
  // frame's origin is subtracted.
  for (int y = inner.top - area.top; y < inner.bottom - area.top; ++y) {
    for (int x = inner.left - area.left; x < inner.right - area.left; ++x) {
      std::uint32_t p = shot.At(x, y);
      // Dark means the channels add up to less than 288: a grey of 0x5F gives 285 and counts, 0x60
      // gives 288 and doesn't.
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60) ++dark;
    }
  }
  EXPECT_GT(dark, 100);

  DestroyWindow(frame);
  // WM_SETFONT leaves the font with the caller, so it is deleted once the edit is gone.
  DeleteObject(font);
}
